// The module player's mixer side.
#include <SDL.h>
#include <SDL_mixer.h>

#include "audio/s_audio.h"

namespace {
int32_t musicVolume = MIX_MAX_VOLUME;
}

int32_t MP_OpenAudio(int32_t frequency, uint16_t format, int32_t channels, int32_t samples) {
    return Mix_OpenAudio(frequency, format, channels, samples) < 0 ? -1 : 0;
}

void MP_VolumeMusic(int32_t volume) {
    if (volume < 0) volume = 0;
    if (volume > MIX_MAX_VOLUME) volume = MIX_MAX_VOLUME;
    musicVolume = volume;
}
