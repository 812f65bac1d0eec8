// The configuration file: read over the defaults; what the game then writes must read back to
// the same settings.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/s_audio.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"

namespace {

void defaults() {
    resetDefaultControls();
    _mus_volume_100_ = 80;
    _sfx_volume_100_ = 60;
    mpFlags = 3;
    mpResamplingMode = 1;
    mpReverbDepth = mpReverbDelay = mpBassAmount = mpBassRange = mpSurroundDepth = mpSurroundDelay = 0;
    cfgUp2Jump = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    defaults();
    parseConfig(data, int32_t(size));
    const std::string written = configText();
    defaults();
    parseConfig(reinterpret_cast<const uint8_t*>(written.data()), int32_t(written.size()));
    if (configText() != written) {
        std::printf("the configuration does not read back as it was written:\n%s", written.c_str());
        std::abort();
    }
    return 0;
}
