// A music module through the loader the game uses: the module check, libmodplug's loader, and
// a few seconds rendered, with a seek and a tempo change as play makes them, then played round
// its loops by the game's own player.
#include <libmodplug/modplug.h>

#include <vector>

#include "audio/s_audio.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mpFrequency = 44100;
    mpChannels = 2;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    ModPlugFile* mod = MP_LoadMusic(data, int32_t(size), -1);
    if (!mod) return 0;
    static std::vector<uint8_t> buffer(4096 * 4);
    for (int32_t i = 0; i < 8; ++i)
        if (ModPlug_Read(mod, buffer.data(), int(buffer.size())) <= 0) break;
    MP_SetTempo(mod, (MP_GetTempo(mod) * 3) >> 1);
    ModPlug_Seek(mod, 0);
    ModPlug_Read(mod, buffer.data(), int(buffer.size()));
    // and through the player's fill routine for three plays, so its loop (back to where the
    // last pattern jumps, or to the start) meets the damaged module too
    MP_PlayMusic(mod, 3);
    for (int32_t i = 0; i < 16 && MP_PlayingMusic(); ++i) MP_HookMusic(mod, buffer.data(), int(buffer.size()));
    MP_HaltMusic();
    MP_FreeMusic(mod);
    return 0;
}
