// Level world: the map, its markers and scroll position, block classes and map queries.
// No SDL in here: the world is tested without a display.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct Figure;

// --- the map, as loadLevel leaves it
inline int32_t* mapData = nullptr;  // column-major, two words a cell: block, phase
inline int32_t mapLength = 0;       // columns
inline int32_t step = 0;            // map x at the left edge of the view

constexpr int32_t MAP_ROWS = 15;
constexpr int32_t BLOCK_SIZE = 16;
constexpr int32_t VIEW_WIDTH = 320;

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

// Block numbers the loader gives a meaning.
constexpr int32_t BLOCK_CHECKPOINT = 17;
constexpr int32_t BLOCK_CHECKPOINT_UP = 19;
constexpr int32_t BLOCK_GROUND = 20;
constexpr int32_t BLOCK_PLATFORM = 66;
constexpr int32_t BLOCK_FINISH = 79;
constexpr int32_t MAX_PLATFORMS = 64;

// --- block classes
enum : int32_t { BT_PASS = 0, BT_SOLID = 1, BT_LETHAL = 2, BT_LADDER = 3 };
constexpr int32_t NUM_BLOCKS = 280;
constexpr int32_t LAST_TABLE_BLOCK = 239;  // queries treat anything above as a wall

namespace detail {
constexpr std::array<int32_t, NUM_BLOCKS> makeBlockType() {
    std::array<int32_t, NUM_BLOCKS> t{};
    constexpr int32_t solid[][2] = {
        {20, 23},   {40, 40},   {43, 44},   {63, 64},   {66, 66},   {69, 76},   {80, 83},
        {86, 86},   {90, 91},   {95, 96},   {100, 103}, {110, 111}, {115, 116}, {120, 120},
        {130, 139}, {151, 159}, {171, 181}, {191, 199},
    };
    for (const auto& r : solid)
        for (int32_t b = r[0]; b <= r[1]; ++b) t[b] = BT_SOLID;
    t[87] = t[105] = t[140] = BT_LETHAL;
    t[108] = BT_LADDER;
    return t;
}
constexpr std::array<int32_t, NUM_BLOCKS> makeBlockPlan() {
    std::array<int32_t, NUM_BLOCKS> p{};
    constexpr int32_t front[][2] = {
        {60, 62},   {92, 94},   {97, 99},   {106, 107}, {109, 109}, {112, 114},
        {117, 119}, {128, 129}, {148, 149}, {204, 205}, {224, 225},
    };
    for (const auto& r : front)
        for (int32_t b = r[0]; b <= r[1]; ++b) p[b] = 1;
    return p;
}
}  // namespace detail

constexpr std::array<int32_t, NUM_BLOCKS> block_type = detail::makeBlockType();
constexpr std::array<int32_t, NUM_BLOCKS> block_plan = detail::makeBlockPlan();  // 1: drawn over the actors

// The trap alternates between these pictures, 16 frames each, offset by the cell's phase.
constexpr std::array<int32_t, 4> trap = {87, 87, 105, 105};

// --- level loading
void loadLevel(const char* name);  // null: the test level "maps/test.bin"
int32_t binfilesize(std::FILE* file);
uint8_t* loadBINFile(const char* path, int32_t* size_out);
void setBlock(int32_t column, int32_t row, int32_t block);
void setStart(int32_t x, int32_t y, int32_t flag);
void setBackground();
void freeLevel();

// Looks at the column holding pixel x as it comes into reach; markers there become actors.
void tileScan(int32_t x, int32_t spawn);

// --- map queries, all in map pixels
int32_t getBlockAtPos(int32_t x, int32_t y);
int32_t isSolidPos(int32_t x, int32_t y, int32_t ladderIsSolid);
int32_t isSolidBlock(int32_t block, int32_t ladderIsSolid);
int32_t isLeathalPos(int32_t x, int32_t y);
int32_t isLadderBlock(int32_t x, int32_t y);
int32_t isWet(const Figure* fig);
