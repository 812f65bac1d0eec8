#include "modrender.h"

#include <libmodplug/modplug.h>

namespace au {

Rendered renderModule(const std::vector<uint8_t>& mod, const Playback& how) {
    ModPlug_Settings s;
    ModPlug_GetSettings(&s);
    s.mFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
    s.mChannels = how.channels;
    s.mBits = 16;
    s.mFrequency = how.rate;
    s.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
    s.mStereoSeparation = 16;
    s.mMaxMixChannels = 32;
    s.mReverbDepth = s.mReverbDelay = s.mBassAmount = s.mBassRange = s.mSurroundDepth = s.mSurroundDelay = 0;
    s.mLoopCount = 0;
    ModPlug_SetSettings(&s);

    Rendered out;
    ModPlugFile* f = ModPlug_Load(mod.data(), int(mod.size()));
    if (!f) return out;
    out.loaded = true;
    ModPlug_SetMasterVolume(f, unsigned(how.volume));
    ModPlug_Seek(f, 0);
    const size_t limit = size_t(how.maxSeconds * how.rate) * size_t(how.channels);
    std::vector<int16_t> buf(1024 * size_t(how.channels));
    for (int play = 0; play < how.plays && out.samples.size() < limit;) {
        const int got = ModPlug_Read(f, buf.data(), int(buf.size() * 2));
        out.samples.insert(out.samples.end(), buf.begin(), buf.begin() + got / 2);
        if (size_t(got) < buf.size() * 2) {
            out.ends.push_back(out.samples.size() / size_t(how.channels));
            if (++play < how.plays) ModPlug_Seek(f, 0);
            else out.ended = true;
        }
    }
    ModPlug_Unload(f);
    return out;
}

}  // namespace au
