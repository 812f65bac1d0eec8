// Level world: the map, its markers and scroll position, and the map queries. No SDL in here:
// the world is built and tested without a display.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "world/w_blocks.h"

// --- the map, as loadLevel leaves it
inline int32_t* mapData = nullptr;  // column-major, two words a cell: block, phase
inline int32_t mapLength = 0;       // columns
inline int32_t step = 0;            // map x at the left edge of the view

inline int32_t startx = 16;  // where the hero (re)starts, map pixels
inline int32_t starty = 100;
inline int32_t startf = 0;  // 1 once a checkpoint decided the start
inline int32_t endx = -1;   // x of the finish column, -1 when the level has none

constexpr std::array<const char*, 35> levelNames = {
    "level00", "level01", "level02", "level03", "level04", "level05", "level06",
    "level07", "level08", "level09", "level10", "level11", "level12", "level13",
    "level14", "level15", "level16", "level17", "level18", "level19", "level20",
    "level21", "level22", "level23", "level24", "level25", "level26", "level27",
    "level28", "level29", "level30", "level31", "level32", "level33", "level34",
};
constexpr const char* TEST_LEVEL_FILE = "maps/test.bin";

// Monster kinds, as the map's markers, the bonus blocks and the boss release them.
enum : int32_t {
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
};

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
void loadLevel(const char* name);  // null: the test level
void setBlock(int32_t column, int32_t row, int32_t block);
void setStart(int32_t x, int32_t y, int32_t flag);
void freeLevel();

// Looks at the column holding pixel x as it comes into reach; markers there become actors.
void tileScan(int32_t x, int32_t spawn);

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
