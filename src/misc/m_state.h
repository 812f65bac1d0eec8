// The game state: everything that decides how the game goes on from one frame to the next, in
// one plain value. The tick writes it; drawing, audio and the menus only read it. A snapshot of
// play is a copy of it, and the state hash that recordings check is taken over all of it, so
// nothing that play depends on can be left out of either.
//
// Its records are plain int32_t fields in fixed arrays with an `active` flag, as every area of
// the game has always kept them; the areas' rules and named values stay with the areas.
#pragma once
#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "misc/m_misc.h"

// --- the flow's words: which level is on, the pause, the menu or pause line chosen

// `workflow` means one thing on the menu level and another during play.
enum : int32_t {
    MENU_TITLE = 0,  // "PRESS START", nothing highlighted
    MENU_NEW_GAME = 1,
    MENU_CONTINUE = 2,
    MENU_LEVELS = 3,
    MENU_HISCORES = 4,
    MENU_OPTIONS = 5,
    MENU_EXIT = 6,
    MENU_SHOW_HISCORES = -3,
    MENU_SHOW_OPTIONS = -4,
    MENU_SHOW_LEVELS = -5,

    PAUSE_NONE = 0,  // the selected line of the pause menu
    PAUSE_START_OVER = 1,
    PAUSE_GO_ON = 2,
    PAUSE_EXIT = 3,
    PAUSE_SKIP_LEVEL = 4,
};

// Cheat words, switched on from the menu and read where they take effect.
enum : int32_t {
    CHEAT_NO_LETHAL = 0,     // lethal blocks load as ground
    CHEAT_SIX_LIVES = 1,
    CHEAT_BIG_BELLY = 2,
    CHEAT_FAST = 3,          // walking speed 4
    CHEAT_SKIP_OPTION = 4,   // the pause menu offers "SKIP LEVEL"
    CHEAT_SKIP_REQUEST = 5,  // the frame loop ends the level
    CHEAT_WORDS = 6,
};
struct CheatStruct {
    int32_t word[CHEAT_WORDS];
    uint8_t position;  // directions of the current attempt matched so far
    uint8_t spare[3];
};

// --- what the player asks for

// The controls, a bit each. A held set has them while held; a release reports the one let go.
enum : int32_t {
    CTRL_UP = 0x80,
    CTRL_DOWN = 0x40,
    CTRL_RIGHT = 0x20,
    CTRL_LEFT = 0x10,
    CTRL_JUMP = 0x08,
    CTRL_PAUSE = 0x04,
    CTRL_START = 0x02,
    CTRL_SELECT = 0x01,
};

// What happened to the devices during a frame's poll, beside the controls.
enum : int32_t {
    CE_QUIT = 0x01,          // the window was closed, or the system asked the program to end
    CE_ESCAPE = 0x02,        // the Escape key went down
    CE_KEY = 0x04,           // a key went down or up
    CE_BUTTON = 0x08,        // a pad button went down or up
    CE_HELD = 0x10,          // a key (the lock keys aside) or a pad button is down after the poll
    CE_FOCUS_LOST = 0x20,    // the window lost the keyboard focus (the last word of the poll)...
    CE_FOCUS_GAINED = 0x40,  // ...or gained it
    CE_PAUSE_ASK = 0x80,     // something the game may pause for: the focus lost, the pad in use gone
    CE_PAUSE_DROP = 0x100,   // the focus came back before the game could pause
};

// One frame of the player's input, as the input layer makes it from the devices and their
// bindings: all that the game reads of the devices, and all that a recording keeps of a frame.
struct Controls {
    int32_t held;      // CTRL_ bits held after the poll
    int32_t pressed;   // CTRL_ bits that went down during it (a held key's repeats too)
    int32_t released;  // the control let go last during it, 0 for none
    int32_t key;       // keycode of the latest key press, 0 for none (or a pad button came after)
    int32_t keyScan;   // its scancode, which is what a key binding holds
    int32_t button;    // the pad's own number of the latest button press, -1 for none (or a key came after)
    int32_t mouse;     // SDL button + 1 of a click, 0 for none
    int32_t mouseX;    // the click in game-surface pixels
    int32_t mouseY;
    int32_t events;    // CE_ bits
    int32_t newGame;   // a new game at this level is asked for (the monkey player's request), 0 for none
};
constexpr Controls NO_CONTROLS = {0, 0, 0, 0, 0, -1, 0, -1, -1, 0, 0};

// --- the world's records

// A timed block sequence written into one map cell, a step a tick.
struct TileAnim {
    int32_t x;  // left edge of the cell, pixels
    int32_t y;  // top edge of the cell
    int32_t tick;
    int32_t type;
    int32_t active;
};
constexpr int32_t MAX_ANIMS = 16;

// --- the actors' records

// The hero; field order is part of the record.
struct Figure {
    int32_t x;            // left edge, pixels
    int32_t y;            // top edge, pixels
    int32_t xHalf;        // x in half pixels: horizontal speed is added here
    int32_t deathX;       // x when a death started (centre of the rising sway)
    int32_t dy;           // vertical speed in quarter pixels a frame; 8 at rest
    int32_t airTime;      // frames since the last landing
    int32_t animCount;    // animation counter, -1 when a death starts
    int32_t timer;        // frames standing still; after a death the restart delay
    int32_t sprite;       // block picture to draw
    int32_t active;       // 0 once a death animation ended, or on the title level
    int32_t dying;        // 0 alive; 1 rising, 2 squeezed, 3 spiked, 4 drowned
    int32_t madeIt;       // 1 exit reached, 2 won by the exit block, 3 skipped
    int32_t jumpHeld;     // a jump must be released before the next
    int32_t bounce;       // a stomped monster asks for a hop
    int32_t onGate;       // standing on a gateway block
    int32_t gateX;
    int32_t gateY;
    int32_t platform;     // index of the carrying platform, -1 for none
    int32_t food;         // food eaten since the last toilet
    int32_t powerTime;    // frames of power-up left
    int32_t hurtTime;     // frames of blinking invulnerability
    int32_t seqTime;      // frame counter of the belly and toilet sequences
    int32_t mode;         // 0 normal, 1 belly, 2 toilet
    int32_t speed;        // half pixels a frame
    int32_t fallChannel;  // -1, or the channel of a death sound that must not repeat
};
static_assert(sizeof(Figure) == 25 * sizeof(int32_t));

// A lift that shuttles up and down one pixel a tick.
struct Platform {
    int32_t x;
    int32_t y;
    int32_t dy;     // 1 down, -1 up
    int32_t blink;  // picture counter of the renderer, 0..15
};
constexpr int32_t MAX_PLATFORMS = 64;

struct MonsterRec {
    int32_t x;
    int32_t y;
    int32_t homeY;      // y at creation
    int32_t dx;         // pixels a tick, negative to the left
    int32_t aux;        // meaning depends on the kind
    int32_t fall;       // fall counter while airborne
    int32_t tick;
    int32_t kind;       // 1..11
    int32_t pose;
    int32_t active;
    int32_t stompable;
    int32_t extra;      // meaning depends on the kind
};
static_assert(sizeof(MonsterRec) == 12 * sizeof(int32_t));
constexpr int32_t MAX_MONSTERS = 32;


// --- the front end's records

// A short line shown for a while over whatever is on, on the play screen's status area and on
// the menu's pages: a save that failed says so there. The frame loop counts it down; drawing
// only reads it.
struct Notice {
    int32_t msg;     // the text's number
    int32_t frames;  // frames it has left on screen; 0: none
};

constexpr int32_t HISCORE_ROWS = 10;
constexpr int32_t HISCORE_NAME = 8;  // characters of a name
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

// The maker's logo: the pot circles its place, the lettering slides in from the right.
struct LogoState {
    int32_t j;       // x of the lettering
    int32_t dj;      // frames the pot has moved
    int32_t gx, gy;  // where the pot is drawn
    int32_t target;  // where the lettering stops
};

// The name entry after a game that made the table.
struct NameEntryState {
    int32_t phase;
    int32_t pos;        // the letter being edited
    int32_t dashAt;     // where the cursor's dash is drawn
    int32_t delay;      // frames left before input is read again
    int32_t typed;      // the letter at pos was typed, so the next one goes after it
    int32_t mouseBits;  // the direction a click on the letter stands for, until the next input
    char name[HISCORE_NAME + 4];  // the letters and their terminator
};

// The story pages before level 1.
struct StoryState {
    int32_t phase;
    int32_t page;  // -1 until the first is shown
};

// The level tally: the frame shown and the bonuses it counts in.
struct TallyState {
    int32_t frame;
    int32_t acknowledging;  // 1 waits for a press, -1 shows no tally (a skipped level)
    int32_t bonus[3];       // food, lives, warp
    int32_t newBest;        // this finish is the level's best time (or its first)
};

// The player's best finishes of a level, as the best-times file keeps them: the fastest and,
// apart from it, the highest score a finish ended with. 0 frames: never finished.
struct BestRec {
    int32_t frames;
    int32_t score;
};
constexpr int32_t BEST_SLOTS = 40;  // by level number: room for every play level
constexpr int32_t LEVEL_CLOCK_MAX = 100 * 60 * 60 - 1;  // the level clock stops short of 100 minutes at 60 Hz

constexpr int32_t OPENING_FRAMES = 81;  // a level's first frames: it shows, nothing moves, input is ignored
constexpr int32_t DEFAULT_START_X = 16;  // where a level starts the hero when its map says nothing else
constexpr int32_t DEFAULT_START_Y = 100;

constexpr int32_t ENERGY_FULL = 148800;  // hunger meter
constexpr int32_t AIR_FULL = 1500;       // breath meter
constexpr int32_t MESSAGE_SIZE = 256;

// --- the value

// Every field of fixed size: copied and hashed byte for byte, so it holds no pointer and no
// padding (checked below).
struct GameRecord {
    RandomStream rng{RANDOM_START};  // the game's own generator: the only chance in play
    int64_t gametic = 0;             // frames run since start-up

    // the frame loop and the game flow
    int32_t gamestate = 0;      // which state of the loop runs (GS_)
    int32_t drawThisFrame = 1;  // 0 when the frame's update left nothing new to show
    int32_t currentScreen = 0;  // the start-up screen being run
    int32_t levelTime = 0;      // frames since the level (re)started
    // The level's time: play frames since the level began, its deaths and restarts included,
    // its opening frames and paused frames not.
    int32_t levelClock = 0;
    int32_t savedTempo = 0;     // the song's tempo before a power-up sped it up, 0 for none
    int32_t runFinished = 0;    // the level the run started in was won and tallied
    int32_t runGameOver = 0;
    int32_t frameTime = 0;      // the level time the last play frame was updated with: what its drawing shows
    int32_t restartMusic = 1;   // the next level start loads and fades in its song
    int32_t gameOverTime = 0;   // frames of the backdrop behind game over and the continue prompt
    int32_t gameaction = 0;     // what play asked the flow for this frame (GA_)
    int32_t flowScreen = 0;     // the screen the flow runs (FLOW_)
    int32_t afterScreen = 0;    // the step that goes on when it ends (STEP_)
    int32_t afterRelease = 0;   // the step that goes on once the confirmation is let go
    Notice notice{};

    // the flow
    int32_t level = 0;  // 0 the menu, 1..34 play, -1 the test level, 35 briefly: the game is won
    int32_t paused = 0;
    int32_t workflow = 0;
    int32_t skipLevel = 0;  // the pause menu asks to skip the level
    int32_t practice = 0;   // a level played from the level select: no hiscore, the saved game left as it is
    CheatStruct cheatStruct{};

    // the world: the map's size, the view and the restart point, the tile animations
    int32_t mapLength = 0;  // columns
    int32_t step = 0;       // map x at the left edge of the view
    int32_t startx = DEFAULT_START_X;  // where the hero (re)starts, map pixels
    int32_t starty = DEFAULT_START_Y;
    int32_t startf = 0;     // 1 once a checkpoint decided the start
    int32_t endx = -1;      // x of the finish column, -1 when the level has none
    std::array<TileAnim, MAX_ANIMS> aos{};

    // the actors
    Figure player{};
    std::array<MonsterRec, MAX_MONSTERS> monst{};
    std::array<Platform, MAX_PLATFORMS> platforms{};
    int32_t pcount = 0;  // platforms in use, records 0 .. pcount - 1
    int32_t last_right = 0;  // walking right, finishing a step included
    int32_t last_left = 0;
    MonsterRec bossMonster{};
    int32_t boss_state = 0;
    int32_t bossCircleIndex = 0;  // next point of the circuit; survives boss_Init
    int32_t bossEnergy = 100;

    // the hero's account and what the status line shows of it
    int32_t lives = 3;
    int32_t score = 0;
    int32_t energyLeft = ENERGY_FULL;
    int32_t airLeft = AIR_FULL;
    int32_t flagInWater = 0;     // 1 from the splash until the first dry frame
    int32_t pooAction = 0;       // 1: the accident picture instead of the message
    int32_t t2go = 0;            // frames left of the warning picture above the hero
    int32_t drawBackground = 1;  // 0: the scene washed dark red (the screen flashes)
    char messageString[MESSAGE_SIZE] = {};  // the message shown for a death, or empty

    // the controls: this frame's, and what the game keeps of them from frame to frame
    Controls controls = NO_CONTROLS;
    int32_t lastKey = 0;       // controls held now
    int32_t lastKeyTyped = 0;  // control released during the latest poll, or 0
    int32_t lastKeySym = 0;    // SDL keycode of the latest key press
    int32_t lastKeyScan = 0;   // and its scancode, which is what a key binding holds
    int32_t lastJButton = -1;  // latest pad button pressed
    int32_t lastMouse = 0;     // SDL button + 1 of a pending press; consumers clear it
    int32_t lastmx = -1;       // that press in game-surface pixels
    int32_t lastmy = -1;
    int32_t left = 0;          // the per-frame flags that play and the menus consume
    int32_t right = 0;
    int32_t up = 0;
    int32_t jump = 0;
    int32_t crawl = 0;
    int32_t space = 0;
    int32_t escape = 0;
    int32_t done = 0;          // quit request: the window was closed or Escape pressed
    // The window was closed (or the system asked the program to end): unlike Escape, nothing
    // before the menu may swallow it.
    int32_t windowClosed = 0;
    // What the devices report that the game may want to pause for: the window lost the focus,
    // or the pad in use was unplugged. It stays raised until the game takes it.
    int32_t pauseRequest = 0;
    int32_t windowFocused = 1;   // the window has the keyboard focus
    int32_t newGameRequest = 0;  // a new game at this level was asked for (the monkey's), 0 for none

    // the front end
    HiscoreRec hiscores[HISCORE_ROWS] = {
        {"", ORIGIN_DEFAULT, {}, 1000}, {"", ORIGIN_DEFAULT, {}, 900}, {"", ORIGIN_DEFAULT, {}, 800},
        {"", ORIGIN_DEFAULT, {}, 700},  {"", ORIGIN_DEFAULT, {}, 600}, {"", ORIGIN_DEFAULT, {}, 500},
        {"", ORIGIN_DEFAULT, {}, 400},  {"", ORIGIN_DEFAULT, {}, 300}, {"", ORIGIN_DEFAULT, {}, 200},
        {"", ORIGIN_DEFAULT, {}, 100},
    };  // best first; until the file is read, nameless generated rows
    int32_t hsRank = -1;  // the newest row, which the hiscore page makes blink; -1 for none
    int32_t saved = 0;    // the saved game as last read or written; 0: nothing to continue
    LogoState logo{};
    StoryState story{};
    NameEntryState entry{};
    TallyState tally{};
    std::array<BestRec, BEST_SLOTS> best{};  // as the best-times file was read, and kept since
    int32_t scrollidx = 0;  // the credits line: first character shown
    int32_t scrolldx = 0;   // and the sub-character phase, 0..15
    int32_t menuReleaseWait = 0;  // a press the menu acted on is awaited (RELEASE_)
    int32_t menuTitleHeld = 0;    // the title's confirmation waits for a poll that repeats none
    std::array<uint8_t, 4> indexesToCheck = {1, 1, 1, 1};  // cheat codes the current attempt can still complete
    // the options page and the key and pad set-up it runs
    int32_t cfgIndex = 0;    // the page's current row
    int32_t cfgCount = 0;    // frames left that ignore directions
    int32_t cfgChanged = 0;  // a stored setting changed since the page opened
    int32_t cfgStatus = 0;   // a set-up runs
    int32_t cfgRow = 0;      // the row the running set-up started from: it stays its own
    int32_t cfgStep = 0;     // the binding the set-up waits for
    int32_t cfgUsed = 0;     // the last offer was refused as already bound
    int32_t key_timeout = 0; // frames left before the set-up gives up
    int32_t curMusic = 0;    // the song "SOUNDCHECK" plays
    std::array<int32_t, 10> old_inputs{};  // the bindings before the set-up, put back on cancel
    // the level select page
    int32_t levelsRow = 0;  // the row under the cursor: a level, or the last row, back to the menu
    int32_t levelsTop = 0;  // the first row shown
    int32_t spare0 = 0;     // keeps the record whole 8-byte words

};
static_assert(std::is_trivially_copyable_v<GameRecord>);
static_assert(std::has_unique_object_representations_v<GameRecord>,
              "padding in the record: hashes would read garbage (round it to whole 8-byte words with a spare int32_t)");

struct GameState : GameRecord {
    // The level's cells, column-major, two words each: the block, and the phase drawn for it at
    // load (phases never change afterwards). Empty until a level is loaded.
    std::vector<int32_t> mapData;
};

inline GameState game;
