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
    MENU_HISCORES = 3,
    MENU_OPTIONS = 4,
    MENU_EXIT = 5,
    MENU_SHOW_HISCORES = -3,
    MENU_SHOW_OPTIONS = -4,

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

constexpr int32_t ENERGY_FULL = 148800;  // hunger meter
constexpr int32_t AIR_FULL = 1500;       // breath meter
constexpr int32_t MESSAGE_SIZE = 256;

// --- the value

// Every field of fixed size: copied and hashed byte for byte, so it holds no pointer and no
// padding (checked below).
struct GameRecord {
    RandomStream rng{RANDOM_START};  // the game's own generator: the only chance in play

    // the flow
    int32_t level = 0;  // 0 the menu, 1..34 play, -1 the test level, 35 briefly: the game is won
    int32_t paused = 0;
    int32_t workflow = 0;
    int32_t skipLevel = 0;  // the pause menu asks to skip the level
    CheatStruct cheatStruct{};

    // the world: the map's size, the view and the restart point, the tile animations
    int32_t mapLength = 0;  // columns
    int32_t step = 0;       // map x at the left edge of the view
    int32_t startx = 16;    // where the hero (re)starts, map pixels
    int32_t starty = 100;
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
    int32_t drawBackground = 1;  // 0: plain dark red behind the map (the screen flashes)
    char messageString[MESSAGE_SIZE] = {};  // the message shown for a death, or empty
};
static_assert(std::is_trivially_copyable_v<GameRecord>);
static_assert(std::has_unique_object_representations_v<GameRecord>, "a field left padding: hashes would read garbage");

struct GameState : GameRecord {
    // The level's cells, column-major, two words each: the block, and the phase drawn for it at
    // load (phases never change afterwards). Empty until a level is loaded.
    std::vector<int32_t> mapData;
};

inline GameState game;
