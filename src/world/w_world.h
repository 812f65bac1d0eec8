// Level world: the map, its markers and scroll position, and the map queries. No SDL in here:
// the world is built and tested without a display.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "misc/m_state.h"
#include "world/w_blocks.h"

constexpr const char* TEST_LEVEL_FILE = "maps/test.bin";

// Monster kinds, as the map's markers, the bonus blocks and the boss release them. The actors
// keep a row of facts for each (kindInfo); KIND_NONE's row is what any other number gets.
enum : int32_t {
    KIND_NONE = 0,
    KIND_BLOB = 1,
    KIND_WALKER = 2,
    KIND_BAT = 3,
    KIND_FALLING_BAT = 4,  // a stomped bat
    KIND_SWIMMER = 5,
    KIND_ARMOURED = 6,
    KIND_CHICKEN = 7,
    KIND_POPPER = 8,
    KIND_BOBBER = 9,
    KIND_CHICK = 10,  // thrown by the boss
    KIND_DUVODO = 11,
    KIND_COUNT
};

// The marker blocks of a level file: what each releases when its column comes into reach, and
// the block it leaves in the cell. A kind may have several markers (the armoured walker's two
// facings; the chicken also stands on the finish line) or none (it only comes from another
// monster).
struct Marker {
    int32_t block;
    int32_t kind;    // monster it releases, KIND_NONE for none
    int32_t leaves;  // block left in the cell
    bool chicken;    // created only when spawning; the boss's start on the boss level
};
constexpr Marker MARKERS[] = {
    {BLOCK_BLOB, KIND_BLOB, BLOCK_EMPTY, false},
    {BLOCK_WALKER, KIND_WALKER, BLOCK_EMPTY, false},
    {BLOCK_BAT, KIND_BAT, BLOCK_EMPTY, false},
    {BLOCK_SWIMMER, KIND_SWIMMER, BLOCK_WATER, false},
    {BLOCK_ARMOURED, KIND_ARMOURED, BLOCK_EMPTY, false},
    {BLOCK_ARMOURED_RIGHT, KIND_ARMOURED, BLOCK_EMPTY, false},
    {BLOCK_CHICKEN, KIND_CHICKEN, BLOCK_EMPTY, true},
    {BLOCK_FINISH, KIND_CHICKEN, BLOCK_EMPTY, true},
    {BLOCK_DUVODO, KIND_DUVODO, BLOCK_EMPTY, true},
    {BLOCK_SPIKES, KIND_NONE, BLOCK_PLATFORM_LIT, false},
    {BLOCK_BOBBER, KIND_BOBBER, BLOCK_WATER, false},
    {BLOCK_POPPER, KIND_POPPER, BLOCK_EMPTY, false},
};
// The marker of a block, or null.
constexpr const Marker* markerOf(int32_t block) {
    for (const Marker& m : MARKERS)
        if (m.block == block) return &m;
    return nullptr;
}

// What the map's markers and bonus blocks release belongs to the actors; the world hands it
// over through these, which the actors plug in. Unplugged, markers are taken out of the map
// and nothing appears.
struct Spawner {
    void (*monster)(int32_t x, int32_t y, int32_t kind);  // a new monster in the lowest free slot, if any
    void (*bossStart)(int32_t x, int32_t y);
    void (*clearPlatforms)();
    int32_t (*platform)(int32_t x, int32_t y);  // a platform starts here; returns the slots still free
};
inline Spawner spawner{};

// --- level loading
void loadLevel(const char* name);  // null: the test level; a missing or short file is fatal
// The map from a level file's bytes: 1 when loaded, 0 (the old map kept) when the bytes are
// too short for the columns they claim.
int32_t loadLevelData(const uint8_t* file, int32_t size);
// 1 when level n (0..34) can be loaded: a loose file or a member of the maps archive.
int32_t levelAvailable(int32_t n);
void setBlock(int32_t column, int32_t row, int32_t block);
void setStart(int32_t x, int32_t y, int32_t flag);
void resetStart();  // the default start, and no checkpoint
// Where a hero put at (x, y) comes to stand: the first y below with ground under x, or y
// itself when the column has none.
int32_t groundBelow(int32_t x, int32_t y);
void freeLevel();

// Looks at the column holding pixel x as it comes into reach; markers there become actors.
void tileScan(int32_t x, int32_t spawn);

// --- tile animations: timed block sequences written into one map cell, a step a tick

enum : int32_t {
    ANIM_BRICK = 1,       // a bumped brick crumbles away
    ANIM_CRUMBLE = 2,     // a crumbling floor stood on
    ANIM_SHINE = 5,       // a bumped plain block flashes
    ANIM_GATE = 6,        // a gateway closes behind the hero
    ANIM_CHECKPOINT = 7,  // the checkpoint flag rises
    ANIM_PICKUP = 8,      // food or an extra life taken
    ANIM_BONUS_POWER = 9,  // bonus blocks 81, 82, 83: the type is the block minus this offset
    ANIM_BONUS_DOUGHNUT = 10,
    ANIM_BONUS_SURPRISE = 11,
    ANIM_EXIT_BLOCK = 12,
    ANIM_BONUS_OFFSET = BLOCK_BONUS_POWER - ANIM_BONUS_POWER,
};
// What updateAnims reports, as bits: a power bonus paid out, the exit block reached.
enum : int32_t { ANIM_POWER_UP = 1, ANIM_LEVEL_WON = 2 };

// The crumble sequences of the brick (first half) and the crumbling floor (second half).
constexpr std::array<int32_t, 16> krack = {200, 201, 202, 203, 0, 0, 0, 0, 180, 181, 182, 183, 0, 0, 0, 0};
constexpr std::array<int32_t, 5> shine = {80, 100, 120, BLOCK_PLAIN, BLOCK_PLAIN};
// What a surprise block lets loose when it holds a monster.
constexpr std::array<int32_t, 4> newMonsters = {KIND_BLOB, KIND_BAT, KIND_ARMOURED, KIND_WALKER};

// Starts the cell's animation, or restarts the one running there with this type: 1 when a new
// slot was taken, 0 for a restart or when every slot is busy.
int32_t startAnim(int32_t x, int32_t y, int32_t type);
int32_t isAnimStarted(int32_t x, int32_t y, int32_t type);
void setAnimation(int32_t slot, int32_t x, int32_t y, int32_t type);
int32_t updateAnimation(int32_t slot);  // one step; the ANIM_ result bits
int32_t updateAnims();                  // every active slot in order; the OR of their bits
void clearAnims();                      // a new game: every slot free

// Scrolling: n pixels, one at a time, each scanning the column that comes into reach.
void moveForward(int32_t n);
void moveBackward(int32_t n);

// --- map queries, all in map pixels
int32_t getBlockAtPos(int32_t x, int32_t y);
int32_t isSolidPos(int32_t x, int32_t y, int32_t ladderIsSolid);
int32_t isSolidBlock(int32_t block, int32_t ladderIsSolid);
int32_t isLeathalPos(int32_t x, int32_t y);
int32_t isLadderBlock(int32_t x, int32_t y);
int32_t isWetPos(int32_t x, int32_t y);  // a water block at that pixel
