// The boss: its states, the circuit, the chicks it throws, its beak and the ten stomps that
// win the last level.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "test_world_support.h"

namespace {

std::vector<int32_t> sounds;
int32_t heard(int32_t id) {
    sounds.push_back(id);
    return 1;
}

class Boss : public testing::Test {
  protected:
    void SetUp() override {
        soundHooks = SoundHooks{heard, nullptr};
        sounds.clear();
        killMonsters();
        game.energyLeft = ENERGY_FULL;
        game.bossCircleIndex = 0;
        boss_Init();
        M_SeedRandom(11);
        placeFigure(&hero, 2000, 0);
    }
    void TearDown() override { soundHooks = SoundHooks{}; }
    // The hero right on the boss's head, coming down.
    void onHead() {
        placeFigure(&hero, game.bossMonster.x, game.bossMonster.y - 12);
        hero.dy = 8;
    }
    void away() { placeFigure(&hero, game.bossMonster.x + 1000, 0); }
    Figure hero{};
};

TEST_F(Boss, AfterInitItWaitsAtItsStartDoingNothing) {
    EXPECT_EQ(game.boss_state, BOSS_NONE);
    EXPECT_EQ(game.bossMonster.x, 256);
    EXPECT_EQ(game.bossMonster.y, 176);
    EXPECT_EQ(game.bossMonster.dx, 1);
    EXPECT_EQ(game.bossEnergy, 100);
    const uint64_t rng = M_RandomState();
    placeFigure(&hero, 256, 176 - 12);
    hero.dy = 8;
    for (int i = 0; i < 50; ++i) updateBoss(&hero);
    EXPECT_EQ(game.bossMonster.x, 256);
    EXPECT_EQ(game.bossEnergy, 100);
    EXPECT_EQ(M_RandomState(), rng);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(Boss, WaitingItWakesWhenTheHeroComesWithin159) {
    struct Case {
        int32_t hx;
        int32_t state, dx;
    } cases[] = {
        {256 - 159, BOSS_CHASE, -1}, {256 - 160, BOSS_WAITING, -1}, {256 + 159, BOSS_CHASE, 1},
        {256 + 160, BOSS_WAITING, 1}, {256, BOSS_CHASE, 1},  // right over it, it keeps its facing
    };
    for (const Case& c : cases) {
        boss_Init();
        bossSetState(BOSS_WAITING);
        game.bossMonster.tick = 7;
        placeFigure(&hero, c.hx, 0);
        updateBoss(&hero);
        EXPECT_EQ(game.boss_state, c.state) << c.hx;
        EXPECT_EQ(game.bossMonster.dx, c.dx) << c.hx;
        if (c.state == BOSS_CHASE) {
            EXPECT_EQ(game.bossMonster.tick, 0);
        }
    }
}

TEST_F(Boss, TheCircuitRunsThroughItsFourCorners) {
    bossSetState(BOSS_CIRCUIT);
    away();
    for (int i = 0; i < 16; ++i) updateBoss(&hero);
    EXPECT_EQ(game.bossMonster.x, 224);  // left and up together, 2 a tick
    EXPECT_EQ(game.bossMonster.y, 144);
    EXPECT_EQ(game.bossMonster.dx, -1);
    updateBoss(&hero);
    EXPECT_EQ(game.bossMonster.x, 222);  // then left only
    EXPECT_EQ(game.bossMonster.y, 144);
    // the rest of the way to (8, 144), a tick at the corner, and on to (8, 80), (224, 80), ...
    std::vector<int32_t> corners;
    for (int i = 0; i < 1000; ++i) {
        const int32_t before = game.bossCircleIndex;
        away();
        updateBoss(&hero);
        if (game.bossCircleIndex != before) corners.push_back(game.bossCircleIndex);
    }
    EXPECT_EQ(std::vector<int32_t>(corners.begin(), corners.begin() + 5), (std::vector<int32_t>{1, 2, 3, 0, 1}));
    EXPECT_EQ(game.bossMonster.extra, 0);
}

TEST_F(Boss, OnACornerItStandsForATick) {
    bossSetState(BOSS_CIRCUIT);
    game.bossCircleIndex = 2;
    bossSetStartPos(224, 80);
    away();
    updateBoss(&hero);
    EXPECT_EQ(game.bossMonster.x, 224);
    EXPECT_EQ(game.bossMonster.y, 80);
    EXPECT_EQ(game.bossCircleIndex, 3);
    game.bossCircleIndex = 3;
    bossSetStartPos(224, 144);
    updateBoss(&hero);
    EXPECT_EQ(game.bossCircleIndex, 0);  // past the last point, back to the first
}

TEST_F(Boss, ChicksDropFromUnderItsBelly) {
    bossSetState(BOSS_CIRCUIT);
    away();
    int thrown = 0;
    for (int i = 0; i < 3000; ++i) {
        away();
        updateBoss(&hero);
        if (!game.monst[0].active) continue;
        ++thrown;
        EXPECT_EQ(game.monst[0].kind, KIND_CHICK);
        EXPECT_EQ(game.monst[0].x, game.bossMonster.x + 8);  // where the boss is after this tick's flight
        EXPECT_EQ(game.monst[0].y, game.bossMonster.y + 31);
        killMonster(&game.monst[0]);
    }
    // one chance in 64 a tick
    EXPECT_GT(thrown, 3000 / 64 / 2);
    EXPECT_LT(thrown, 3000 / 64 * 2);
}

TEST_F(Boss, TenStompsWinAndTheNinthLeavesTen) {
    bossSetState(BOSS_CIRCUIT);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        game.bossCircleIndex = 0;
        bossSetStartPos(KCirclePoints[0].x, KCirclePoints[0].y);  // on a corner it stays put
        onHead();
        sounds.clear();
        updateBoss(&hero);
        EXPECT_EQ(game.bossEnergy, 100 - 10 * n);
        EXPECT_EQ(game.boss_state, BOSS_CIRCUIT);
        EXPECT_GE(game.bossMonster.extra, 63);
        EXPECT_LE(game.bossMonster.extra, 126);
        EXPECT_EQ(hero.madeIt, n == 10 ? 1 : 0);
        EXPECT_EQ(hero.bounce, 0);  // no bounce off the boss
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SFX_DUVODOESCAPE), 1);
        if (n == 9) {
            EXPECT_EQ(game.bossEnergy, 10);
        }
        // it blinks out of reach until its invulnerability has run out
        const int32_t blink = game.bossMonster.extra;
        for (int i = 0; i < blink; ++i) {
            bossSetStartPos(KCirclePoints[size_t(game.bossCircleIndex)].x, KCirclePoints[size_t(game.bossCircleIndex)].y);
            onHead();
            updateBoss(&hero);
            ASSERT_EQ(game.bossEnergy, 100 - 10 * n) << "stomped while blinking, tick " << i;
        }
        EXPECT_EQ(game.bossMonster.extra, 0);
    }
}

TEST_F(Boss, TheStompBox) {
    struct Case {
        const char* what;
        int32_t hx, hy, hdy;  // relative to the boss, which stands on a corner
        bool stomped;
    } cases[] = {
        {"on its head", 0, -12, 8, true},
        {"16 to the right", 16, -12, 8, true},
        {"17 to the right", 17, -12, 8, false},
        {"a pixel to the left", -1, -12, 8, false},
        {"feet 15 below its top", 0, -15, 1, true},
        {"16 below", 0, -16, 1, false},
        {"8 below", 0, -8, 1, true},
        {"7 below", 0, -7, 1, false},
        {"rising through it", 0, -12, 0, false},
        {"rising fast", 0, -12, -18, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boss_Init();
        bossSetState(BOSS_CIRCUIT);
        game.bossCircleIndex = 1;
        bossSetStartPos(KCirclePoints[1].x, KCirclePoints[1].y);
        placeFigure(&hero, game.bossMonster.x + c.hx, game.bossMonster.y + c.hy);
        hero.dy = c.hdy;
        updateBoss(&hero);
        EXPECT_EQ(game.bossEnergy, c.stomped ? 90 : 100);
    }
}

TEST_F(Boss, TheBeakHitsOnlyAHeroWhoCanBeHurt) {
    struct Case {
        const char* what;
        int32_t hurtTime, dying;
        bool hit;
    } cases[] = {
        {"open to a hit", 0, 0, true},
        {"still blinking", 5, 0, false},
        {"already dying", 0, DEATH_SPIKED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boss_Init();
        bossSetState(BOSS_CHASE);
        bossSetStartPos(100, 100);
        placeFigure(&hero, 120, 125);  // the beak, at the boss's bottom right, is in his box
        hero.hurtTime = c.hurtTime;
        hero.dying = c.dying;
        game.energyLeft = ENERGY_FULL;
        sounds.clear();
        updateBoss(&hero);
        EXPECT_EQ(game.bossMonster.x, 102);  // toward the hero
        EXPECT_EQ(game.bossMonster.dx, 1);
        EXPECT_EQ(game.boss_state, c.hit ? BOSS_CIRCUIT : BOSS_CHASE);
        EXPECT_EQ(game.energyLeft, c.hit ? ENERGY_FULL - DAMAGE_LIGHT : ENERGY_FULL);
        EXPECT_EQ(hero.hurtTime, c.hit ? HURT_TIME : c.hurtTime);
        EXPECT_EQ(sounds, c.hit ? std::vector<int32_t>{SFX_INJURE} : std::vector<int32_t>{});
    }
}

TEST_F(Boss, AChaseOverTheHeroEndsAfterItsTimer) {
    bossSetState(BOSS_CHASE);
    bossSetStartPos(100, 60);
    placeFigure(&hero, 100, 200);
    updateBoss(&hero);
    const int32_t timer = game.bossMonster.tick;
    EXPECT_GE(timer, 14);
    EXPECT_LE(timer, 29);
    EXPECT_EQ(game.bossMonster.x, 100);
    int ticks = 0;
    while (game.boss_state == BOSS_CHASE && ticks < 100) {
        updateBoss(&hero);
        ++ticks;
        EXPECT_EQ(game.bossMonster.x, 100);
        EXPECT_GE(game.bossMonster.y, 60);  // it sinks toward 16 above the hero, never rises here
    }
    EXPECT_EQ(ticks, timer);
    EXPECT_EQ(game.boss_state, BOSS_CIRCUIT);
}

TEST_F(Boss, ADiveFromTheCircuitTurnsIntoAChase) {
    // Close to the hero and not blinking, it dives now and then; the circuit's tick still runs,
    // so its chick timer takes the dive's 1 down to 0 and the chase runs as from waiting.
    bossSetState(BOSS_CIRCUIT);
    bossSetStartPos(120, 100);
    game.bossCircleIndex = 0;
    int i = 0;
    for (; i < 200 && game.boss_state == BOSS_CIRCUIT; ++i) {
        placeFigure(&hero, game.bossMonster.x + 20, game.bossMonster.y + 20);
        game.bossMonster.tick = 5;
        updateBoss(&hero);
    }
    ASSERT_EQ(game.boss_state, BOSS_CHASE);
    EXPECT_EQ(game.bossMonster.tick, 0);
    // blinking, it never dives
    boss_Init();
    bossSetState(BOSS_CIRCUIT);
    bossSetStartPos(120, 100);
    for (i = 0; i < 50; ++i) {
        game.bossMonster.extra = 100;
        placeFigure(&hero, game.bossMonster.x + 20, game.bossMonster.y + 20);
        updateBoss(&hero);
        ASSERT_EQ(game.boss_state, BOSS_CIRCUIT);
    }
}

TEST_F(Boss, EveryBigChickenDrawnMovesThePictureCounterOn) {
    game.bossMonster.pose = 14;
    advanceBossPose();
    EXPECT_EQ(game.bossMonster.pose, 14);  // no boss, no big Duvodo
    bossSetState(BOSS_CIRCUIT);
    setMonster(&game.monst[3], 0, 0, KIND_DUVODO);
    game.monst[3].pose = 2;
    setMonster(&game.monst[5], 0, 0, KIND_DUVODO);  // small: drawn as a block
    setMonster(&game.monst[9], 0, 0, KIND_DUVODO);
    game.monst[9].pose = 1;
    EXPECT_EQ(bossPoseDraws(), 3);
    advanceBossPose();
    EXPECT_EQ(game.bossMonster.pose, 1);
}

}  // namespace
