// A moment of play saved and put back: play that goes on from a put-back moment must be frame
// for frame the play that went on from it the first time, on a level where monsters walk,
// platforms ride, food is eaten and bricks crumble (the level solver stands on this).
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "actors/a_actors.h"
#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "game_support.h"
#include "world/w_world.h"

namespace {

using gametest::key;
using wtest::LevelBytes;

class Snapshot : public gametest::GameRun {
  protected:
    void start(const LevelBytes& lv) {
        lay(1, lv);
        GameRun::start(1, 5);
        while (!(gamestate == GS_LEVEL && levelTime >= OPENING_FRAMES)) G_Frame();
    }
    // The same few seconds of play each time: walk right, jump now and then; the state hash of
    // every frame.
    static std::vector<uint64_t> play(int n) {
        std::vector<uint64_t> hashes;
        for (int i = 0; i < n; ++i) {
            if (i == 0) key(SDL_SCANCODE_RIGHT, true);
            if (i % 40 == 5) key(SDL_SCANCODE_SPACE, true);
            if (i % 40 == 25) key(SDL_SCANCODE_SPACE, false);
            G_Frame();
            hashes.push_back(G_StateHash());
        }
        key(SDL_SCANCODE_RIGHT, false);
        key(SDL_SCANCODE_SPACE, false);
        G_Frame();
        return hashes;
    }
};

LevelBytes busyLevel() {
    LevelBytes lv(80);
    lv.ground(13).at(2, 12, BLOCK_HERO_RIGHT);
    for (int c = 6; c < 60; c += 7) lv.at(c, 12, BLOCK_DRINK);
    lv.at(10, 9, BLOCK_BRICK).at(11, 9, BLOCK_BONUS_DOUGHNUT).at(12, 9, BLOCK_BONUS_SURPRISE);
    lv.at(16, 12, BLOCK_BLOB).at(24, 12, BLOCK_WALKER).at(30, 8, BLOCK_BAT).at(36, 10, BLOCK_PLATFORM);
    lv.at(20, 12, BLOCK_CHECKPOINT).at(70, 12, BLOCK_FINISH);
    return lv;
}

TEST_F(Snapshot, PlayFromAPutBackMomentRepeatsFrameForFrame) {
    start(busyLevel());
    for (int i = 0; i < 30; ++i) G_Frame();
    PlayState moment;
    ASSERT_EQ(G_SavePlay(&moment), 1);
    const std::vector<uint64_t> first = play(400);
    ASSERT_EQ(G_RestorePlay(&moment), 1);
    EXPECT_EQ(play(400), first);
    // the run really went somewhere: things were eaten or walked into
    EXPECT_NE(first.front(), first.back());
}

TEST_F(Snapshot, AMomentWithoutBlocksLeavesTheMapAsItIs) {
    start(busyLevel());
    PlayState withBlocks, without;
    ASSERT_EQ(G_SavePlay(&withBlocks), 1);
    ASSERT_EQ(G_SavePlay(&without, 0), 1);
    EXPECT_TRUE(without.rules.blocks.empty());
    const std::vector<uint64_t> first = play(300);
    // a cell the run changed: food eaten, a brick bumped, a marker taken
    const std::vector<int32_t>& saved = withBlocks.rules.blocks;
    size_t cell = 0;
    while (cell < saved.size() && game.mapData[2 * cell] == saved[cell]) ++cell;
    ASSERT_LT(cell, saved.size());
    const int32_t changed = game.mapData[2 * cell];
    ASSERT_EQ(G_RestorePlay(&without), 1);
    EXPECT_EQ(game.mapData[2 * cell], changed);
    ASSERT_EQ(G_RestorePlay(&withBlocks), 1);
    EXPECT_EQ(game.mapData[2 * cell], saved[cell]);
    EXPECT_EQ(play(300), first);
}

TEST_F(Snapshot, AMomentOfAnotherMapIsRefused) {
    start(busyLevel());
    PlayState moment;
    ASSERT_EQ(G_SavePlay(&moment), 1);
    moment.rules.mapLength += 1;
    moment.rules.blocks.push_back(0);
    const uint64_t before = G_StateHash();
    EXPECT_EQ(G_RestorePlay(&moment), 0);
    EXPECT_EQ(G_StateHash(), before);
}

}  // namespace
