// Front end: the menu over the live title level, the options and the pad and key set-up, the
// hiscore table and its name entry, the start-up and story screens, the saved game, the cheat
// codes and the configuration file.
//
// Like every area above the frame loop, the front end never polls input and never presents a
// frame: the loop polls once per frame before the update and presents after the drawing.
#pragma once
#include <array>
#include <cstdint>

#include "render/r_render.h"  // ScreenDef: the screens here run as the frame loop's states

struct Figure;

// --- the hiscore table, its file and the name entry
constexpr int32_t HISCORE_ROWS = 10;
constexpr int32_t HISCORE_NAME = 8;          // characters of a name
constexpr int32_t HISCORE_FILE_SIZE = 160;   // the ten rows, nothing else
constexpr uint8_t HISCORE_KEY = 0x5D;        // the running XOR starts from this byte
constexpr int32_t HISCORE_DEFAULT_NAMES = 36;
// A stored score above the best the game can give was not earned: the table was tampered with.
constexpr int32_t HISCORE_MAX_SCORE = 99999;
constexpr int32_t HISCORE_CHEATER_SCORE = 50000;

enum : uint8_t { ORIGIN_PLAYER = 0, ORIGIN_DEFAULT = 1, ORIGIN_CHEATER = 2 };

// One row, 16 bytes, laid out as in the file: the name with its terminating 0 (byte 8 is always
// 0), where the row came from, two spare bytes, the score (little-endian in the file).
struct HiscoreRec {
    char name[HISCORE_NAME + 1];
    uint8_t origin;
    uint8_t reserved[2];
    int32_t score;
};
static_assert(sizeof(HiscoreRec) == 16);

// Best first. Until the file is read: nameless generated rows of 1000 down to 100.
inline HiscoreRec hiscores[HISCORE_ROWS] = {
    {"", ORIGIN_DEFAULT, {}, 1000}, {"", ORIGIN_DEFAULT, {}, 900}, {"", ORIGIN_DEFAULT, {}, 800},
    {"", ORIGIN_DEFAULT, {}, 700},  {"", ORIGIN_DEFAULT, {}, 600}, {"", ORIGIN_DEFAULT, {}, 500},
    {"", ORIGIN_DEFAULT, {}, 400},  {"", ORIGIN_DEFAULT, {}, 300}, {"", ORIGIN_DEFAULT, {}, 200},
    {"", ORIGIN_DEFAULT, {}, 100},
};
static_assert(sizeof hiscores == HISCORE_FILE_SIZE);
extern const char* const score_names[HISCORE_DEFAULT_NAMES];

inline int32_t hsRank = -1;  // the newest row, which the hiscore page makes blink; -1 for none

// The running XOR of the hiscore file, in place: each stored byte is the plain byte XOR the
// stored byte before it (XOR key for the first). Lengths below 1 do nothing.
void codebuf(uint8_t* buffer, int32_t length, uint8_t key);
void decodebuf(uint8_t* buffer, int32_t length, uint8_t key);
void saveBuffer();     // writes the table; a file that cannot be written is skipped silently
void resetHiscores();  // generated rows, written at once
void loadHiscores();   // reads and checks the table; a missing file gets a generated one
// Inserts the entry below any equal score and writes the table: its row, or -1 (nothing
// changes) when the score does not beat row 9's.
int32_t saveHiscores(int32_t score, const char* name);

// The name entry after a game: when `score` makes the table, the player types or picks a name
// over the frozen play scene of nameEntryHero; hsRank then names the new row, else it is -1
// and the screen ends at once.
inline const Figure* nameEntryHero = nullptr;
extern const ScreenDef nameEntryScreen;

// --- the start-up screens and the story
// The maker's logo: the pot circles its place, the lettering slides in from the right and the
// jingle plays once it is in place.
constexpr int32_t LOGO_START_X = 360;
constexpr int32_t LOGO_STEP = 2;
constexpr int32_t LOGO_BOTTOM = 180;
constexpr int32_t LOGO_TABLE = 512;  // one turn of the circling
struct LogoState {
    int32_t j;       // x of the lettering
    int32_t dj;      // frames the pot has moved
    int32_t gx, gy;  // where the pot is drawn
    int32_t target;  // where the lettering stops
};
inline LogoState logo{};
// 1024 x cos and sin of 2 pi i / 512, truncated toward zero.
extern const std::array<int32_t, LOGO_TABLE> tcos;
extern const std::array<int32_t, LOGO_TABLE> tsin;
int32_t moxoInit();
int32_t moxoShutdown();
int32_t moxoUpdate();
int32_t moxoRender(SDL_Surface* surface);
int32_t opensourceInit();
int32_t opensourceShutdown();
int32_t opensourceUpdate();
int32_t opensourceRender(SDL_Surface* surface);

// The two story pages before level 1. Escape on either returns to the title with a fresh game
// (`level` is then 0).
extern const ScreenDef introScreen;
// A new game's counters, back on the title menu; hsRank = rank.
void initVars0(int32_t rank);

// --- the saved game: the last level completed, so that "CONTINUE" resumes after it
constexpr int32_t SAVE_FILE_SIZE = 4;
constexpr int32_t SAVE_MASK_DRAWS = 10;
constexpr int32_t SAVE_FALLBACK_MASK = 0x6B35;  // used when every draw gave 0x0000 or 0xFFFF
inline int32_t saved = 0;  // as last read or written; 0: nothing to continue
// Records `level` - 1 (the caller has moved on to the next level) and sets `saved`.
void saveGame();
int32_t loadGame();  // the completed level 1..34, or 0 when the file is missing or invalid
// The mask: up to SAVE_MASK_DRAWS draws from `draw` until one is neither 0 nor 0xFFFF.
int32_t saveMask(int32_t (*draw)());
