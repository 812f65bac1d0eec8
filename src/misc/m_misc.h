// Misc: what every area of the game may lean on, with no SDL in sight: the fatal exit, the
// game's own random numbers, whole-file reading and safe writing, and the sound hooks through
// which the rules ask for effects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The game surface everything is drawn into, in pixels.
constexpr int32_t SCREEN_WIDTH = 320;
constexpr int32_t SCREEN_HEIGHT = 240;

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

// --- times
// A time of play in frames, written for a person: TIME_SHOWN gives "1:23.45" (minutes, seconds,
// hundredths rounded down), TIME_FILE "1m23s45" for a file name, which may hold no ':'. hz is the
// frame rate the time was played at (60, or 50 in 50 Hz mode); a negative time counts as 0.
enum : int32_t { TIME_SHOWN = 0, TIME_FILE = 1 };
void M_FormatTime(int32_t frames, int32_t hz, char* out, size_t size, int32_t style);

// --- files
// Folder for the settings, hiscore and saved-game files; null: the working directory. A
// relative folder lies under the working directory, an absolute one wherever it says.
inline const char* configFolder = nullptr;
// An installed game found no folder of the player's for those files (it never writes into its
// own): it plays on without reading or writing them.
inline int32_t noPlayerFolder = 0;

constexpr uint32_t readLE16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
constexpr uint32_t readLE32(const uint8_t* p) { return readLE16(p) | readLE16(p + 2) << 16; }

// What reading a file found.
enum : int32_t {
    READ_OK = 0,
    READ_MISSING,     // nothing by that name (or no name at all)
    READ_NOT_A_FILE,  // a folder, a named pipe, a device: never opened for reading
    READ_FAILED,      // there, but it could not be read: `error` says why
};
struct FileRead {
    int32_t status = READ_MISSING;
    int32_t error = 0;   // errno of a failed read
    bool more = false;   // the file holds bytes past the limit; they were not read
    std::vector<uint8_t> bytes;
};
// At most `limit` bytes of the regular file at path, without ever blocking: anything that is not
// a regular file is not opened for reading, so a named pipe cannot hold the game up.
FileRead M_ReadFile(const char* path, size_t limit);
// Why a read that did not come back READ_OK found nothing to read, for a message.
const char* M_ReadWhy(const FileRead& r);

// Size in bytes of an open file (it is left at its start), 0 when it cannot be measured.
int32_t binfilesize(std::FILE* file);
// The whole regular file in a fresh heap buffer (free it with free), or null when it is
// missing, empty, not a regular file or unreadable; its size goes to size_out when that is given.
uint8_t* loadBINFile(const char* path, int32_t* size_out);
// "./folder/name.ext", or "./name.ext" without a folder, or "/folder/name.ext" for an absolute
// folder; the result lives until the next call.
const char* filename(const char* folder, const char* name, const char* ext);
// While a recording is replayed (or the monkey plays) the player's own files must stay as they
// are: the front end writes none of them as long as this is set.
inline int32_t filesFrozen = 0;
// Told the path of each player's file once it is safely in place: where the files live in a
// store of the host's that must be written back (a browser's), that store hears of it.
inline void (*fileCommitted)(const char* path) = nullptr;

// A file written in pieces that takes the place of its target only when committed. Until then
// it is a temporary file of a unique name in the target's folder, made afresh (a link or a file
// already there under that name is never followed or shared), so a crash, a full disk or a
// second game writing at once never leaves a half-written target, and the old file stays whole
// when anything fails. A target that is a link to a regular file of the player's own is written
// through, the link kept; any other link, a folder, a pipe or a write-protected file is refused.
struct PendingFile {
    std::FILE* file = nullptr;
    std::string temp, target;
};
// 0 with the reason in *why when the target refuses to be replaced or no temporary file can be made.
int32_t M_BeginFile(PendingFile& f, const char* path, std::string* why);
// Syncs the temporary file to the disk, renames it over the target and syncs the folder; on
// failure the temporary file is removed, the target left as it was, and 0 returned with *why.
int32_t M_CommitFile(PendingFile& f, std::string* why);
void M_AbandonFile(PendingFile& f);  // the temporary file is removed; the target stays as it was
// The whole of data in place of path's contents, through a PendingFile: 1 on success, 0 with the
// reason in *why (when given) on failure.
int32_t M_WriteFileAtomic(const char* path, const void* data, size_t size, std::string* why = nullptr);
// Removes the temporary files of path that a write cut short (a kill, a crash) left behind: its
// own pattern only, regular files of the player's own, old enough that no other game can still
// be writing them.
void M_RemoveStaleTemps(const char* path);
constexpr const char* TEMP_INFIX = ".new-";         // NAME.new-XXXXXX beside NAME
constexpr int64_t STALE_TEMP_SECONDS = 60;          // a write takes milliseconds; this one was cut short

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
