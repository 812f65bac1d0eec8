// Sound effects on the mixer's channels, and opening the sound device at start-up.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

#include "audio/s_audio.h"
#include "misc/m_misc.h"
#include "resources/d_data.h"

namespace {

// 44100 Hz, 16-bit stereo in 1024-sample buffers: about 23 ms of latency per buffer.
constexpr int32_t DEVICE_RATE = 44100;
constexpr int32_t DEVICE_CHANNELS = 2;
constexpr int32_t DEVICE_SAMPLES = 1024;

bool openDevice(bool warnOnly) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        if (!warnOnly) error("SDL_Init", SDL_GetError());
        std::printf("SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    if (MP_OpenAudio(DEVICE_RATE, AUDIO_S16LSB, DEVICE_CHANNELS, DEVICE_SAMPLES) == -1) {
        if (!warnOnly) error("Mix_OpenAudio", SDL_GetError());
        std::printf("Mix_OpenAudio: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void setTempoHook(void* mod, int32_t tempo) { MP_SetTempo(static_cast<ModPlugFile*>(mod), tempo); }

}  // namespace

void S_Init() {
    // A machine without a sound card still runs the game: it plays on in silence through SDL's
    // dummy driver, which consumes the sound at the device's pace as a real one would.
    if (!openDevice(true)) {
        std::puts("No sound device: playing without sound");
        std::fflush(stdout);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        openDevice(false);
    }
    Mix_AllocateChannels(SFX_CHANNELS);
    MP_TempoChanges();
    soundHooks.playSFX = S_PlaySFX;
    soundHooks.setTempo = setTempoHook;
}

void loadSFX() {
    for (int32_t i = 0; i < SOUND_COUNT; i++) {
        char path[64];
        std::snprintf(path, sizeof path, "sound/%s.wav", snd_name[i]);
        int32_t size = 0;
        uint8_t* bytes = loadBINFile(path, &size);
        if (!bytes) bytes = loadMXAFile(ARCH_SOUND, snd_name[i], "wav", &size);
        if (!bytes) error("Can't load sound file", snd_name[i]);
        freeSFX(i);
        snd_data[i] = S_DecodeSFX(bytes, size);
        std::free(bytes);
        if (!snd_data[i]) error("Unable to load sound", SDL_GetError());
    }
}

void S_LoadEffects() {
    if (soundSilent) return;
    for (Mix_Chunk* chunk : snd_data)
        if (!chunk) {
            loadSFX();
            return;
        }
}

Mix_Chunk* S_DecodeSFX(const uint8_t* data, int32_t size) {
    if (!S_WavPlausible(data, size)) {
        SDL_SetError("not a PCM WAV file");
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(data, size);
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
    if (stream) SDL_RWclose(stream);
    return chunk;
}

void S_VolumeSFX(int32_t volume) {
    // a closed SDL_mixer still counts the channels it has freed, and would walk them
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_Volume(-1, volume);
}

int32_t S_PlaySFX(int32_t id) {
    if (id < 0 || id >= SOUND_COUNT || !snd_data[id]) return -1;
    return Mix_PlayChannelTimed(-1, snd_data[id], 0, -1);
}

void freeSFX(int32_t id) {
    if (id < 0 || id >= SOUND_COUNT || !snd_data[id]) return;
    Mix_FreeChunk(snd_data[id]);
    snd_data[id] = nullptr;
}

void S_SetMusicVolume(int32_t percent) {
    _mus_volume_100_ = percent;
    _mus_volume_ = mixerVolume(percent);
    MP_VolumeMusic(_mus_volume_);
}

void S_SetSfxVolume(int32_t percent) {
    _sfx_volume_100_ = percent;
    _sfx_volume_ = mixerVolume(percent);
    S_VolumeSFX(_sfx_volume_);
}
