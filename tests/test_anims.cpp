// Tile animations tick by tick, their slots, the surprise block's draws, and the column scan
// that turns map markers into monsters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "test_world_support.h"

using wtest::blockAt;
using wtest::LevelBytes;

namespace {

// Loads a LevelBytes grid into game.mapData at two words per cell: the block at the even index and
// the cell index modulo 32 at the odd one, which the tests check animations never touch. Cells run
// down each column, so the tests find column c, row r at c * 15 + r.
void useMap(const LevelBytes& lv) {
    freeLevel();
    game.mapLength = lv.columns();
    game.mapData.assign(size_t(game.mapLength) * MAP_ROWS * 2, 0);
    for (size_t i = 0; i < lv.cells.size(); ++i) {
        game.mapData[2 * i] = lv.cells[i];
        game.mapData[2 * i + 1] = int32_t(i % 32);
    }
}

// times(2, 80) + times(1, 0) gives {80, 80, 0}, letting expected sequences read as runs.
std::vector<int32_t> times(int n, int32_t v) { return std::vector<int32_t>(size_t(n), v); }
std::vector<int32_t> operator+(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Anims : public testing::Test {
  protected:
    // Every test starts with no animations, no monsters, level 1 and an empty 8-column map.
    void SetUp() override {
        clearAnims();
        A_PlugIntoWorld();
        game.monst = {};
        game.level = 1;
        useMap(LevelBytes(8));
    }
    void TearDown() override { freeLevel(); }
};

// Each case starts one animation at pixel (32, 48), cell column 2 row 3, preset to 77 so the first
// write shows. After step i the cell must equal blocks[i]; only the last step returns endResult
// and frees the slot. ANIM_BRICK runs 8 steps each of 200 to 203, then 9 of 0: 41 in all.
TEST_F(Anims, EachTypeWritesItsSequenceTickByTick) {
    const struct {
        int32_t type;
        std::vector<int32_t> blocks;  // the cell after each step; the slot frees on the last
        int32_t endResult;
    } cases[] = {
        {ANIM_BRICK, times(8, 200) + times(8, 201) + times(8, 202) + times(8, 203) + times(9, 0), 0},
        {ANIM_CRUMBLE, times(8, 180) + times(8, 181) + times(8, 182) + times(8, 183) + times(9, 0), 0},
        {ANIM_SHINE, times(2, 80) + times(2, 100) + times(2, 120) + times(3, BLOCK_PLAIN), 0},
        {ANIM_GATE, times(4, BLOCK_GATEWAY_CLOSING) + times(1, BLOCK_GATE_CLOSED), 0},
        {ANIM_CHECKPOINT, times(6, 17) + times(6, 18) + times(4, 19), 0},
        {ANIM_PICKUP, times(1, 0), 0},
        {ANIM_BONUS_POWER, times(4, 101) + times(4, 81) + times(4, 101) + times(3, 81) + times(1, 0), ANIM_POWER_UP},
        {ANIM_BONUS_DOUGHNUT, times(4, 102) + times(4, 82) + times(4, 102) + times(3, 82) + times(1, BLOCK_DOUGHNUT), 0},
        {ANIM_EXIT_BLOCK,
         times(4, 104) + times(4, 596) + times(4, 104) + times(4, 596) + times(4, 104) + times(4, 596) + times(4, 104) +
             times(3, 596) + times(1, 104),
         ANIM_LEVEL_WON},
    };
    for (const auto& c : cases) {
        // SetUp runs again so each case begins with a fresh table and map.
        SetUp();
        game.mapData[2 * (2 * 15 + 3)] = 77;
        EXPECT_EQ(startAnim(32, 48, c.type), 1);
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            ASSERT_EQ(game.aos[0].active, 1) << "type " << c.type << " step " << i + 1;
            const int32_t result = updateAnims();
            EXPECT_EQ(blockAt(2, 3), c.blocks[i]) << "type " << c.type << " step " << i + 1;
            const bool last = i + 1 == c.blocks.size();
            EXPECT_EQ(result, last ? c.endResult : 0) << "type " << c.type << " step " << i + 1;
        }
        EXPECT_EQ(game.aos[0].active, 0) << "type " << c.type;
        EXPECT_EQ(game.mapData[2 * (2 * 15 + 3) + 1], (2 * 15 + 3) % 32) << "the phase word is never written";
        EXPECT_EQ(updateAnims(), 0);
    }
}

// After two updates the cell at (16, 32) is started again as a checkpoint: startAnim returns 0,
// slot 0 takes the new type with its tick back to 0, and the shine in slot 1 keeps its tick of 2.
// isAnimStarted matches the type as well as the cell.
TEST_F(Anims, SlotsAreReusedPerCellAndAFullTableTakesNothing) {
    EXPECT_EQ(startAnim(16, 32, ANIM_BRICK), 1);
    EXPECT_EQ(startAnim(48, 32, ANIM_SHINE), 1);
    updateAnims();
    updateAnims();
    EXPECT_EQ(startAnim(16, 32, ANIM_CHECKPOINT), 0) << "the same cell restarts, whatever the type";
    EXPECT_EQ(game.aos[0].type, ANIM_CHECKPOINT);
    EXPECT_EQ(game.aos[0].tick, 0);
    EXPECT_EQ(isAnimStarted(16, 32, ANIM_CHECKPOINT), 1);
    EXPECT_EQ(isAnimStarted(16, 32, ANIM_BRICK), 0);
    EXPECT_EQ(game.aos[1].tick, 2);

    // Freeing slot 0 by hand makes it the next one taken; filling slots 2 onwards then leaves none
    // free, and a further start returns 0 and changes no slot.
    game.aos[0].active = 0;
    EXPECT_EQ(startAnim(80, 80, ANIM_GATE), 1);
    EXPECT_EQ(game.aos[0].x, 80) << "the lowest free slot";
    for (int32_t i = 2; i < MAX_ANIMS; ++i) EXPECT_EQ(startAnim(16 * i, 0, 3), 1);
    const auto before = game.aos;
    EXPECT_EQ(startAnim(16, 16, ANIM_BRICK), 0);
    for (int32_t i = 0; i < MAX_ANIMS; ++i) {
        EXPECT_EQ(game.aos[size_t(i)].x, before[size_t(i)].x);
        EXPECT_EQ(game.aos[size_t(i)].type, before[size_t(i)].type);
    }
    setAnimation(MAX_ANIMS, 0, 0, ANIM_BRICK);  // no such slot: nothing
    setAnimation(-1, 0, 0, ANIM_BRICK);
    EXPECT_EQ(updateAnimation(MAX_ANIMS), 0);
    EXPECT_EQ(updateAnimation(-1), 0);
}

// Column 8 and row 15 lie past an 8-column map, as do negative pixels and x 100000. The exit
// animation still takes its 32 steps (seven runs of 4, one of 3, then one more) and reports
// ANIM_LEVEL_WON, while the map's 8 columns stay as they were.
TEST_F(Anims, CellsOutsideTheMapCountAndEndButAreNeverWritten) {
    std::vector<int32_t> map(game.mapData.begin(), game.mapData.begin() + 8 * 15 * 2);
    const int32_t outside[][2] = {{8 * 16, 32}, {-16, 32}, {32, -16}, {32, 240}, {100000, 0}};
    for (const auto& o : outside) {
        clearAnims();
        startAnim(o[0], o[1], ANIM_EXIT_BLOCK);
        int32_t result = 0, steps = 0;
        while (game.aos[0].active && steps < 100) {
            result |= updateAnims();
            ++steps;
        }
        EXPECT_EQ(steps, 32);
        EXPECT_EQ(result, ANIM_LEVEL_WON);
        EXPECT_EQ(std::vector<int32_t>(game.mapData.begin(), game.mapData.begin() + 8 * 15 * 2), map) << o[0] << ", " << o[1];
    }
}

// The surprise block's draws: the outcome, then the food or the monster's kind, in that order
// whether or not a monster slot is free.
TEST_F(Anims, TheSurpriseBlockDrawsInOrder) {
    // Each seed's draws are first taken directly: r is the first masked to 0..127, second the
    // next. Reseeded, the block's last step gives an extra life for r up to 6, BLOCK_DRINK +
    // (second & 1) up to 92, else an empty cell and a monster of kind newMonsters[second & 3]; r =
    // 100 with second = 6 gives newMonsters[2].
    int32_t seen[3] = {0, 0, 0};
    for (uint32_t seed = 1; seed < 400; ++seed) {
        M_SeedRandom(seed);
        const int32_t r = M_Random() & 127;
        const int32_t second = M_Random();
        const uint64_t afterTwo = M_RandomState();

        SetUp();
        // Even seeds fill every monster slot, so the monster outcome is also tried with no room.
        const bool full = seed % 2 == 0;
        if (full)
            for (MonsterRec& m : game.monst) m.active = 1;
        M_SeedRandom(seed);
        setAnimation(0, 48, 64, ANIM_BONUS_SURPRISE);
        // A tick of 15 makes the next update the animation's last, as the freed slot below shows.
        game.aos[0].tick = 15;
        EXPECT_EQ(updateAnims(), 0);
        EXPECT_EQ(game.aos[0].active, 0);
        int32_t monsters = 0;
        for (const MonsterRec& m : game.monst) monsters += m.active;
        if (r <= 6) {
            ++seen[0];
            EXPECT_EQ(blockAt(3, 4), BLOCK_EXTRA_LIFE);
        } else if (r <= 92) {
            ++seen[1];
            EXPECT_EQ(blockAt(3, 4), BLOCK_DRINK + (second & 1));
        } else {
            ++seen[2];
            EXPECT_EQ(blockAt(3, 4), BLOCK_EMPTY);
            if (full) {
                EXPECT_EQ(monsters, MAX_MONSTERS);
            } else {
                ASSERT_EQ(monsters, 1);
                MonsterRec want{};
                setMonster(&want, 48, 64, newMonsters[size_t(second & 3)]);
                EXPECT_EQ(std::memcmp(&game.monst[0], &want, sizeof want), 0) << "seed " << seed;
            }
        }
        if (r > 6) {
            EXPECT_EQ(M_RandomState(), afterTwo) << "seed " << seed;
        }
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

// --- the column scan

TEST_F(Anims, ScanTurnsMarkersIntoMonstersInTheLowestFreeSlot) {
    // Markers in column 2 are scanned at pixel x 37 with slot 0 taken: blob and chicken markers
    // become empty, the swimmer's becomes water, the spikes' BLOCK_PLATFORM_LIT, and 130 stays.
    // Monsters fill slots 1 to 3 in row order at y = row * 16, row 9 giving 144; the spikes take
    // no slot.
    LevelBytes lv(8);
    lv.at(2, 3, BLOCK_BLOB).at(2, 5, BLOCK_SWIMMER).at(2, 7, BLOCK_SPIKES).at(2, 9, BLOCK_CHICKEN).at(2, 11, 130);
    useMap(lv);
    game.monst[0].active = 1;
    tileScan(37, 1);
    EXPECT_EQ(blockAt(2, 3), BLOCK_EMPTY);
    EXPECT_EQ(blockAt(2, 5), BLOCK_WATER);
    EXPECT_EQ(blockAt(2, 7), BLOCK_PLATFORM_LIT);
    EXPECT_EQ(blockAt(2, 9), BLOCK_EMPTY);
    EXPECT_EQ(blockAt(2, 11), 130);
    EXPECT_EQ(game.monst[1].kind, KIND_BLOB);
    EXPECT_EQ(game.monst[1].x, 37) << "the pixel scanned, not the column's edge";
    EXPECT_EQ(game.monst[1].y, 48);
    EXPECT_EQ(game.monst[2].kind, KIND_SWIMMER);
    EXPECT_EQ(game.monst[3].kind, KIND_CHICKEN);
    EXPECT_EQ(game.monst[3].y, 144);
    EXPECT_EQ(game.monst[4].active, 0);
}

// With no free slot the markers are still replaced, and the monster records stay byte for byte the
// same.
TEST_F(Anims, ScanWithEveryMonsterSlotBusyStillClearsTheMarkers) {
    useMap(LevelBytes(8).at(2, 3, BLOCK_BLOB).at(2, 4, BLOCK_BOBBER));
    for (MonsterRec& m : game.monst) m.active = 1;
    const auto before = game.monst;
    tileScan(32, 1);
    EXPECT_EQ(blockAt(2, 3), BLOCK_EMPTY);
    EXPECT_EQ(blockAt(2, 4), BLOCK_WATER);
    EXPECT_EQ(std::memcmp(&game.monst, &before, sizeof game.monst), 0);
}

// With spawning off, on level 1 and on level 34, the chicken, Duvodo, finish and blob markers are
// all cleared, only the blob becomes a monster, and the boss stays unplaced.
TEST_F(Anims, ScanWithoutSpawningDropsChickensOnEveryLevel) {
    for (int32_t lvl : {1, 34}) {
        SetUp();
        game.level = lvl;
        game.bossMonster.x = game.bossMonster.y = -1;
        useMap(LevelBytes(8).at(2, 5, BLOCK_CHICKEN).at(2, 6, BLOCK_DUVODO).at(2, 7, BLOCK_FINISH).at(2, 8, BLOCK_BLOB));
        tileScan(32, 0);
        for (int r = 5; r <= 8; ++r) EXPECT_EQ(blockAt(2, r), BLOCK_EMPTY) << "level " << lvl << " row " << r;
        EXPECT_EQ(game.monst[0].kind, KIND_BLOB) << "other markers still spawn";
        EXPECT_EQ(game.monst[1].active, 0);
        EXPECT_EQ(game.bossMonster.x, -1);
    }
}

// On level 34 the chicken marker at row 5 puts the boss at the scanned x 50 and at y 64, 16 above
// that row's top at 5 * 16 = 80, where a plain monster would stand.
TEST_F(Anims, OnTheBossLevelTheChickenMarkerPlacesTheBoss) {
    game.level = 34;
    useMap(LevelBytes(8).at(3, 5, BLOCK_CHICKEN));
    tileScan(50, 1);
    EXPECT_EQ(game.bossMonster.x, 50);
    EXPECT_EQ(game.bossMonster.y, 64);
    EXPECT_EQ(game.monst[0].active, 0);
    EXPECT_EQ(blockAt(3, 5), BLOCK_EMPTY);
    tileScan(-1, 1);  // outside: nothing, and no fault
    // Pixel 128 is column 8, past the last column of this map.
    tileScan(8 * 16, 1);
}

}  // namespace
