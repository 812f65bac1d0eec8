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
        while (!(game.gamestate == GS_LEVEL && game.levelTime >= OPENING_FRAMES)) G_Frame();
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

// Walkers, a bat, a lift, food, bricks and bonus blocks, a checkpoint, and a pool with a swimmer
// that the hero wades through, holding his breath.
LevelBytes busyLevel() {
    LevelBytes lv(80);
    lv.ground(13).at(2, 12, BLOCK_HERO_RIGHT);
    for (int c = 6; c < 60; c += 7) lv.at(c, 12, BLOCK_DRINK);
    lv.at(10, 9, BLOCK_BRICK).at(11, 9, BLOCK_BONUS_DOUGHNUT).at(12, 9, BLOCK_BONUS_SURPRISE);
    lv.at(16, 12, BLOCK_BLOB).at(24, 12, BLOCK_WALKER).at(30, 8, BLOCK_BAT).at(44, 10, BLOCK_PLATFORM);
    lv.at(20, 12, BLOCK_CHECKPOINT).at(70, 12, BLOCK_FINISH);
    for (int c = 33; c <= 39; ++c) lv.at(c, 10, BLOCK_WATER_SURFACE + (c & 1)).at(c, 11, BLOCK_WATER).at(c, 12, BLOCK_WATER);
    lv.at(36, 11, BLOCK_SWIMMER);
    return lv;
}

// A snapshot is a copy of the game state. The moments taken here have no key down, so the
// devices hold the same whenever play goes on from them.
struct Moment {
    GameState state = game;
    void putBack() const { game = state; }
};

TEST_F(Snapshot, PlayFromAPutBackMomentRepeatsFrameForFrame) {
    start(busyLevel());
    for (int i = 0; i < 30; ++i) G_Frame();
    const Moment moment;
    const std::vector<uint64_t> first = play(400);
    moment.putBack();
    EXPECT_EQ(play(400), first);
    // the run really went somewhere: things were eaten or walked into, and into the water
    EXPECT_NE(first.front(), first.back());
    EXPECT_LT(game.airLeft, AIR_FULL) << "the hero held his breath on the way";
}

// The level solver keeps the map's blocks apart and copies the fixed-size record alone.
TEST_F(Snapshot, TheRecordAloneLeavesTheMapAsItIs) {
    start(busyLevel());
    const Moment moment;
    const std::vector<uint64_t> first = play(300);
    // a cell the run changed: food eaten, a brick bumped, a marker taken
    const std::vector<int32_t>& saved = moment.state.mapData;
    size_t cell = 0;
    while (cell < saved.size() && game.mapData[cell] == saved[cell]) cell += 2;
    ASSERT_LT(cell, saved.size());
    const int32_t changed = game.mapData[cell];
    static_cast<GameRecord&>(game) = moment.state;
    EXPECT_EQ(game.mapData[cell], changed);
    moment.putBack();
    EXPECT_EQ(game.mapData[cell], saved[cell]);
    EXPECT_EQ(play(300), first);
}

// The state hash covers the game state byte for byte: a change anywhere in it, or in the map's
// blocks, changes the hash, but for the three fields the machine decides rather than play.
TEST_F(Snapshot, EveryByteOfTheStateCountsInTheHash) {
    start(busyLevel());
    for (int i = 0; i < 200; ++i) G_Frame();
    const uint64_t before = G_StateHash();
    auto* bytes = reinterpret_cast<uint8_t*>(static_cast<GameRecord*>(&game));
    const auto within = [&](const void* field, size_t size, size_t at) {
        const size_t from = size_t(static_cast<const uint8_t*>(field) - bytes);
        return at >= from && at < from + size;
    };
    std::vector<size_t> wrong;  // bytes that count though the machine decides them, or do not though play does
    for (size_t at = 0; at < sizeof(GameRecord); ++at) {
        const bool machine = within(&game.player.fallChannel, sizeof(int32_t), at) ||
                             within(&game.savedTempo, sizeof(int32_t), at) || within(&game.notice, sizeof(Notice), at);
        bytes[at] ^= 0x5a;
        const bool counted = G_StateHash() != before;
        bytes[at] ^= 0x5a;
        if (counted == machine) wrong.push_back(at);
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " bytes of the game state, the first at " << (wrong.empty() ? 0 : wrong[0]);
    game.mapData[2 * (40 * MAP_ROWS + 3)] ^= 1;
    EXPECT_NE(G_StateHash(), before) << "a block of the map";
    game.mapData[2 * (40 * MAP_ROWS + 3)] ^= 1;
    EXPECT_EQ(G_StateHash(), before);
}

}  // namespace
