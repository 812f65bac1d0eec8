// Audio: sound effects on the mixer's channels and the module player that feeds the mixer's
// music hook. No SDL or libmodplug header here, so the data tools can share the name tables.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

struct _ModPlugFile;
typedef struct _ModPlugFile ModPlugFile;
struct Mix_Chunk;

// --- start-up
// Opens the sound device, or SDL's silent one when there is no working device, allocates the
// effect channels and plugs the players into the rules' sound hooks.
void S_Init();
// Set for a run that opens no sound device at all (a headless one): it loads no effect and no
// song, and the rules' sound hooks stay unplugged.
inline int32_t soundSilent = 0;
inline constexpr int32_t SFX_CHANNELS = 16;

// Volumes as the player sets them (0..100) and as the mixer takes them (0..128).
inline constexpr int32_t DEFAULT_MUSIC_VOLUME = 80;
inline constexpr int32_t DEFAULT_SFX_VOLUME = 60;
inline int32_t _mus_volume_100_ = DEFAULT_MUSIC_VOLUME;
inline int32_t _sfx_volume_100_ = DEFAULT_SFX_VOLUME;
inline int32_t _mus_volume_ = 0;
inline int32_t _sfx_volume_ = 0;
constexpr int32_t mixerVolume(int32_t percent) { return percent * 128 / 100; }
// Sets the music's or the effects' volume in percent, and hands it to the mixer.
void S_SetMusicVolume(int32_t percent);
void S_SetSfxVolume(int32_t percent);

// --- sound effects, by number; the names are also the file and archive member names
inline constexpr int32_t SOUND_COUNT = 27;
inline constexpr std::array<const char*, SOUND_COUNT> snd_name = {
    "jump", "klonk", "gluttokills", "doughnout", "drink", "opendoor", "closedoor",
    "bellynoise", "fart", "injure", "checkpoint", "1up", "footgateway", "foodoverkill",
    "duvodoescape", "timeup", "selectmenu", "pressstart", "landing", "intowater", "spikedead",
    "squeezed", "fallintohole", "drained", "killedbyenemy", "ladderclimb", "explode",
};
inline std::array<Mix_Chunk*, SOUND_COUNT> snd_data{};

// Loads every effect, a loose "sound/NAME.wav" before the archive member; a missing or
// undecodable effect is fatal.
void loadSFX();
// The effects for a new game: decoded once per process, the first time; none in a silent run.
void S_LoadEffects();
// The one effect format the game ships, checked before SDL_mixer sees it: a RIFF WAVE file of
// 8- or 16-bit PCM, mono or stereo, whose chunks lie inside its bytes.
bool S_WavPlausible(const uint8_t* data, int32_t size);
// An effect from a WAV file's bytes, or null when they are no such file or SDL_mixer refuses them.
Mix_Chunk* S_DecodeSFX(const uint8_t* data, int32_t size);
// Starts effect id on the first free channel: the channel, or -1 when every channel is busy.
int32_t S_PlaySFX(int32_t id);
void freeSFX(int32_t id);
// Sets every effect channel's volume (0..128); nothing while the mixer is closed.
void S_VolumeSFX(int32_t volume);

// --- music
inline constexpr int32_t MUSIC_COUNT = 12;
inline constexpr int32_t MUSIC_TITLES = 10;
inline constexpr int32_t MUSIC_MENU = 0;
inline constexpr int32_t MUSIC_LEVEL_COMPLETE = 10;
inline constexpr int32_t MUSIC_JINGLE = 11;
inline constexpr std::array<const char*, MUSIC_COUNT> musix = {
    "0.slasher", "1.bonefired", "2.nohardmood2", "3.woctime", "4.herebehippos", "5.hospitalheat", "6.hitmewithchips",
    "7.electrochips", "8.memorymassacre", "9.kottbulladdicted", "x.levelcomplete", "y.jingle",
};
inline constexpr std::array<const char*, MUSIC_TITLES> musix_titles = {
    "slasher", "bonefired happyness", "no hard mood 2", "woc time", "here be hippos", "hospital heat",
    "hit me with chips", "electrochips", "memory massacre", "kottbulladdicted",
};

// The song that is playing, shared by the flow, the tally and the options page; its owner gives
// it back with stopMusic.
inline ModPlugFile* music = nullptr;

// libmodplug's mixer settings, handed over on every load and play (the configuration file fills
// them): flag bits 1 oversampling, 2 noise reduction, 4 reverb, 8 megabass, 16 surround.
inline int32_t mpFlags = 3;
inline int32_t mpResamplingMode = 1;  // 0 nearest, 1 linear, 2 spline, 3 FIR
inline int32_t mpChannels = 1;        // the device's, set when it opens
inline int32_t mpFrequency = 0;
inline int32_t mpReverbDepth = 0;
inline int32_t mpReverbDelay = 0;
inline int32_t mpBassAmount = 0;
inline int32_t mpBassRange = 0;
inline int32_t mpSurroundDepth = 0;
inline int32_t mpSurroundDelay = 0;

// The player's state. The mixer's audio thread reads and writes it in MP_HookMusic, hence atomic.
inline std::atomic<ModPlugFile*> mp_music{nullptr};  // the module hooked into the mixer
inline std::atomic<int32_t> mp_volume{128};          // target volume 0..128
inline std::atomic<int32_t> mp_fade{128};            // volume applied; differs while a fade runs
inline std::atomic<int32_t> mp_delta{0};             // fade step per output buffer
inline std::atomic<int32_t> mpLoops{0};              // plays left: -1 forever, 0 or 1 once, n > 1 n times
inline std::atomic<void (*)()> mp_hook{nullptr};     // called when a module has finished
inline std::atomic<ModPlugFile*> musBuf{nullptr};    // the module playMusicFromBuffer unloads itself
inline std::atomic<int32_t> mp_muted{0};             // the song plays on, unheard
inline std::atomic<int32_t> mp_tempo{0};             // the tempo the game set on the hooked module, 0 for none

// Opens the mixer (rate, SDL sample format, channels, buffer samples); 0 on success, -1 on failure.
int32_t MP_OpenAudio(int32_t frequency, uint16_t format, int32_t channels, int32_t samples);
// Song n with the settings applied and mpLoops = -1, not started; null when the song is neither
// a loose "music/NAME.mod" nor in the archive, or the run is silent (every player call takes
// null as "no song").
ModPlugFile* loadMusic(int32_t n);
void MP_PlayMusic(ModPlugFile* mod, int32_t loops);
// Starts mod silent and raises the volume by one step per output buffer; does nothing at volume 0.
void MP_FadeInMusic(ModPlugFile* mod, int32_t loops, int32_t ms);
// Unhooks whatever plays and unloads mod; a null mod leaves everything as it is.
void stopMusic(ModPlugFile* mod);
int32_t MP_PlayingMusic();
void MP_VolumeMusic(int32_t volume);
// Silences the music (1) or lets it be heard again (0) without touching its volume, its fades or
// its place: a song started while muted starts as usual, unheard.
void MP_MuteMusic(int32_t muted);
const char* getMusicTitle(int32_t n);
int32_t MP_GetTempo(ModPlugFile* mod);
void MP_SetTempo(ModPlugFile* mod, int32_t tempo);
// The one module format the game ships, checked before libmodplug sees it: a four-channel
// ProTracker module whose patterns and samples all lie inside its bytes.
bool S_ModPlausible(const uint8_t* data, int32_t size);
// A module from its bytes with the settings applied, or null when they are no such module.
ModPlugFile* MP_LoadMusic(const void* data, int32_t size, int32_t loops);
void MP_FreeMusic(ModPlugFile* mod);
void MP_HaltMusic();
int32_t MP_FadeOutMusic();
void playMusicFromBuffer(const void* data, int32_t size, int32_t volume);
void musicFinished();
// The mixer's music hook: fills buffer with the next length bytes of mod, steps a fade, loops
// and ends the song. Runs on the audio thread.
// What the player calls where a song has played its last (the renderer of the data tools
// listens there; the game's own hook is set when a song starts).
void MP_HookMusicFinished(void (*fn)());
void MP_HookMusic(void* mod, uint8_t* buffer, int length);
// 1 when tempo changes work with this libmodplug (checked when the device opens).
int32_t MP_TempoChanges();
// SDL's id of the mixer's device, whose lock the player shares with the audio thread; 0 when
// none is open.
uint32_t MP_MixerDevice();
