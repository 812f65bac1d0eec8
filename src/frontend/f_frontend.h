// Front end: the menu over the live title level, the options and the pad and key set-up, the
// hiscore table and its name entry, the start-up and story screens, the saved game, the cheat
// codes and the configuration file.
//
// Like every area above the frame loop, the front end never polls input and never presents a
// frame: the loop polls once per frame before the update and presents after the drawing.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "misc/m_state.h"
#include "render/r_render.h"  // ScreenDef: the screens here run as the frame loop's states

struct Figure;

// --- the player's files: glutto.cfg, hiscores.dat and savegame.dat in configFolder
enum : int32_t { FILE_CONFIG = 0, FILE_HISCORES, FILE_SAVE, FILE_BEST, PLAYER_FILES };
// The path of one (valid until the next call), or null when the player has no folder for them.
const char* playerFile(int32_t which);
// Writes one whole (nothing while filesFrozen). A write that fails, or that has no folder to go
// to, is said: one line on standard error naming the file and the reason, and `failedMsg` on
// screen for two seconds. 1 when the file was written.
int32_t keepPlayerFile(const char* path, const void* data, size_t size, int32_t failedMsg);
// Shows the text of that number as the notice, for two seconds.
void showNotice(int32_t msg);
// At start-up: the temporary files that writes cut short by a kill left beside the player's files.
void removeStaleTemps();
constexpr int32_t CONFIG_FILE_MAX = 64 * 1024;  // more than any hand-edited settings file needs; the rest is not read

// --- the hiscore table, its file and the name entry
constexpr int32_t HISCORE_FILE_SIZE = 160;   // the ten rows, nothing else
constexpr uint8_t HISCORE_KEY = 0x5D;        // the running XOR starts from this byte
constexpr int32_t HISCORE_DEFAULT_NAMES = 36;
constexpr int32_t HISCORE_CHEATER_SCORE = 50000;
static_assert(sizeof(GameRecord::hiscores) == HISCORE_FILE_SIZE);
extern const char* const score_names[HISCORE_DEFAULT_NAMES];

// The running XOR of the hiscore file, in place: each stored byte is the plain byte XOR the
// stored byte before it (XOR key for the first). Lengths below 1 do nothing.
void codebuf(uint8_t* buffer, int32_t length, uint8_t key);
void decodebuf(uint8_t* buffer, int32_t length, uint8_t key);
void saveBuffer();     // writes the table; a write that fails is said (keepPlayerFile)
void resetHiscores();  // generated rows, written at once
// Reads and checks the table; a missing file gets a generated one, written at once. A file that
// is there but cannot be read is left alone for the whole run (said once): play goes on with a
// generated table that is not written.
void loadHiscores();
inline int32_t hiscoresLeftAlone = 0;
// The check of a hiscore file's bytes (as much as there is of its 160), as loadHiscores reads them.
void loadHiscoreBytes(const uint8_t* data, int32_t size);
// Inserts the entry below any equal score and writes the table: its row, or -1 (nothing
// changes) when the score does not beat row 9's.
int32_t saveHiscores(int32_t score, const char* name);

// The name entry after a game: when `score` makes the table, the player types or picks a name
// over the frozen play scene; hsRank then names the new row, else it is -1 and the screen ends
// at once.
extern const ScreenDef nameEntryScreen;

// --- best times: the fastest finish and the best score of each level, kept in besttimes.dat
// A small file: "GLBT", its version, the number of levels, two little-endian words a level
// (frames, score), and a checksum (FNV-1a of all the bytes before it).
constexpr uint32_t BEST_VERSION = 1;
constexpr int32_t BEST_HEADER = 12;
constexpr int32_t BEST_FILE_MAX = BEST_HEADER + 8 * BEST_SLOTS + 4;
// Reads the file into game.best; a missing file means no best yet. A damaged, short, foreign or
// out-of-range file is ignored with a line on standard error (the next best replaces it); one
// that is there but cannot be read is left alone for the whole run.
void loadBestTimes();
inline int32_t bestLeftAlone = 0;
// The file's bytes of game.best, and back: "" when they were taken, else why they were not
// (game.best is then left as it was).
std::vector<uint8_t> packBestTimes();
std::string unpackBestTimes(const uint8_t* data, size_t size);
int32_t bestTimeOf(int32_t level);   // frames, 0: never finished
int32_t bestScoreOf(int32_t level);  // 0: never finished
// A level was finished in `frames` with `score`: the file keeps a faster time and, on its own, a
// higher score. 1 when this is the level's new best time (or its first).
int32_t noteLevelFinished(int32_t level, int32_t frames, int32_t score);

// --- the level tally, shown after a level is won (before `level` moves on): the bonuses are
// counted into the score while the victory tune plays
extern const ScreenDef tallyScreen;

// --- the start-up screens and the story
// The maker's logo: the pot circles its place, the lettering slides in from the right and the
// jingle plays once it is in place.
constexpr int32_t LOGO_START_X = 360;
constexpr int32_t LOGO_STEP = 2;
constexpr int32_t LOGO_BOTTOM = 180;
constexpr int32_t LOGO_TABLE = 512;  // one turn of the circling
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
// A game begins: fresh lives and score, no message of the last one left over.
void newGame();
// Back on the title menu with a fresh game.
void toTitle();
// Back on the title from the story; hsRank = rank.
void initVars0(int32_t rank);

// --- the saved game: the last level completed, so that "CONTINUE" resumes after it
constexpr int32_t SAVE_FILE_SIZE = 4;
constexpr int32_t SAVE_MASK_DRAWS = 10;
constexpr int32_t SAVE_FALLBACK_MASK = 0x6B35;  // used when every draw gave 0x0000 or 0xFFFF
// Records `level` - 1 (the caller has moved on to the next level) and sets `saved`.
void saveGame();
int32_t loadGame();  // the completed level 1..34, or 0 when the file is missing or invalid
int32_t parseSavedGame(const uint8_t* data, int32_t size);  // the same from the file's bytes
// The mask: up to SAVE_MASK_DRAWS draws from `draw` until one is neither 0 nor 0xFFFF.
int32_t saveMask(int32_t (*draw)());

// --- the main menu over the title level, its hiscore and options pages
// One frame of the menu's input, after the title level's own update (the flow calls it on level
// 0). Returns 1 when NEW GAME, CONTINUE or EXIT was chosen: `workflow` then says which.
int32_t checkMenuKeys();
// The menu layer of frame `frame` over the finished scene: the title and items, the hiscore
// page or the options page, whichever `workflow` shows.
void drawMainMenuItems(int32_t frame);
// The menu's text stands on a dark translucent ground, so it reads over whatever the title
// level shows behind it: one for a line of text (centred on the screen), or one for a block.
constexpr int32_t GROUND_MARGIN = 3;
void textGround(const char* text, int32_t y, SDL_Surface** fnt);
void blockGround(int32_t x, int32_t y, int32_t w, int32_t h);
// The credits line scrolls along the bottom: one character every 16 frames, half a pixel a
// frame. This puts it back at its start (the flow does it when it returns to the title).
void resetScroller();

// What a released control means on the menu's pages.
bool menuIsConfirm(int32_t typed);  // jump only while it has a key of its own
bool menuIsNext(int32_t typed);
bool menuIsPrevious(int32_t typed);

// --- the level select page: the levels reached (the saved game's, and every one with a best
// time) with their best time and score; a level chosen there is played as practice
// The play levels listed, in order, into out: their count.
int32_t levelsReached(int32_t* out, int32_t size);
void openLevels();
void levelsMouse();
int32_t levelsPage(int32_t typed);  // 1 when a level was chosen: levelsChosen() says which
int32_t levelsChosen();
void drawLevelsPage(int32_t frame);

// --- the options page and the key and pad set-up it runs
enum : int32_t {
    OPT_KEYS = 0,  // the rows of the options page
    OPT_PAD,
    OPT_MUSIC_VOLUME,
    OPT_SFX_VOLUME,
    OPT_UP_TO_JUMP,
    OPT_LEVEL_TIME,
    OPT_GHOST,
    OPT_SOUNDCHECK,
    OPT_RESET,
    OPT_BACK,
    OPT_ROWS,
};
// Where the rows stand: ten of them end above the version line at the foot of the page.
constexpr int32_t OPTION_ROWS_TOP = 100;
constexpr int32_t OPTION_ROW_HEIGHT = 10;
// The ghost of the player's best run of a level, drawn over play: on unless the player turns it
// off, since it shows only on a level already finished and is what keeping runs is for.
enum : int32_t { GHOST_OFF = 0, GHOST_BEST_RUN = 1 };
inline int32_t cfgGhost = GHOST_BEST_RUN;
inline constexpr int32_t CFG_DELAY = 10;  // frames a step of the page ignores directions
inline constexpr int32_t KEY_STEPS = 6;   // start, left, right, up, down, jump
inline constexpr int32_t PAD_STEPS = 2;   // start/pause, jump


// The options page's input and drawing, run by the menu while `workflow` shows the page.
void openOptions();
void optionsMouse();
// While a set-up runs it takes the page's frame whole: 1 then.
int32_t optionsSetUpRuns();
int32_t optionsPage(int32_t typed);
void drawOptionsPage();
// Starts the set-up of the keys (OPT_KEYS) or the pad (OPT_PAD): the bindings it replaces are
// kept in old_inputs and cleared, so any key or button may be chosen again.
void startConfig(int32_t row);
// One frame of the running set-up: Escape or ten idle seconds put the old bindings back.
void configKeyOrPad();

// A press the menu has acted on must not act again: frames go by without menu input until
// nothing is held, then the press and its release are forgotten. After Escape, a held Escape
// key's repeats are the same press, not a new request to leave.
enum : int32_t { RELEASE_NONE = 0, RELEASE_PLAIN, RELEASE_ESCAPE };
void menuWaitRelease(int32_t kind);
// While a wait runs: 1, and the frame has no menu input.
int32_t menuReleasePending();

// --- cheat codes: six released directions on the title or the items
// Offers a released direction (CTRL_ bit) to the codes; 1 when it completed one (its cheat is now on).
int32_t checkCheatKey(int32_t direction);

// --- the configuration file, glutto.cfg in the settings folder
void loadConfig();
// Writes every setting; a failed write leaves the old file as it was, and is said.
void dumpConfig();
// One key line: a binding from 97 to 122 is written as its letter, any other as its number.
void dumpKey(const char* name, int32_t value, std::string& out);
// Applies the settings in a configuration file's bytes (exactly size of them, no terminator).
void parseConfig(const uint8_t* data, int32_t size);
// The whole file as dumpConfig writes it.
std::string configText();
