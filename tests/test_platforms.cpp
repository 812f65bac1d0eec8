// Moving platforms on small maps: where they turn, which hero they carry and whom they crush.
#include <gtest/gtest.h>

#include <vector>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "test_world_support.h"

namespace {

// Collects every sound id passed to the hook, in order; it is cleared in SetUp and before each
// crush case.
std::vector<int32_t> sounds;
// Records the id and returns 2 to the caller of the hook.
int32_t heard(int32_t id) {
    sounds.push_back(id);
    return 2;
}

class Platforms : public wtest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        // The game's sound hooks are pointed at heard so tests can compare what played. TearDown
        // puts back empty hooks.
        soundHooks = SoundHooks{heard, nullptr};
        sounds.clear();
        game.messageString[0] = 0;
        // At x 2000 the hero is far from the platforms these tests add at x 64 to 200, unless a
        // case places him.
        placeFigure(&hero, 2000, 0);
    }
    void TearDown() override {
        soundHooks = SoundHooks{};
        World::TearDown();
    }
    // Zeroes game.step and drops any platforms the loaded level made, so each case holds only the
    // platforms add creates.
    void load(const wtest::LevelBytes& lv) {
        loadLevel(dir.level("platforms", lv.file()).c_str());
        game.step = 0;
        game.pcount = 0;
    }
    // addPlatform appends at pcount - 1. The direction is set afterwards; a positive dy moves the
    // platform down, as y grows downward.
    Platform* add(int32_t x, int32_t y, int32_t dy) {
        addPlatform(x, y);
        Platform* p = &game.platforms[size_t(game.pcount - 1)];
        p->dy = dy;
        return p;
    }
    Figure hero{};
};

// Rows are 16 pixels and the platform is 16 tall, so a block on row 10 (top at 160) turns it at y
// 144. A block on row 2 (bottom at 47) turns it at 48, and an open column turns it at rows 14
// (224) and 0.
TEST_F(Platforms, TheyTurnOnRowBoundariesAtObstaclesAndTheEnds) {
    struct Case {
        const char* what;
        int row;          // a block in the platform's column (4), -1 for none
        int32_t block;
        int32_t y, dy;
        std::vector<int32_t> turns;  // the y of each reversal, in order
    } cases[] = {
        {"open column: rows 0 and 14", -1, 0, 100, 1, {224, 0, 224}},
        {"solid block below", 10, BLOCK_PLAIN, 100, 1, {144, 0, 144}},
        {"solid block above", 2, BLOCK_PLAIN, 100, -1, {48, 224, 48}},
        {"spikes reverse it", 10, BLOCK_TRAP, 100, 1, {144, 0, 144}},
        {"a ladder reverses it", 10, BLOCK_LADDER, 100, 1, {144, 0, 144}},
        {"the flashing exit block reverses it", 10, BLOCK_EXIT_FLASHING, 100, 1, {144, 0, 144}},
        {"water does not", 10, BLOCK_WATER, 100, 1, {224, 0, 224}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(wtest::LevelBytes(10));
        // Column 4 is the platform's column, as x 64 divided by 16.
        if (c.row >= 0) setBlock(4, c.row, c.block);
        Platform* p = add(64, c.y, c.dy);
        std::vector<int32_t> turns;
        // From y 100, an open column needs 124 + 224 + 224 = 572 ticks for three turns, well
        // inside the 1000-tick bound. The loop stops as soon as enough turns are seen.
        for (int i = 0; i < 1000 && turns.size() < c.turns.size(); ++i) {
            const int32_t dy = p->dy;
            updatePlatforms(&hero);
            // A turn is logged as the y left after the update in which dy changed sign.
            if (p->dy != dy) turns.push_back(p->y);
        }
        EXPECT_EQ(turns, c.turns);
    }
}

TEST_F(Platforms, AtAnObstacleItRestsOnTheBlockForOneTick) {
    load(wtest::LevelBytes(10).ground(10));
    // From 142 it moves to 143, then to 144, where its bottom meets the ground's top at 160. The
    // next tick already moves it up, so it never enters the block.
    Platform* p = add(64, 142, 1);
    std::vector<int32_t> ys;
    for (int i = 0; i < 4; ++i) {
        updatePlatforms(&hero);
        ys.push_back(p->y);
    }
    EXPECT_EQ(ys, (std::vector<int32_t>{143, 144, 143, 142}));
}

TEST_F(Platforms, AFallingHeroIsCaughtWithinOneFramesFall) {
    struct Case {
        const char* what;
        int32_t hx, hy, vy;  // the platform's top is 97 after its move; it stands for hy = 81
        bool caught;
    } cases[] = {
        {"on top", 64, 81, 8, true},
        {"dy 8: two pixels above", 64, 79, 8, true},
        {"dy 8: two pixels into it", 64, 83, 8, true},
        {"dy 8: three above", 64, 78, 8, false},
        {"dy 8: three into it", 64, 84, 8, false},
        {"slow fall must meet it exactly", 64, 81, 3, true},
        {"slow fall a pixel off", 64, 82, 3, false},
        {"fast fall", 64, 78, 12, true},
        {"resting speed 0", 64, 81, 0, false},
        {"rising through it", 64, 81, -4, false},
        {"12 to the right", 76, 81, 8, true},
        {"13 to the right", 77, 81, 8, false},
        {"11 to the left", 53, 81, 8, true},
        {"12 to the left", 52, 81, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(wtest::LevelBytes(10));
        // Added at 96 moving down, the platform is at 97 once updatePlatforms has moved it.
        add(64, 96, 1);
        placeFigure(&hero, c.hx, c.hy);
        // For dy 8 the catch window is hy 79 to 83. A fall of 3 must land exactly on 81, and
        // horizontally hx 53 to 76 is caught.
        hero.dy = c.vy;
        updatePlatforms(&hero);
        // 0 is the index of the one platform; -1 means none.
        EXPECT_EQ(hero.platform, c.caught ? 0 : -1);
    }
}

TEST_F(Platforms, OnlyAHeroWhoCanRideIsCarried) {
    const struct {
        int32_t active, dying, mode;
        bool caught;
    } cases[] = {
        {1, 0, MODE_NORMAL, true},   {0, 0, MODE_NORMAL, false}, {1, DEATH_RISING, MODE_NORMAL, false},
        {1, 0, MODE_TOILET, false}, {1, 0, MODE_BELLY, true},
    };
    for (const auto& c : cases) {
        load(wtest::LevelBytes(10));
        add(64, 96, 1);
        placeFigure(&hero, 64, 81);
        hero.dy = 8;
        // An inactive hero, a dying one or one in MODE_TOILET is not caught; MODE_BELLY is.
        hero.active = c.active;
        hero.dying = c.dying;
        hero.mode = c.mode;
        updatePlatforms(&hero);
        EXPECT_EQ(hero.platform, c.caught ? 0 : -1) << c.active << c.dying << c.mode;
    }
}

TEST_F(Platforms, TheLastPlatformUnderTheHeroWinsAndNoneMeansMinusOne) {
    load(wtest::LevelBytes(10));
    add(64, 96, 1);
    add(70, 96, 1);
    add(200, 96, 1);
    // At x 66 the hero is within reach of both platform 0 (x 64) and platform 1 (x 70), and
    // platform 1, the later one, is the one set.
    placeFigure(&hero, 66, 81);
    hero.dy = 8;
    updatePlatforms(&hero);
    EXPECT_EQ(hero.platform, 1);

    // With no platforms left, a stale index in hero.platform is cleared to -1.
    game.pcount = 0;
    hero.platform = 1;
    updatePlatforms(&hero);
    EXPECT_EQ(hero.platform, -1);
}

// The floor on row 11 has its top at 176, so a hero at hy 160 stands on it. A platform from 143
// moving down reaches 144, its bottom touching his head at 160, and he is crushed; at hy 161 a
// pixel stays free and he is not.
TEST_F(Platforms, ComingDownOntoAHeroOnTheFloorCrushesHim) {
    struct Case {
        const char* what;
        int32_t y, dy;      // the platform before its move
        int32_t hy, vy;     // the hero
        int32_t floor;      // the block on row 11 of the platform's column, under the hero
        bool crushed;
    } cases[] = {
        {"on the floor", 143, 1, 160, 8, BLOCK_PLAIN, true},
        {"a pixel under its top", 143, 1, 145, 0, BLOCK_PLAIN, true},
        {"flush under it", 143, 1, 161, 0, BLOCK_PLAIN, false},
        {"nothing under him", 143, 1, 160, 8, BLOCK_EMPTY, false},
        {"between rows", 140, 1, 157, 0, BLOCK_PLAIN, false},
        {"the platform going up", 145, -1, 160, 0, BLOCK_PLAIN, false},
        {"a rising hero under a rising platform", 145, -1, 150, -10, BLOCK_PLAIN, false},
        {"spikes under him", 143, 1, 160, 8, BLOCK_TRAP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(wtest::LevelBytes(10));
        setBlock(4, 11, c.floor);
        add(64, c.y, c.dy);
        placeFigure(&hero, 64, c.hy);
        hero.dy = c.vy;
        // Clears the sound record so only this update's sounds are compared.
        sounds.clear();
        updatePlatforms(&hero);
        EXPECT_EQ(hero.dying, c.crushed ? DEATH_SQUEEZED : DEATH_NONE);
        // A crush plays SFX_SQUEEZED exactly once; no crush plays nothing.
        EXPECT_EQ(sounds, c.crushed ? std::vector<int32_t>{SFX_SQUEEZED} : std::vector<int32_t>{});
        EXPECT_EQ(hero.platform, -1);
    }
}

}  // namespace
