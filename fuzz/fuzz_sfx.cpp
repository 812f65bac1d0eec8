// A sound effect through the loader the game uses: the WAV check, then SDL_mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include "audio/s_audio.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) < 0 || MP_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) < 0) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    if (Mix_Chunk* chunk = S_DecodeSFX(data, int32_t(size))) Mix_FreeChunk(chunk);
    return 0;
}
