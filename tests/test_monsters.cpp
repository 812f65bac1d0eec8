// Monsters on small maps: each kind's movement, stomps and hurts with their boxes, the timers
// and the removal rules.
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
    return 5;  // the channel the mixer gave it
}

class Monsters : public wtest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        soundHooks = SoundHooks{heard, nullptr};
        sounds.clear();
        game.monst = {};
        game.score = 0;
        game.energyLeft = ENERGY_FULL;
        game.drawBackground = 1;
        M_SeedRandom(7);
        placeFigure(&hero, -4000, 0);  // out of every monster's reach, far behind a chicken
    }
    void TearDown() override {
        soundHooks = SoundHooks{};
        World::TearDown();
    }
    void load(const wtest::LevelBytes& lv) {
        loadLevel(dir.level("monsters", lv.file()).c_str());
        game.step = 0;
        killMonsters();
    }
    MonsterRec* spawn(int32_t x, int32_t y, int32_t kind) {
        setMonster(&game.monst[0], x, y, kind);
        return &game.monst[0];
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) updateMonsters(&hero);
    }
    Figure hero{};
};

// 20 columns, ground on row 10: a monster standing on it has y = 144.
wtest::LevelBytes meadow(int columns = 20) {
    wtest::LevelBytes lv(columns);
    lv.ground(10);
    return lv;
}

TEST_F(Monsters, WalkersTurnAtWallsLedgesAndTheMapsEnds) {
    struct Case {
        const char* what;
        int32_t kind, x, y, dx;
        int wallColumn;    // a block on row 9 there, -1 for none
        int holeFrom, holeTo;  // ground taken out of row 10 over these columns
        int32_t x1, dx1;   // after one tick
    } cases[] = {
        {"blob walks", KIND_BLOB, 65, 144, -1, -1, -1, -1, 64, -1},
        {"blob meets a wall", KIND_BLOB, 64, 144, -1, 3, -1, -1, 64, 1},
        {"wall to the right", KIND_BLOB, 64, 144, 1, 5, -1, -1, 64, -1},
        {"blob at a ledge", KIND_BLOB, 64, 144, -1, -1, 0, 3, 64, 1},
        {"ledge to the right", KIND_BLOB, 64, 144, 1, -1, 5, 19, 64, -1},
        {"ledges are seen only on block edges", KIND_BLOB, 65, 144, -1, -1, 0, 3, 64, -1},
        {"left end of the map", KIND_BLOB, 0, 144, -1, -1, -1, -1, 0, 1},
        {"right end of the map", KIND_BLOB, 304, 144, 1, -1, -1, -1, 304, -1},
        {"walker at a ledge", KIND_WALKER, 64, 144, -1, -1, 0, 3, 64, 1},
        {"armoured walker at a ledge", KIND_ARMOURED, 64, 144, -2, -1, 0, 3, 64, 2},
        {"armoured walker at a wall", KIND_ARMOURED, 65, 144, -2, 3, -1, -1, 65, 2},
        {"bat flies over a ledge", KIND_BAT, 64, 96, -1, -1, 0, 19, 63, -1},
        {"bat meets a wall", KIND_BAT, 64, 144, -1, 3, -1, -1, 64, 1},
        {"chick walks off a ledge", KIND_CHICK, 64, 144, -1, -1, 0, 3, 63, -1},
        {"swimmer meets a wall", KIND_SWIMMER, 64, 144, -1, 3, -1, -1, 64, 1},
        {"rows are tested only on the row", KIND_BAT, 64, 150, -1, 3, -1, -1, 64, -1},
        {"Duvodo ignores walls", KIND_DUVODO, 64, 144, -2, 3, -1, -1, 62, -2},
        {"Duvodo turns at a ledge", KIND_DUVODO, 64, 144, -2, -1, 0, 3, 64, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wtest::LevelBytes lv = meadow();
        if (c.wallColumn >= 0) lv.at(c.wallColumn, 9, BLOCK_PLAIN);
        for (int col = c.holeFrom; col >= 0 && col <= c.holeTo; ++col) lv.at(col, 10, 0);
        load(lv);
        game.endx = 100000;  // Duvodo stands once past the level's end
        MonsterRec* m = spawn(c.x, c.y, c.kind);
        m->dx = c.dx;
        m->aux = 1000;  // a chick makes no decision in this tick
        ticks(1);
        EXPECT_EQ(m->x, c.x1);
        EXPECT_EQ(m->dx, c.dx1);
    }
}

// A kind number without a row in the kind table gets the row of no kind: it walks, turning at
// walls and ledges, floats, cannot be stomped and bites lightly. The lookup must not read past
// the table either way.
TEST_F(Monsters, AKindNumberWithoutARowActsAsNoKind) {
    for (const int32_t kind : {int32_t(KIND_NONE), int32_t(KIND_COUNT), -1, 1000}) {
        SCOPED_TRACE(kind);
        wtest::LevelBytes lv = meadow();
        for (int col = 0; col <= 3; ++col) lv.at(col, 10, 0);
        load(lv);
        MonsterRec* m = spawn(64, 144, kind);
        EXPECT_EQ(m->stompable, 0);
        ticks(1);
        EXPECT_EQ(m->x, 64);  // turned at the ledge
        EXPECT_EQ(m->dx, 1);
        MonsterRec* floater = &game.monst[1];
        setMonster(floater, 160, 100, kind);
        ticks(1);
        EXPECT_EQ(floater->y, 100);
        placeFigure(&hero, m->x, m->y);
        game.energyLeft = ENERGY_FULL;
        ticks(1);
        EXPECT_EQ(game.energyLeft, ENERGY_FULL - DAMAGE_LIGHT);
        placeFigure(&hero, -4000, 0);
    }
}

TEST_F(Monsters, AChickFallsOffALedgeFasterAndFaster) {
    wtest::LevelBytes lv = meadow();
    for (int col = 0; col <= 3; ++col) lv.at(col, 10, 0);
    load(lv);
    MonsterRec* m = spawn(50, 144, KIND_CHICK);
    m->aux = 1000;
    m->fall = 3;  // as it is after standing on the ground
    std::vector<int32_t> drops;
    int32_t y = m->y;
    for (int i = 0; i < 9; ++i) {
        ticks(1);
        drops.push_back(m->y - y);
        y = m->y;
    }
    // one more tick on the ground, then over the edge at x = 48
    EXPECT_EQ(drops, (std::vector<int32_t>{0, 1, 1, 1, 2, 2, 2, 3, 3}));
    EXPECT_EQ(m->x, 48);  // off the row, it stops walking
}

TEST_F(Monsters, OnlyTheArmouredWalkerStridesOverAOneBlockHole) {
    struct Case {
        const char* what;
        int32_t kind, x, dx;
        int holeTo;  // the hole runs from column 5 to here
        bool falls;
    } cases[] = {
        {"armoured walker, one block", KIND_ARMOURED, 86, -2, 5, false},
        {"armoured walker going right", KIND_ARMOURED, 74, 2, 5, false},
        {"armoured walker, two blocks", KIND_ARMOURED, 102, -2, 6, true},
        {"blob, one block", KIND_BLOB, 83, -1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wtest::LevelBytes lv = meadow();
        for (int col = 5; col <= c.holeTo; ++col) lv.at(col, 10, 0);
        load(lv);
        MonsterRec* m = spawn(c.x, 144, c.kind);
        m->dx = c.dx;
        ticks(24);
        EXPECT_EQ(m->y != 144, c.falls);
        if (!c.falls) {
            EXPECT_EQ(m->x, c.x + 24 * c.dx);
        }
    }
}

TEST_F(Monsters, FallingLandsOnTheTopOfTheRow) {
    load(meadow());
    MonsterRec* m = spawn(64, 100, KIND_BLOB);
    ticks(40);
    EXPECT_EQ(m->y, 144);
    EXPECT_EQ(m->fall, 3);
}

TEST_F(Monsters, StompsAndHurtsByTheirBoxes) {
    struct Case {
        const char* what;
        int32_t kind;
        int32_t hx, hy, hdy;  // the hero relative to the monster after its move, and his speed
        int32_t hurtTime, powerTime, energy, score, extra;
        // expected
        bool bounce;
        int32_t energyAfter, scoreAfter, hurtAfter, kindAfter;
        bool activeAfter;
        std::vector<int32_t> sfx;
    } cases[] = {
        {"blob stomped", KIND_BLOB, 0, -8, 8, 0, 0, ENERGY_FULL, 0, 0, true, ENERGY_FULL, 20, 0, KIND_BLOB, true, {SFX_GLUTTOKILLS}},
        {"dy 7 hurts", KIND_BLOB, 0, -8, 7, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL - DAMAGE_LIGHT, 0, HURT_TIME, KIND_BLOB, true, {SFX_INJURE}},
        {"hurt time blocks a hurt", KIND_BLOB, 0, -8, 7, 40, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL, 0, 40, KIND_BLOB, true, {}},
        {"hurt time lets a stomp through", KIND_BLOB, 0, -8, 8, 40, 0, ENERGY_FULL, 0, 0, true, ENERGY_FULL, 20, 40, KIND_BLOB, true, {SFX_GLUTTOKILLS}},
        {"power-up protects", KIND_BLOB, 0, 0, 0, 0, 9, ENERGY_FULL, 0, 0, false, ENERGY_FULL, 0, 0, KIND_BLOB, true, {}},
        {"score stops at 99999", KIND_BLOB, 0, -8, 8, 0, 0, ENERGY_FULL, 99990, 0, true, ENERGY_FULL, 99999, 0, KIND_BLOB, true, {SFX_GLUTTOKILLS}},
        {"score at 99999 stays", KIND_BLOB, 0, -8, 8, 0, 0, ENERGY_FULL, 99999, 0, true, ENERGY_FULL, 99999, 0, KIND_BLOB, true, {SFX_GLUTTOKILLS}},
        {"bat falls when stomped", KIND_BAT, 3, -15, 12, 0, 0, ENERGY_FULL, 0, 0, true, ENERGY_FULL, 20, 0, KIND_FALLING_BAT, true, {SFX_GLUTTOKILLS}},
        {"bat bites hard", KIND_BAT, 13, 10, 0, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL - DAMAGE_HEAVY, 0, HURT_TIME, KIND_BAT, true, {SFX_INJURE}},
        {"armoured walker's first stomp pays", KIND_ARMOURED, 16, -1, 8, 0, 0, ENERGY_FULL, 0, 0, true, ENERGY_FULL, 20, 0, KIND_ARMOURED, true, {SFX_GLUTTOKILLS}},
        {"its second does not", KIND_ARMOURED, -15, -1, 8, 0, 0, ENERGY_FULL, 0, 1, true, ENERGY_FULL, 0, 0, KIND_ARMOURED, true, {SFX_GLUTTOKILLS}},
        {"armoured walker bites hard", KIND_ARMOURED, -12, -9, 0, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL - DAMAGE_HEAVY, 0, HURT_TIME, KIND_ARMOURED, true, {SFX_INJURE}},
        {"chick stomped is gone, no points", KIND_CHICK, 0, -8, 8, 0, 0, ENERGY_FULL, 0, 0, true, ENERGY_FULL, 0, 0, KIND_CHICK, false, {SFX_GLUTTOKILLS}},
        {"walker cannot be stomped", KIND_WALKER, 0, -8, 8, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL - DAMAGE_LIGHT, 0, HURT_TIME, KIND_WALKER, true, {SFX_INJURE}},
        {"last energy: killed by an enemy", KIND_BLOB, 0, 0, 0, 0, 0, DAMAGE_LIGHT, 0, 0, false, 0, 0, HURT_TIME, KIND_BLOB, true, {SFX_KILLEDBYENEMY}},
        {"one point more survives", KIND_BLOB, 0, 0, 0, 0, 0, DAMAGE_LIGHT + 1, 0, 0, false, 1, 0, HURT_TIME, KIND_BLOB, true, {SFX_INJURE}},
        // the edges of the boxes
        {"stomp box left edge", KIND_BLOB, -15, -15, 8, 0, 0, ENERGY_FULL, 0, 0, true, ENERGY_FULL, 20, 0, KIND_BLOB, true, {SFX_GLUTTOKILLS}},
        {"past the stomp box", KIND_BLOB, -16, -8, 8, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL, 0, 0, KIND_BLOB, true, {}},
        {"level with it is a hurt", KIND_BLOB, 0, 0, 8, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL - DAMAGE_LIGHT, 0, HURT_TIME, KIND_BLOB, true, {SFX_INJURE}},
        {"hurt box right edge", KIND_BLOB, 13, 10, 0, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL - DAMAGE_LIGHT, 0, HURT_TIME, KIND_BLOB, true, {SFX_INJURE}},
        {"past the hurt box to the right", KIND_BLOB, 14, 0, 0, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL, 0, 0, KIND_BLOB, true, {}},
        {"past the hurt box below", KIND_BLOB, 0, 11, 0, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL, 0, 0, KIND_BLOB, true, {}},
        {"past the hurt box above", KIND_BLOB, 0, -10, 0, 0, 0, ENERGY_FULL, 0, 0, false, ENERGY_FULL, 0, 0, KIND_BLOB, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(meadow());
        sounds.clear();
        const int32_t y = c.kind == KIND_BAT ? 96 : 144;
        MonsterRec* m = spawn(81, y, c.kind);  // it moves to 80, 79 for the armoured walker
        if (c.kind == KIND_ARMOURED) m->extra = c.extra;  // stomps taken so far
        const int32_t mx = c.kind == KIND_ARMOURED ? 79 : 80;
        placeFigure(&hero, mx + c.hx, y + c.hy);
        hero.dy = c.hdy;
        hero.hurtTime = c.hurtTime;
        hero.powerTime = c.powerTime;
        game.energyLeft = c.energy;
        game.score = c.score;
        ticks(1);
        EXPECT_EQ(hero.bounce, c.bounce ? 1 : 0);
        EXPECT_EQ(game.energyLeft, c.energyAfter);
        EXPECT_EQ(game.score, c.scoreAfter);
        EXPECT_EQ(hero.hurtTime, c.hurtAfter);
        EXPECT_EQ(m->kind, c.kindAfter);
        EXPECT_EQ(m->active != 0, c.activeAfter);
        EXPECT_EQ(sounds, c.sfx);
        if (c.energyAfter == 0) {
            EXPECT_EQ(hero.fallChannel, 5);
        }
        if (c.bounce && c.kind != KIND_CHICK) {
            EXPECT_EQ(m->dx, 0);
        }
    }
}

TEST_F(Monsters, NoContactWithAnAbsentHeroOrAStandingMonster) {
    struct Case {
        const char* what;
        int32_t active, dying, mode, dx, kind;
        bool hurt;
    } cases[] = {
        {"touching", 1, 0, MODE_NORMAL, -1, KIND_BAT, true},
        {"inactive hero", 0, 0, MODE_NORMAL, -1, KIND_BAT, false},
        {"dying hero", 1, DEATH_SPIKED, MODE_NORMAL, -1, KIND_BAT, false},
        {"hero on the toilet", 1, 0, MODE_TOILET, -1, KIND_BAT, false},
        {"belly sequence still counts", 1, 0, MODE_BELLY, -1, KIND_BAT, true},
        {"standing monster", 1, 0, MODE_NORMAL, 0, KIND_BAT, false},
        {"a popper hurts standing", 1, 0, MODE_NORMAL, 0, KIND_POPPER, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(meadow());
        MonsterRec* m = spawn(80, 144, c.kind);
        m->dx = c.dx;
        placeFigure(&hero, 80, 144);
        hero.active = c.active;
        hero.dying = c.dying;
        hero.mode = c.mode;
        game.energyLeft = ENERGY_FULL;
        ticks(1);
        EXPECT_EQ(game.energyLeft < ENERGY_FULL, c.hurt);
    }
}

TEST_F(Monsters, TimersEndStompedThingsAndRaiseTheArmouredWalker) {
    load(meadow());
    // a flat blob lasts 120 ticks after the stomp
    MonsterRec* blob = &game.monst[0];
    setMonster(blob, 80, 144, KIND_BLOB);
    blob->dx = 0;
    for (int i = 1; i < 120; ++i) updateMonster(blob, &hero);
    EXPECT_EQ(blob->active, 1);
    updateMonster(blob, &hero);
    EXPECT_EQ(blob->active, 0);
    // a walking blob is not timed out
    setMonster(blob, 80, 144, KIND_BLOB);
    for (int i = 0; i < 130; ++i) updateMonster(blob, &hero);
    EXPECT_EQ(blob->active, 1);

    // a falling bat shows for 12 ticks
    MonsterRec* bat = &game.monst[1];
    setMonster(bat, 80, 96, KIND_FALLING_BAT);
    bat->dx = 0;
    for (int i = 1; i < 12; ++i) updateMonster(bat, &hero);
    EXPECT_EQ(bat->active, 1);
    updateMonster(bat, &hero);
    EXPECT_EQ(bat->active, 0);

    // an armoured walker stomped while going left gets up after 226 ticks going right
    MonsterRec* arm = &game.monst[2];
    setMonster(arm, 160, 144, KIND_ARMOURED);
    arm->aux = -2;
    arm->dx = 0;
    arm->tick = 0;
    for (int i = 1; i < 226; ++i) updateMonster(arm, &hero);
    EXPECT_EQ(arm->dx, 0);
    updateMonster(arm, &hero);
    EXPECT_EQ(arm->dx, 2);
    EXPECT_EQ(arm->x, 160);
}

TEST_F(Monsters, LeftFarBehindOrFallenOutIsRemoved) {
    struct Case {
        int32_t x, y, step;
        bool stays;
    } cases[] = {
        {100, 96, 349, true},   // x + 250 = step: still kept (the bat moves to 99 first)
        {100, 96, 350, false},
        {100, 248, 0, true},
        {100, 249, 0, false},
    };
    for (const Case& c : cases) {
        load(meadow(40));
        MonsterRec* m = spawn(c.x, c.y, KIND_BAT);
        game.step = c.step;
        ticks(1);
        EXPECT_EQ(m->active != 0, c.stays) << c.x << "," << c.y << " step " << c.step;
    }
}

TEST_F(Monsters, ThePopperHidesThenJumpsInAnEightyTickCycle) {
    load(meadow());
    MonsterRec* m = spawn(80, 144, KIND_POPPER);
    EXPECT_EQ(m->tick, -1);
    struct Expect {
        int tick;  // updates so far
        int32_t y, pose;
    } expect[] = {
        {1, 144, 0},  {2, 144, 1},       {4, 144, 1},  {5, 144 + 6 - sinusWave[9], 2},
        {32, 144 - 42, 2},  // the top of the jump
        {60, 144 + 6 - sinusWave[119], 2}, {61, 144, 1}, {63, 144, 0}, {64, 144, 0}, {79, 144, 0},
        {80, 144, 0},  // the cycle is over: tick back to 0
        {81, 144, 0}, {82, 144, 1},
    };
    int done = 0;
    for (const Expect& e : expect) {
        ticks(e.tick - done);
        done = e.tick;
        EXPECT_EQ(m->y, e.y) << "after " << e.tick;
        EXPECT_EQ(m->pose, e.pose) << "after " << e.tick;
        if (e.tick == 80) {
            EXPECT_EQ(m->tick, 0);
        }
    }
    EXPECT_EQ(m->x, 80);

    // it faces the hero: -1 when he is to its right
    const struct {
        int32_t hx, aux;
    } facing[] = {{81, -1}, {79, 1}, {80, 0}};
    for (const auto& f : facing) {
        placeFigure(&hero, f.hx, 0);
        ticks(1);
        EXPECT_EQ(m->aux, f.aux);
    }
}

TEST_F(Monsters, TheBobberAndTheSwimmerFollowTheWave) {
    load(meadow());
    MonsterRec* bobber = &game.monst[0];
    MonsterRec* swimmer = &game.monst[1];
    setMonster(bobber, 80, 144, KIND_BOBBER);
    setMonster(swimmer, 300, 96, KIND_SWIMMER);
    int32_t swum = 0;
    for (int32_t t = 1; t <= 140; ++t) {
        ticks(1);
        ASSERT_EQ(bobber->y, 144 - (sinusWave[size_t(t & 127)] >> 2)) << t;
        const int32_t speed = sinusWave[size_t(t & 127)] >= 32 ? 2 : 1;
        ASSERT_EQ(swimmer->dx, -speed) << t;
        swum += speed;
    }
    EXPECT_EQ(bobber->homeY, 144);
    EXPECT_LT(bobber->x, 80);  // its walls and ledges are tested on its base line, not where it bobs
    EXPECT_EQ(swimmer->x, 300 - swum);  // 1 at first, then each tick at the speed the one before set
}

TEST_F(Monsters, ChickensWaitThenRunFromTheHero) {
    struct Case {
        const char* what;
        int32_t hx;   // chicken at 200
        int ticks;    // updates, each followed by the shown frame's decisions
        int32_t aux, dx;
        int escapes;  // sound 14 heard
    } cases[] = {
        {"hero far to the left", 87, 200, CHICKEN_IDLE, 0, 0},
        {"within 112: alerted", 88, 1, CHICKEN_ALERTED, 0, 0},
        {"alerted for 85 ticks, then off", 88, 86, CHICKEN_FLEEING, 3, 1},
        {"still alerted after 85", 88, 85, CHICKEN_ALERTED, 0, 0},
        {"within 48: off at once", 152, 1, CHICKEN_FLEEING, 3, 1},
        {"hero anywhere to its right", 400, 1, CHICKEN_FLEEING, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(meadow(60));
        sounds.clear();
        MonsterRec* m = spawn(200, 144, KIND_CHICKEN);
        placeFigure(&hero, c.hx, 0);
        for (int i = 0; i < c.ticks; ++i) {
            ticks(1);
            sceneTick();
        }
        EXPECT_EQ(m->aux, c.aux);
        EXPECT_EQ(m->dx, c.dx);
        EXPECT_EQ(int(std::count(sounds.begin(), sounds.end(), SFX_DUVODOESCAPE)), c.escapes);
    }
}

TEST_F(Monsters, AnIdleChickenHopsAndARunningOneLeavesTheView) {
    load(meadow(60));
    placeFigure(&hero, 0, 0);
    MonsterRec* m = spawn(200, 144, KIND_CHICKEN);
    std::vector<int32_t> lifts;
    for (int i = 0; i < 210; ++i) {
        ticks(1);
        sceneTick();
        if (m->y != m->homeY) lifts.push_back(i);
    }
    // up a pixel after 100 ticks, down again 5 ticks later, and the count starts over
    EXPECT_EQ(lifts, (std::vector<int32_t>{99, 100, 101, 102, 103, 204, 205, 206, 207, 208}));

    // fleeing, it runs 3 a tick and is gone once past the right edge of the view
    placeFigure(&hero, 190, 0);
    ticks(1);
    EXPECT_EQ(m->dx, 3);
    EXPECT_EQ(m->y, m->homeY);
    int n = 0;
    while (m->active && n < 100) {
        ticks(1);
        ++n;
    }
    EXPECT_EQ(m->x, 323);  // 200 + 3 * 41: the first x past 320
    EXPECT_EQ(n, 41);
}

TEST_F(Monsters, AChickWandersUntilItsLifeRunsOut) {
    load(meadow());
    MonsterRec* m = spawn(80, 144, KIND_CHICK);
    EXPECT_GE(m->extra, 255);
    EXPECT_LE(m->extra, 1278);
    EXPECT_GE(m->aux, 25);
    EXPECT_LE(m->aux, 88);
    const int32_t life = m->extra;
    int32_t decisions = 0;
    for (int32_t i = 1; i < life; ++i) {
        const int32_t due = m->aux, before = m->tick;
        ticks(1);
        EXPECT_EQ(m->tick == 0, before + 1 >= due) << i;  // a decision when its time has come
        if (m->tick == 0) {
            ++decisions;
            EXPECT_GE(m->aux, 25);
            EXPECT_LE(m->aux, 88);
        }
    }
    EXPECT_GT(decisions, 0);
    EXPECT_EQ(m->active, 1);
    ticks(1);
    EXPECT_EQ(m->active, 0);
}

TEST_F(Monsters, DuvodoStandsRunsFlashesAndGrows) {
    load(meadow(60));
    game.endx = 700;
    MonsterRec* m = spawn(64, 144, KIND_DUVODO);
    std::vector<int32_t> xs, poses, backgrounds;
    for (int i = 0; i < 220; ++i) {
        ticks(1);
        xs.push_back(m->x);
        poses.push_back(m->pose);
        backgrounds.push_back(game.drawBackground);
    }
    EXPECT_EQ(xs[69], 64);  // 70 ticks standing
    EXPECT_EQ(m->dx, 2);
    EXPECT_EQ(xs[70], 64);  // speed 2 on the 71st, the first step on the 72nd
    EXPECT_EQ(xs[71], 66);
    // it grows: the pose and the background flash together, then it is big for good
    EXPECT_EQ(poses[100], 0);   // s = 31
    EXPECT_EQ(poses[101], 1);   // s = 32
    EXPECT_EQ(backgrounds[101], 0);
    EXPECT_EQ(poses[117], 0);   // s = 48: stops after this tick's step
    EXPECT_EQ(xs[118], xs[117]);
    EXPECT_EQ(poses[133], 1);   // s = 64
    EXPECT_EQ(poses[149], 0);   // s = 80, running again
    EXPECT_EQ(poses[197], 2);   // s = 128
    EXPECT_EQ(backgrounds[197], 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SFX_EXPLODE), 1);
    // past the end of the level it stands, big
    for (int i = 0; i < 400 && m->dx != 0; ++i) ticks(1);
    EXPECT_EQ(m->x, 702);  // the first step past it
    EXPECT_EQ(m->pose, 1);
    EXPECT_EQ(m->dx, 0);
}

TEST_F(Monsters, NewMonstersTakeTheLowestFreeSlot) {
    for (int i = 0; i < MAX_MONSTERS; ++i) EXPECT_EQ(startMonster(16 * i, 0, KIND_BAT), 1);
    EXPECT_EQ(startMonster(0, 0, KIND_BLOB), 0);
    killMonster(&game.monst[7]);
    EXPECT_EQ(startMonster(999, 0, KIND_BLOB), 1);
    EXPECT_EQ(game.monst[7].x, 999);
    EXPECT_EQ(game.monst[7].kind, KIND_BLOB);
}

}  // namespace
