// What every block number means: the names the game, the data tools and the tests share, the
// class and plane tables, the water set, and which theme (background and terrain kit) each
// level uses. Only constants: the tools include this without linking the game.
#pragma once
#include <array>
#include <cstdint>

#include "misc/m_misc.h"

constexpr int32_t MAP_ROWS = 15;
constexpr int32_t BLOCK_SIZE = 16;
constexpr int32_t VIEW_WIDTH = SCREEN_WIDTH;  // the view is as wide as the game surface
static_assert(MAP_ROWS * BLOCK_SIZE == SCREEN_HEIGHT, "the map is as high as the game surface");

// The levels by number: 0 is the menu's backdrop, a game plays 1 to the last.
constexpr std::array<const char*, 35> levelNames = {
    "level00", "level01", "level02", "level03", "level04", "level05", "level06",
    "level07", "level08", "level09", "level10", "level11", "level12", "level13",
    "level14", "level15", "level16", "level17", "level18", "level19", "level20",
    "level21", "level22", "level23", "level24", "level25", "level26", "level27",
    "level28", "level29", "level30", "level31", "level32", "level33", "level34",
};
constexpr int32_t PLAY_LEVELS = int32_t(levelNames.size()) - 1;
// The last level is the boss's arena: won by stomps, with no finish.
constexpr int32_t BOSS_LEVEL = PLAY_LEVELS;
constexpr int32_t MAP_HEADER_BYTES = 2;  // the column count minus one, little-endian
constexpr int32_t MAX_COLUMNS = 65536;

// Level file bytes for a map of that many columns.
constexpr int64_t levelFileSize(int64_t columns) { return MAP_HEADER_BYTES + int64_t(MAP_ROWS) * columns; }
// The column count a level file's header gives.
constexpr int32_t levelColumns(const uint8_t* header) { return int32_t(header[0] | header[1] << 8) + 1; }

enum : int32_t {
    BLOCK_EMPTY = 0,
    BLOCK_BLOB = 9,  // markers in a level file: a monster appears where its column scrolls in
    BLOCK_WALKER = 13,
    BLOCK_CHECKPOINT = 17,
    BLOCK_CHECKPOINT_HALF = 18,  // the flag rising
    BLOCK_CHECKPOINT_UP = 19,
    BLOCK_PLAIN = 20,  // plain solid block: shines when bumped; lethal blocks load as this under the cheat
    BLOCK_CRUMBLING = 22,
    BLOCK_EXTRA_LIFE = 26,
    BLOCK_BAT = 33,
    BLOCK_BRICK = 40,
    BLOCK_DRINK = 41,
    BLOCK_DOUGHNUT = 42,
    BLOCK_SWIMMER = 53,
    BLOCK_EXIT = 58,
    BLOCK_HERO_RIGHT = 65,  // the hero standing; in a level file a start marker
    BLOCK_PLATFORM = 66,    // a moving platform starts here
    BLOCK_ARMOURED = 67,
    BLOCK_HERO_LEFT = 68,
    BLOCK_GATE_CLOSED = 69,
    BLOCK_CHICKEN = 77,  // the chicken; on the boss level, the boss's start
    BLOCK_DUVODO = 78,
    BLOCK_FINISH = 79,  // its column ends the level
    BLOCK_BONUS_POWER = 81,
    BLOCK_BONUS_DOUGHNUT = 82,
    BLOCK_BONUS_SURPRISE = 83,
    BLOCK_EXIT_BLOCK = 84,  // invisible; a bump from below warps to the next level
    BLOCK_PLATFORM_LIT = 86,
    BLOCK_SPIKES = 87,
    BLOCK_GATEWAY = 88,
    BLOCK_GATEWAY_CLOSING = 89,
    BLOCK_BONUS_FLASH = 101,  // 101..103: bonus blocks 81..83 lit up while they pay out
    BLOCK_EXIT_BLOCK_USED = 104,
    BLOCK_TRAP = 105,
    BLOCK_LADDER = 108,
    BLOCK_ARMOURED_RIGHT = 121,
    BLOCK_BOBBER = 140,
    BLOCK_WATER_DEEPER = 145,   // between plain water above and deep water below
    BLOCK_WATER_DEEP = 146,
    BLOCK_WATER_SURFACE = 160,  // 160 and 161: the rippling surface
    BLOCK_WATER = 162,          // what the swimmer's and bobber's markers leave
    BLOCK_WATER_WEEDS = 163,    // 163 to 165: the bottoms (weeds, sand, rocks), keyed where water shows
    BLOCK_WATER_ROCKS = 165,
    BLOCK_WATER_STILL = 166,    // the still surface
    BLOCK_TOILET = 169,
    BLOCK_POPPER = 210,
    BLOCK_ROOF_LEFT = 46,  // a village roof's slopes: where they meet is the chimney's ridge
    BLOCK_ROOF_RIGHT = 47,
    BLOCK_MENU_STRIP = 266,
    BLOCK_EXIT_FLASHING = BLOCK_EXIT_BLOCK | 512,  // drawn as 84; every query takes it for a wall
};

constexpr bool isStartMarker(int32_t b) { return (b >= 1 && b <= 8) || b == BLOCK_HERO_RIGHT || b == BLOCK_HERO_LEFT; }
constexpr bool isWaterBlock(int32_t b) { return b == 145 || b == 146 || (b >= 160 && b <= 168); }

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
    t[BLOCK_SPIKES] = t[BLOCK_TRAP] = t[BLOCK_BOBBER] = BT_LETHAL;
    t[BLOCK_LADDER] = BT_LADDER;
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
constexpr std::array<int32_t, 4> trap = {BLOCK_SPIKES, BLOCK_SPIKES, BLOCK_TRAP, BLOCK_TRAP};

// --- level themes: the background picture and the terrain kit a level is built from
enum : int32_t { THEME_MEADOW = 0, THEME_FOREST = 1, THEME_CAVE = 2, THEME_FORTRESS = 3, THEMES = 4 };
constexpr std::array<const char*, THEMES> themeBackground = {"back", "back2", "back3", "back4"};

constexpr int32_t levelTheme(int32_t lvl) {
    if (lvl == 0 || (lvl >= 7 && lvl <= 10) || (lvl >= 14 && lvl <= 17) || (lvl >= 21 && lvl <= 24) ||
        (lvl >= 29 && lvl <= 31))
        return THEME_FOREST;
    if ((lvl >= 4 && lvl <= 6) || (lvl >= 18 && lvl <= 20)) return THEME_CAVE;
    if (lvl >= 32) return THEME_FORTRESS;
    return THEME_MEADOW;  // levels 1-3, 11-13, 25-28 and the test level
}
