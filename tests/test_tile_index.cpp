// The tile index is what levels are built from: a designer who reads "S" must get a block
// the hero stands on, "W" water he can drown in, "F" a block that hides him. So every
// number must be listed once, with the class the game itself gives it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "gfxset.h"
#include "world/w_world.h"

namespace {

// How the game treats a block, in the index's letters.
char gameClass(int n) {
    if (n > LAST_TABLE_BLOCK) return '-';
    switch (block_type[size_t(n)]) {
        case BT_SOLID: return 'S';
        case BT_LETHAL: return 'L';
        case BT_LADDER: return 'D';
        default: break;
    }
    // Water is no class of its own: ask the breath check, with the block under the hero.
    const GameState saved = game;
    game.mapData.assign(MAP_ROWS * 2, 0);
    game.mapData[0] = n;
    game.mapLength = 1;
    Figure hero{};
    const bool wet = isWet(&hero) != 0;
    game = saved;
    if (wet) return 'W';
    return block_plan[size_t(n)] ? 'F' : 'p';
}

}  // namespace

TEST(TileIndex, ListsEveryNumberOnceWithTheGamesClass) {
    std::vector<std::string> warnings;
    const std::vector<tk::TileRole> roles =
        tk::parseTileIndex(std::string(GLUTTO_SOURCE_DIR) + "/assets/gfx/tiles/index.txt", warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    std::array<int, NUM_BLOCKS> seen{};
    for (const tk::TileRole& r : roles)
        for (int n = r.first; n <= r.last; n++) {
            seen[size_t(n)]++;
            EXPECT_EQ(r.cls, gameClass(n)) << "tile " << n << " (" << r.role << ")";
        }
    for (int n = 0; n < NUM_BLOCKS; n++) EXPECT_EQ(seen[size_t(n)], 1) << "tile " << n << " listed that many times";
}
