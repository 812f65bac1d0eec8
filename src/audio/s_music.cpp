// The module player: libmodplug renders straight into the mixer's output through its music
// hook, with a master volume, fades, a loop count and an end-of-song routine on top.
//
// The hook runs on the audio thread while SDL holds the device's lock. Everything the game
// thread does to a module the hook may be rendering, and to libmodplug's global settings, runs
// under that same lock (AudioLock); the plain state the two threads share is atomic.
#include <SDL.h>
#include <SDL_mixer.h>
#include <libmodplug/modplug.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/s_audio.h"
#include "audio/s_tempo.h"
#include "misc/m_misc.h"
#include "resources/d_data.h"

namespace {

// SDL_mixer keeps its device id to itself; MP_OpenAudio finds it so the player can take the
// same lock the audio thread holds while it calls the hook. 0 (no device) locks nothing.
SDL_AudioDeviceID mixerDevice = 0;

struct AudioLock {
    AudioLock() { SDL_LockAudioDevice(mixerDevice); }
    ~AudioLock() { SDL_UnlockAudioDevice(mixerDevice); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// SDL numbers the devices it opens from 2 up, below its limit of 16; the mixer's is the one
// that runs.
SDL_AudioDeviceID findMixerDevice() {
    for (SDL_AudioDeviceID id = 1; id <= 16; id++)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    return 0;
}

constexpr int32_t MP_BITS = 16;
constexpr int32_t MP_STEREO_SEPARATION = 16;
constexpr int32_t MP_MAX_MIX_CHANNELS = 32;

void applySettings() {
    AudioLock lock;
    ModPlug_Settings s;
    ModPlug_GetSettings(&s);
    s.mFlags = mpFlags;
    s.mChannels = mpChannels;
    s.mBits = MP_BITS;
    s.mFrequency = mpFrequency;
    s.mResamplingMode = mpResamplingMode;
    s.mStereoSeparation = MP_STEREO_SEPARATION;
    s.mMaxMixChannels = MP_MAX_MIX_CHANNELS;
    s.mReverbDepth = mpReverbDepth;
    s.mReverbDelay = mpReverbDelay;
    s.mBassAmount = mpBassAmount;
    s.mBassRange = mpBassRange;
    s.mSurroundDepth = mpSurroundDepth;
    s.mSurroundDelay = mpSurroundDelay;
    ModPlug_SetSettings(&s);
}

// libmodplug takes 1 as its quietest master volume; silence at 0 is the hook's doing.
void setMasterVolume(ModPlugFile* mod, int32_t volume) { ModPlug_SetMasterVolume(mod, unsigned(std::max(volume, 1))); }

// Rewinds mod at the volume given and hands it to the mixer.
void startModule(ModPlugFile* mod, int32_t volume) {
    AudioLock lock;
    setMasterVolume(mod, volume);
    ModPlug_Seek(mod, 0);
    Mix_HookMusic(MP_HookMusic, mod);
    mp_music = mod;
    mp_tempo = 0;
}

void unhook() {
    Mix_HookMusic(nullptr, nullptr);
    mp_music = nullptr;
}

int32_t tempoChanges = -1;  // not yet checked

}  // namespace

int32_t MP_OpenAudio(int32_t frequency, uint16_t format, int32_t channels, int32_t samples) {
    // No format change allowed: libmodplug renders exactly what the player asks for, and SDL
    // converts for a device that wants something else.
    if (Mix_OpenAudioDevice(frequency, format, channels, samples, nullptr, 0) < 0) return -1;
    mpFrequency = frequency;
    mpChannels = channels;
    mixerDevice = findMixerDevice();
    return 0;
}

ModPlugFile* loadMusic(int32_t n) {
    if (soundSilent || n < 0 || n >= MUSIC_COUNT) return nullptr;
    char path[64];
    std::snprintf(path, sizeof path, "music/%s.mod", musix[n]);
    int32_t size = 0;
    uint8_t* bytes = loadBINFile(path, &size);
    if (!bytes) bytes = loadMXAFile(ARCH_MUSIC, musix[n], "mod", &size);
    if (!bytes) return nullptr;
    ModPlugFile* mod = MP_LoadMusic(bytes, size, -1);
    std::free(bytes);
    return mod;
}

void MP_PlayMusic(ModPlugFile* mod, int32_t loops) {
    if (!mod) return;
    AudioLock lock;
    mpLoops = loops;
    applySettings();
    startModule(mod, mp_fade);
}

void MP_FadeInMusic(ModPlugFile* mod, int32_t loops, int32_t) {
    if (mp_volume <= 0 || !mod) return;
    AudioLock lock;
    mp_delta = 1;
    mp_fade = 1;
    mpLoops = loops;
    applySettings();
    startModule(mod, 1);
}

void stopMusic(ModPlugFile* mod) {
    if (!mod) return;
    mp_hook = nullptr;
    unhook();
    ModPlug_Unload(mod);
    if (music == mod) music = nullptr;
}

int32_t MP_PlayingMusic() { return mp_music ? 1 : 0; }

void MP_VolumeMusic(int32_t volume) {
    volume = std::clamp(volume, 0, int32_t(MIX_MAX_VOLUME));
    AudioLock lock;
    if (ModPlugFile* mod = mp_music) setMasterVolume(mod, volume);
    mp_volume = volume;
    mp_fade = volume;
}

void MP_MuteMusic(int32_t muted) { mp_muted = muted != 0; }

void MP_HookMusicFinished(void (*fn)()) { mp_hook = fn; }

const char* getMusicTitle(int32_t n) { return n >= 0 && n < MUSIC_TITLES ? musix_titles[n] : ""; }

int32_t MP_GetTempo(ModPlugFile* mod) {
    if (!mod) return 0;
    AudioLock lock;
    return ModPlug_GetCurrentTempo(mod);
}

void MP_SetTempo(ModPlugFile* mod, int32_t tempo) {
    if (!mod || !MP_TempoChanges()) return;
    AudioLock lock;
    S_SetModuleTempo(mod, tempo);
    if (mod == mp_music) mp_tempo = S_ModuleTempo(mod);
}

int32_t MP_TempoChanges() {
    if (tempoChanges < 0) tempoChanges = S_TempoAdapterAgrees();
    return tempoChanges;
}

uint32_t MP_MixerDevice() { return mixerDevice; }

ModPlugFile* MP_LoadMusic(const void* data, int32_t size, int32_t loops) {
    mpLoops = loops;
    if (!S_ModPlausible(static_cast<const uint8_t*>(data), size)) return nullptr;
    AudioLock lock;
    applySettings();
    return ModPlug_Load(data, size);
}

void MP_FreeMusic(ModPlugFile* mod) {
    if (mod) ModPlug_Unload(mod);
}

void MP_HaltMusic() { unhook(); }


int32_t MP_FadeOutMusic() {
    AudioLock lock;
    mp_delta = -1;
    mp_fade = mp_volume - 1;
    return -1;
}

void playMusicFromBuffer(const void* data, int32_t size, int32_t volume) {
    AudioLock lock;
    unhook();
    if (ModPlugFile* old = musBuf.exchange(nullptr)) ModPlug_Unload(old);
    ModPlugFile* mod = MP_LoadMusic(data, size, 1);
    if (!mod) return;
    musBuf = mod;
    mp_hook = musicFinished;
    volume = std::clamp(volume, 0, int32_t(MIX_MAX_VOLUME));
    mp_volume = volume;
    mp_fade = volume;
    applySettings();
    startModule(mod, volume);
}

void musicFinished() {
    ModPlugFile* mod = musBuf.exchange(nullptr);
    if (!mod) return;
    mp_hook = nullptr;
    unhook();
    ModPlug_Unload(mod);
}

// A song that plays again is cut where its last tick ends and goes on from its loop in the
// same buffer: left to itself, libmodplug fades its voices out for a moment and leaves the
// rest of the buffer empty, a gap at every loop. The last play runs to libmodplug's own end.
namespace {
// Back to where the song's end jumps to, past an intro that is heard once, or to its start.
// Only a rewind to the start plays the first row again, with the song's own tempo.
void toLoop(ModPlugFile* mod) {
    if (const int32_t order = S_LoopOrder(mod)) ModPlug_SeekOrder(mod, order);
    else ModPlug_Seek(mod, 0);
}

int readSong(ModPlugFile* mod, uint8_t* buffer, int length) {
    const int frameBytes = mpChannels * (MP_BITS / 8);
    int filled = 0;
    bool rewound = false;  // and not a tick played since: a song of no ticks ends here
    while (filled < length) {
        if (mpLoops == 0 || mpLoops == 1) return filled + ModPlug_Read(mod, buffer + filled, length - filled);
        const int left = S_TickFramesLeft(mod);
        // at a tick's start one frame tells whether the song goes on
        const int want = left > 0 ? std::min(left * frameBytes, length - filled) : frameBytes;
        const int got = ModPlug_Read(mod, buffer + filled, want);
        if (S_SongRanOut(mod)) {  // what was read is the fade after the last tick
            if (rewound) return filled;
            if (mpLoops > 0) mpLoops--;
            toLoop(mod);
            rewound = true;
            continue;
        }
        if (got <= 0) return filled;
        rewound = false;
        filled += got;
    }
    return filled;
}
}  // namespace

void MP_HookMusic(void* udata, uint8_t* buffer, int length) {
    auto* mod = static_cast<ModPlugFile*>(udata);
    if (!mod) return;
    const int32_t volume = mp_volume;
    int32_t fade = mp_fade;
    if (fade != volume && fade > 0) {
        fade += mp_delta;
        mp_fade = fade;
        setMasterVolume(mod, fade);
    }
    const int rendered = readSong(mod, buffer, length);
    // a song sets its tempo in its first row, so each loop would undo a power-up's speed
    if (const int32_t tempo = mp_tempo; tempo && S_ModuleTempo(mod) != tempo) S_SetModuleTempo(mod, tempo);
    if (fade <= 0 || mp_muted) std::memset(buffer, 0, size_t(length));  // the song goes on, unheard
    const bool fadedOut = fade == 0 && volume > 0;
    if (!fadedOut && rendered >= length) return;
    if (mpLoops > 0) mpLoops--;
    if (mpLoops != 0 && rendered < length) {
        toLoop(mod);
        return;
    }
    if (void (*finished)() = mp_hook) finished();
    else unhook();
}
