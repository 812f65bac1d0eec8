// Map queries. The movement code leans on their edge behaviour: the map's ends are walls,
// the sky repeats the top row, and below the bottom nothing holds.
#include "world/w_world.h"

static inline int32_t cellBlock(int32_t x, int32_t y) {
    return game.mapData[2 * ((x >> 4) * MAP_ROWS + (y >> 4))];
}

static inline bool insideMap(int32_t x, int32_t y) {
    return x >= 0 && x < game.mapLength * BLOCK_SIZE && uint32_t(y) <= 239u;
}

int32_t getBlockAtPos(int32_t x, int32_t y) { return insideMap(x, y) ? cellBlock(x, y) : 0; }

int32_t isSolidBlock(int32_t block, int32_t ladderIsSolid) {
    if (block > LAST_TABLE_BLOCK) return 1;
    if (block < 0) return 0;
    const int32_t type = block_type[size_t(block)];
    return type == BT_SOLID || (type == BT_LADDER && ladderIsSolid != 0);
}

int32_t isSolidPos(int32_t x, int32_t y, int32_t ladderIsSolid) {
    if (x < 0 || x >= game.mapLength * BLOCK_SIZE) return 1;
    if (y > 239) return 0;
    if (y < 0) y = 0;
    return isSolidBlock(cellBlock(x, y), ladderIsSolid);
}

static inline int32_t classAt(int32_t x, int32_t y) {
    if (!insideMap(x, y)) return BT_PASS;
    const int32_t b = cellBlock(x, y);
    return b >= 0 && b <= LAST_TABLE_BLOCK ? block_type[size_t(b)] : BT_PASS;
}

int32_t isLeathalPos(int32_t x, int32_t y) { return classAt(x, y) == BT_LETHAL; }

int32_t isLadderBlock(int32_t x, int32_t y) { return classAt(x, y) == BT_LADDER; }

int32_t isWetPos(int32_t x, int32_t y) { return insideMap(x, y) && isWaterBlock(cellBlock(x, y)); }
