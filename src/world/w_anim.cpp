// Tile animations: a brick crumbling, a bonus block flashing and paying out, a gate closing, a
// flag rising, food vanishing. Each writes block numbers into its one cell, a step a tick, and
// never the cell's phase word.
#include "misc/m_misc.h"
#include "world/w_world.h"

namespace {

// A cell outside the map is still animated (its ticks run and it ends) but never written.
void writeCell(const TileAnim& a, int32_t block) {
    const int32_t column = a.x >> 4, row = a.y >> 4;
    if (game.mapData.empty() || a.x < 0 || column >= game.mapLength || uint32_t(row) >= uint32_t(MAP_ROWS)) return;
    game.mapData[2 * (size_t(column) * MAP_ROWS + size_t(row))] = block;
}

// Two crumble sequences of eight ticks a picture; the last step clears the cell.
void crumble(TileAnim& a, int32_t t, int32_t first) {
    if (t >> 3 > 4) a.active = 0;
    writeCell(a, krack[size_t(first + (t >> 3))]);
}

void shineBlock(TileAnim& a, int32_t t) {
    if (t >> 1 > 3) a.active = 0;
    writeCell(a, shine[size_t(t >> 1)]);
}

void closeGate(TileAnim& a, int32_t t) {
    if (t >> 2 > 0) {
        a.active = 0;
        writeCell(a, BLOCK_GATE_CLOSED);
    } else {
        writeCell(a, BLOCK_GATEWAY_CLOSING);
    }
}

void raiseFlag(TileAnim& a, int32_t t) {
    if (t > 14) {
        a.active = 0;
        writeCell(a, BLOCK_CHECKPOINT_UP);
    } else {
        writeCell(a, BLOCK_CHECKPOINT + t / 6);
    }
}

// The surprise block: mostly food, now and then an extra life, or a monster let loose. The
// draws come in this order from the game's generator, so a recorded run plays the same.
void surprise(const TileAnim& a) {
    const int32_t r = M_Random() & 127;
    if (r <= 6) {
        writeCell(a, BLOCK_EXTRA_LIFE);
    } else if (r <= 92) {
        writeCell(a, BLOCK_DRINK + (M_Random() & 1));
    } else {
        const int32_t kind = newMonsters[size_t(M_Random() & 3)];
        if (spawner.monster) spawner.monster(a.x, a.y, kind);
        writeCell(a, BLOCK_EMPTY);
    }
}

int32_t payOut(TileAnim& a) {
    a.active = 0;
    switch (a.type) {
    case ANIM_BONUS_POWER: writeCell(a, BLOCK_EMPTY); return ANIM_POWER_UP;
    case ANIM_BONUS_DOUGHNUT: writeCell(a, BLOCK_DOUGHNUT); return 0;
    default: surprise(a); return 0;
    }
}

int32_t flashBonus(TileAnim& a, int32_t t) {
    if (t + 1 > 15) return payOut(a);
    writeCell(a, ((t & 4) ? BLOCK_BONUS_POWER : BLOCK_BONUS_FLASH) + (a.type - ANIM_BONUS_POWER));
    return 0;
}

int32_t flashExit(TileAnim& a, int32_t t) {
    if (t + 1 > 31) {
        a.active = 0;
        writeCell(a, BLOCK_EXIT_BLOCK_USED);
        return ANIM_LEVEL_WON;
    }
    writeCell(a, (t & 4) ? BLOCK_EXIT_FLASHING : BLOCK_EXIT_BLOCK_USED);
    return 0;
}

}  // namespace

int32_t startAnim(int32_t x, int32_t y, int32_t type) {
    for (TileAnim& a : game.aos)
        if (a.active && a.x == x && a.y == y) {
            a.type = type;
            a.tick = 0;
            return 0;
        }
    for (int32_t slot = 0; slot < MAX_ANIMS; ++slot)
        if (!game.aos[size_t(slot)].active) {
            setAnimation(slot, x, y, type);
            return 1;
        }
    return 0;
}

int32_t isAnimStarted(int32_t x, int32_t y, int32_t type) {
    for (const TileAnim& a : game.aos)
        if (a.active && a.x == x && a.y == y && a.type == type) return 1;
    return 0;
}

void setAnimation(int32_t slot, int32_t x, int32_t y, int32_t type) {
    if (slot < 0 || slot >= MAX_ANIMS) return;
    game.aos[size_t(slot)] = TileAnim{x, y, 0, type, 1};
}

int32_t updateAnimation(int32_t slot) {
    if (slot < 0 || slot >= MAX_ANIMS) return 0;
    TileAnim& a = game.aos[size_t(slot)];
    if (!a.active) return 0;
    const int32_t t = a.tick;
    if (a.type == ANIM_PICKUP) {  // gone at the next tick
        a.active = 0;
        writeCell(a, BLOCK_EMPTY);
        return 0;
    }
    a.tick = t + 1;
    switch (a.type) {
    case ANIM_BRICK: crumble(a, t, 0); return 0;
    case ANIM_CRUMBLE: crumble(a, t, 8); return 0;
    case ANIM_SHINE: shineBlock(a, t); return 0;
    case ANIM_GATE: closeGate(a, t); return 0;
    case ANIM_CHECKPOINT: raiseFlag(a, t); return 0;
    case ANIM_BONUS_POWER:
    case ANIM_BONUS_DOUGHNUT:
    case ANIM_BONUS_SURPRISE: return flashBonus(a, t);
    case ANIM_EXIT_BLOCK: return flashExit(a, t);
    default: return 0;  // a type nothing starts: the slot only counts its ticks
    }
}

int32_t updateAnims() {
    int32_t result = 0;
    for (int32_t slot = 0; slot < MAX_ANIMS; ++slot) result |= updateAnimation(slot);
    return result;
}

void clearAnims() {
    for (TileAnim& a : game.aos) a.active = 0;
}
