// The column scan: marker blocks turn into actors when their column comes into reach, and are
// replaced in the map at once, so a column is handled once however often it is scanned.
#include "misc/m_state.h"
#include "world/w_world.h"

namespace {



struct Marker {
    int32_t block;
    int32_t kind;     // monster it releases, 0 for none
    int32_t leaves;   // block left in the cell
    bool chicken;     // created only when spawning; the boss's start on the boss level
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
    {BLOCK_SPIKES, 0, BLOCK_PLATFORM_LIT, false},
    {BLOCK_BOBBER, KIND_BOBBER, BLOCK_WATER, false},
    {BLOCK_POPPER, KIND_POPPER, BLOCK_EMPTY, false},
};

const Marker* markerOf(int32_t block) {
    for (const Marker& m : MARKERS)
        if (m.block == block) return &m;
    return nullptr;
}

void release(const Marker& m, int32_t x, int32_t row, int32_t spawn) {
    const int32_t y = row * BLOCK_SIZE;
    if (m.chicken) {
        if (!spawn) return;
        if (game.level == BOSS_LEVEL) {
            if (spawner.bossStart) spawner.bossStart(x, y - BLOCK_SIZE);
            return;
        }
    }
    if (m.kind && spawner.monster) spawner.monster(x, y, m.kind);
}

}  // namespace

void tileScan(int32_t x, int32_t spawn) {
    if (x < 0 || x >= game.mapLength * BLOCK_SIZE || game.mapData.empty()) return;
    int32_t* cell = game.mapData.data() + 2 * size_t(x >> 4) * MAP_ROWS;
    for (int32_t row = 0; row < MAP_ROWS; ++row, cell += 2) {
        const Marker* m = markerOf(cell[0]);
        if (!m) continue;
        cell[0] = m->leaves;
        release(*m, x, row, spawn);
    }
}
