// The column scan: marker blocks turn into actors when their column comes into reach, and are
// replaced in the map at once, so a column is handled once however often it is scanned.
#include "misc/m_state.h"
#include "world/w_world.h"

namespace {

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
