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
    // the lowest values the file may hold: the game's own start-up values (0) lie below them
    mpReverbDepth = mpBassAmount = mpSurroundDepth = 0;
    mpReverbDelay = 40;
    mpBassRange = 10;
    mpSurroundDelay = 5;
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
    const std::string reread = configText();
    if (reread != written) {
        std::printf("the configuration does not read back as it was written:\n%s\n--- read back as:\n%s", written.c_str(),
                    reread.c_str());
        std::fflush(stdout);
        std::abort();
    }
    return 0;
}
