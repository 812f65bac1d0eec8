// Misc: what every area of the game may lean on, with no SDL in sight: the fatal exit, the
// game's own random numbers, whole-file reading and safe writing, and the sound hooks through
// which the rules ask for effects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// --- fatal errors: prints "message: detail" on standard output and ends the process with status 1
[[noreturn]] void error(const char* message, const char* detail);

// --- random numbers
// The game's own generator with rand()'s interface: non-negative results of 31 bits. It is
// the only source of chance in play, so the same seed and input give the same game on any
// machine, whatever else in the process draws from the C library's rand().
constexpr int32_t M_RANDOM_MAX = 0x7fffffff;
// A generator of its own for whatever must not disturb play's draws (the monkey player's input):
// the same numbers from the same seed as the game's.
constexpr uint64_t RANDOM_START = 0x853c49e6748fea9bULL;  // the state before any seed
struct RandomStream {
    uint64_t state;
    int32_t next();
    void seed(uint32_t seed);
};
int32_t M_Random();
void M_SeedRandom(uint32_t seed);
uint64_t M_RandomState();  // for the record of a run: two runs agree while their states agree
void M_SetRandomState(uint64_t state);

// --- files
// Folder for the settings, hiscore and saved-game files; null: the working directory. A
// relative folder lies under the working directory, an absolute one wherever it says.
inline const char* configFolder = nullptr;

constexpr uint32_t readLE16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
constexpr uint32_t readLE32(const uint8_t* p) { return readLE16(p) | readLE16(p + 2) << 16; }

// Size in bytes of an open file (it is left at its start), 0 when it cannot be measured.
int32_t binfilesize(std::FILE* file);
// The whole file in a fresh heap buffer (free it with free), or null when it is missing,
// empty or unreadable; its size goes to size_out when that is given.
uint8_t* loadBINFile(const char* path, int32_t* size_out);
// "./folder/name.ext", or "./name.ext" without a folder, or "/folder/name.ext" for an absolute
// folder; the result lives until the next call.
const char* filename(const char* folder, const char* name, const char* ext);
// While a recording is replayed the player's own files must stay as they are: writes are
// refused (M_WriteFileAtomic returns 0) as long as this is set.
inline int32_t filesFrozen = 0;

// Replaces path's contents with data through a temporary file beside it and a rename, so a
// crash or a full disk never leaves a half-written file: on any failure the old file stays as
// it was and 0 is returned; 1 on success.
int32_t M_WriteFileAtomic(const char* path, const void* data, size_t size);

// --- sound hooks
// The rules ask for effects by number and for music tempo changes; the audio layer plugs its
// player in at start-up. Without it (the rules alone, the data tools) nothing is heard and an
// effect reports channel -1, as it does when every channel is busy.
struct SoundHooks {
    int32_t (*playSFX)(int32_t id);
    void (*setTempo)(void* music, int32_t tempo);
};
inline SoundHooks soundHooks{};

inline int32_t playSFX(int32_t id) { return soundHooks.playSFX ? soundHooks.playSFX(id) : -1; }
inline void setMusicTempo(void* music, int32_t tempo) {
    if (soundHooks.setTempo) soundHooks.setTempo(music, tempo);
}
