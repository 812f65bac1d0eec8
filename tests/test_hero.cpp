// The hero's frame on small maps, driven with scripted controls: exact positions of walking,
// jumping, falling, climbing, riding and scrolling, the sounds asked for, and what the blocks he
// touches do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "test_world_support.h"
#include "fresh_support.h"

using wtest::blockAt;
using wtest::LevelBytes;

namespace {

// Sound ids in the order the hero asked for them through the hooks set in SetUp; tests clear it
// before the part they check.
std::vector<int32_t> sounds;
// The play-sound hook: records the id and answers channel 5, which the falling test later expects
// to find in fallChannel.
int32_t heard(int32_t id) {
    sounds.push_back(id);
    return 5;  // a channel, as the mixer would give
}
// The tempo hook keeps the last music pointer and tempo it was given; a tempoSet of -1 means it
// has not been called since SetUp.
void* tempoMusic = nullptr;
int32_t tempoSet = -1;
void tempo(void* music, int32_t t) {
    tempoMusic = music;
    tempoSet = t;
}

int32_t count(int32_t id) { return int32_t(std::count(sounds.begin(), sounds.end(), id)); }

// The map straight from level bytes, without the loader's markers and scrolling.
void useMap(const LevelBytes& lv) {
    // Frees the previous map first. mapData holds two bytes per cell: each level byte goes to the
    // even byte of its pair, and the odd byte stays 0.
    freeLevel();
    game.mapLength = lv.columns();
    game.mapData.assign(size_t(game.mapLength) * MAP_ROWS * 2, 0);
    for (size_t i = 0; i < lv.cells.size(); ++i) game.mapData[2 * i] = lv.cells[i];
}

// The five controls walk reads each frame, 1 meaning held; DOWN holds crawl.
struct Controls {
    int32_t left = 0, right = 0, up = 0, jump = 0, crawl = 0;
};
constexpr Controls NONE{};
constexpr Controls RIGHT{0, 1, 0, 0, 0};
constexpr Controls LEFT{1, 0, 0, 0, 0};
constexpr Controls UP{0, 0, 1, 0, 0};
constexpr Controls JUMP{0, 0, 0, 1, 0};
constexpr Controls DOWN{0, 0, 0, 0, 1};

// Each test starts from a fresh program with the sound hooks in place and the world plugged in.
// The test hero is its own Figure, apart from game.player.
class Hero : public testing::Test {
  protected:
    void SetUp() override {
        fresh::program();
        // Set before any frame, so every sound and tempo change in a test is seen; TearDown clears
        // them.
        soundHooks = SoundHooks{heard, tempo};
        sounds.clear();
        tempoSet = -1;
        A_PlugIntoWorld();
        game.level = 1;
        hero = Figure{};
    }
    void TearDown() override {
        soundHooks = SoundHooks{};
        freeLevel();
    }
    // A floor of plain blocks in row 10: the hero stands at y 144.
    void flat(int columns = 20) { useMap(LevelBytes(columns).ground(10)); }
    void place(int32_t x, int32_t y) {
        // placeFigure, then the rest dy a figure has when standing, so a hero placed on a floor
        // does not start by falling.
        placeFigure(&hero, x, y);
        hero.dy = HERO_REST_DY;
    }
    // One play frame as the flow runs it: the animations, then the hero.
    void frame(const Controls& c = NONE) {
        updateAnims();
        // walk gets game.step as the view, &hero as the music pointer and 77 as the tempo to
        // restore. That is why the power-up test expects tempoMusic to be &hero and tempoSet to be
        // 77.
        walk(&hero, c.left, c.right, c.up, c.jump, c.crawl, game.step, &hero, 77);
    }
    void frames(int n, const Controls& c = NONE) {
        for (int i = 0; i < n; ++i) frame(c);
    }
    Figure hero{};
};

// --- walking

TEST_F(Hero, AReleasedStepEndsOnTheGridLine) {
    // The ground step is 3 half pixels a frame: five frames carry xHalf from 64 to 79, which is x
    // 39. Once released, last_right stays 1 and the step runs on to the next grid line, 48 (xHalf
    // 96). Three frames left from 96 reach 87, which is x 43, and the step then ends at 32.
    flat();
    place(32, 144);
    frames(5, RIGHT);
    EXPECT_EQ(hero.x, 39);
    frame();
    EXPECT_EQ(game.last_right, 1) << "finishing the step";
    frames(10);
    EXPECT_EQ(hero.x, 48);
    EXPECT_EQ(hero.xHalf, 96);
    EXPECT_EQ(game.last_right, 0);
    EXPECT_EQ(hero.sprite, SPRITE_STAND_RIGHT);

    frames(3, LEFT);
    EXPECT_EQ(hero.x, 43);
    frames(10);
    EXPECT_EQ(hero.x, 32);
    EXPECT_EQ(hero.sprite, SPRITE_STAND_LEFT);
}

TEST_F(Hero, SlowsBeforeAWallAndNeverEntersIt) {
    flat();
    useMap(LevelBytes(20).ground(10).at(5, 9, 20));  // a wall at x 80..95
    place(32, 144);
    // Records xHalf each frame. The wall is at column 5 (x 80), so the 16-pixel hero stops at x
    // 64. From 64 the steps are +3 until 127, which takes 21 frames; the last step to 129 is only
    // +2.
    std::vector<int32_t> halves{hero.xHalf};
    for (int i = 0; i < 30; ++i) {
        frame(RIGHT);
        halves.push_back(hero.xHalf);
        ASSERT_LE(hero.x, 64) << "frame " << i;
    }
    EXPECT_EQ(hero.x, 64);
    // 3 half pixels a frame up to x 63, where the wall is 2 pixels ahead: then 2.
    const auto at63 = std::find(halves.begin(), halves.end(), 127);
    ASSERT_NE(at63, halves.end());
    EXPECT_EQ(*(at63 + 1), 129);
    for (auto it = halves.begin(); it + 1 != at63 + 1; ++it) EXPECT_EQ(*(it + 1) - *it, 3);
}

TEST_F(Hero, WalkingIntoAWallSnapsToTheNearestGridLineAndStillCosts) {
    useMap(LevelBytes(20).ground(10).at(5, 9, 20));
    const struct {
        int32_t x, snapped;
    } cases[] = {{64, 64}, {66, 64}, {71, 64}, {72, 64}};
    // From anywhere between 64 and 72, the hero is put back at 64, the last grid line before the
    // wall. The frame is still charged as a walk: one more animation count and 40 energy, against
    // 20 for standing.
    for (const auto& c : cases) {
        place(c.x, 144);
        game.energyLeft = 1000;
        const int32_t anim = hero.animCount;
        frame(RIGHT);
        EXPECT_EQ(hero.x, c.snapped) << "from " << c.x;
        EXPECT_EQ(hero.xHalf, 2 * c.snapped);
        EXPECT_EQ(hero.animCount, anim + 1) << "the walk still animates";
        EXPECT_EQ(game.energyLeft, 960) << "and still costs 40";
    }
    place(48, 144);
    game.energyLeft = 1000;
    frame();
    EXPECT_EQ(game.energyLeft, 980) << "standing costs 20";
}

// --- jumping and falling

TEST_F(Hero, AJumpPeaksFiftyPixelsUpAfterEighteenFrames) {
    // 1000 - 900 is 20 for standing plus 80 for the jump. After 18 frames held, y is 94, 50 above
    // the floor at 144. Sixty more frames with jump still held go no higher, land him, and play no
    // second jump sound. One released frame then lets the next press jump again.
    flat();
    place(32, 144);
    game.energyLeft = 1000;
    frame(JUMP);
    EXPECT_EQ(sounds, std::vector<int32_t>{SFX_JUMP});
    EXPECT_EQ(game.energyLeft, 900) << "standing 20, the jump 80";
    frames(17, JUMP);
    EXPECT_EQ(hero.y, 94);
    int32_t top = hero.y;
    for (int i = 0; i < 60; ++i) {
        frame(JUMP);
        top = std::min(top, hero.y);
    }
    EXPECT_EQ(top, 94);
    EXPECT_EQ(hero.y, 144) << "back on the ground";
    EXPECT_EQ(hero.dy, HERO_REST_DY);
    EXPECT_EQ(count(SFX_JUMP), 1) << "holding jump does not jump again";
    frame();
    frame(JUMP);
    EXPECT_EQ(count(SFX_JUMP), 2) << "released and pressed anew";
}

TEST_F(Hero, HorizontalSpeedIsTwoPixelsInTheAirAndOneAndAHalfOnTheGround) {
    // Jump and right together for ten frames in the air move 40 half pixels, 2 pixels a frame.
    // After 60 frames he has landed, and ten ground frames move 30 half pixels.
    flat(40);
    place(32, 144);
    frame({0, 1, 0, 1, 0});
    const int32_t x0 = hero.xHalf;
    frames(10, {0, 1, 0, 1, 0});
    EXPECT_EQ(hero.xHalf - x0, 40);
    frames(60, RIGHT);
    ASSERT_EQ(hero.y, 144);
    const int32_t x1 = hero.xHalf;
    frames(10, RIGHT);
    EXPECT_EQ(hero.xHalf - x1, 30);
}

TEST_F(Hero, FallsTwoPixelsAFrameAtMostUntilFiftyOneFramesInTheAirThenThree) {
    // A map with no ground, started high enough that 60 frames of falling never leave it. The
    // first 51 steps are at most 2 pixels; from the 52nd frame on, every step is 3.
    useMap(LevelBytes(4));
    place(16, -220);
    hero.dy = 0;
    std::vector<int32_t> steps;
    for (int i = 0; i < 60; ++i) {
        const int32_t y = hero.y;
        frame();
        steps.push_back(hero.y - y);
    }
    EXPECT_EQ(*std::max_element(steps.begin(), steps.begin() + 51), 2);
    for (size_t i = 51; i < steps.size(); ++i) EXPECT_EQ(steps[i], 3) << "frame " << i + 1;
}

TEST_F(Hero, FallingOutOfTheMapSoundsOnceFrom225AndKillsAt261) {
    // Starts already falling, airTime past 51, so steps are 3 pixels. The first y at 225 or below
    // is therefore 225 to 227, and the death comes between 261 and 263. fallChannel keeps the 5
    // the hook answered; the falling death sets no message, and it ends with animCount at 151.
    useMap(LevelBytes(4));
    place(16, 200);
    hero.dy = 12;
    hero.airTime = 60;
    std::strcpy(game.messageString, "kept");
    int32_t soundFrameY = -1, deathY = -1;
    for (int i = 0; i < 40 && !hero.dying; ++i) {
        const size_t before = sounds.size();
        frame();
        if (sounds.size() > before && soundFrameY < 0) soundFrameY = hero.y;
        if (hero.dying) deathY = hero.y;
    }
    EXPECT_EQ(count(SFX_FALLINTOHOLE), 1);
    EXPECT_GE(soundFrameY, 225);
    EXPECT_LT(soundFrameY, 228) << "in the first frame at 225 or below";
    EXPECT_GE(deathY, 261);
    EXPECT_LT(deathY, 264);
    EXPECT_EQ(hero.dying, DEATH_RISING);
    EXPECT_EQ(hero.fallChannel, 5);
    EXPECT_STREQ(game.messageString, "kept") << "no message";
    // the rising death runs to its end
    for (int i = 0; i < 200 && hero.active; ++i) frame();
    EXPECT_EQ(hero.active, 0);
    EXPECT_EQ(hero.animCount, 151);
}

TEST_F(Hero, AStompHopsTenPixelsAndAFreshJumpMakesItAFullOne) {
    // bounce 1 marks a stomp. Without a fresh press, the peak is 86, ten above 96. A jump pressed
    // anew tops at 46, a full 50. A jump still held from before counts only as a hop.
    flat();
    const struct {
        Controls c;
        int32_t jumpHeld, top;
    } cases[] = {
        {NONE, 0, 86},  // a hop
        {JUMP, 1, 86},  // jump still held from the last one: a hop
        {JUMP, 0, 46},  // pressed anew: a full jump off the monster
    };
    for (const auto& c : cases) {
        place(48, 96);  // in the air, on his way down
        hero.jumpHeld = c.jumpHeld;
        hero.bounce = 1;
        int32_t top = hero.y;
        for (int i = 0; i < 30; ++i) {
            frame(c.c);
            top = std::min(top, hero.y);
        }
        EXPECT_EQ(top, c.top) << "jump " << c.c.jump << " held " << c.jumpHeld;
        EXPECT_EQ(hero.bounce, 0);
    }
}

TEST_F(Hero, NoJumpWithoutHeadRoomAndAPaidOneStoppedByALadderAbove) {
    // The block sits at column 2, row 8, just over the head. At x 40 the hero spans columns 2 and
    // 3; at x 20 he spans columns 1 and 2. A wall there refuses the jump, so only the standing 20
    // is paid. A ladder's foot lets the jump start, so 80 more is paid and jumpHeld is set, but he
    // goes no higher.
    const struct {
        uint8_t above;  // block over the head, column 2
        int32_t x;
        int32_t energy, jumpHeld;
    } cases[] = {
        {20, 40, 980, 0},            // a wall: no jump, only the standing cost
        {20, 20, 980, 0},            // over the right shoulder only: no head room either
        {BLOCK_LADDER, 40, 900, 1},  // a ladder's foot: head room, but the jump stops at once, paid
    };
    for (const auto& c : cases) {
        useMap(LevelBytes(20).ground(10).at(2, 8, c.above));
        place(c.x, 144);
        game.energyLeft = 1000;
        sounds.clear();
        frame(JUMP);
        EXPECT_EQ(hero.y, 144) << c.x;
        EXPECT_EQ(count(SFX_JUMP), 0);
        EXPECT_EQ(game.energyLeft, c.energy) << c.x;
        EXPECT_EQ(hero.jumpHeld, c.jumpHeld) << c.x;
    }
}

// --- ladders

TEST_F(Hero, LaddersHoldFromAboveAndAreClimbedWithinFourPixels) {
    // The ladder fills column 6 (x 96 to 111) from row 5 to row 9. Its top block, at y 80, is
    // stood on at y 64. Climbing down starts only within 4 pixels of x 96, and eight DOWN frames
    // descend 16 pixels.
    LevelBytes lv(20);
    lv.ground(10);
    for (int r = 5; r < 10; ++r) lv.at(6, r, BLOCK_LADDER);  // column x 96..111
    useMap(lv);
    const struct {
        int32_t x;
        bool climbs;
    } cases[] = {{92, true}, {96, true}, {100, true}, {91, false}, {101, false}};
    for (const auto& c : cases) {
        place(c.x, 64);  // standing on the ladder's top block
        frames(20);
        EXPECT_EQ(hero.y, 64) << "x " << c.x << ": the top block holds";
        frames(8, DOWN);
        EXPECT_EQ(hero.y, c.climbs ? 80 : 64) << "x " << c.x;
    }
    // From the foot to the top, then standing on it.
    sounds.clear();
    // Forty UP frames from the floor reach the top at 64 and leave him standing. One climb sound
    // plays at each grid line he crosses on the way.
    place(96, 144);
    frames(40, UP);
    EXPECT_EQ(hero.y, 64);
    EXPECT_EQ(hero.dy, HERO_REST_DY);
    EXPECT_EQ(count(SFX_LADDERCLIMB), 4) << "a sound at each grid line passed: 128, 112, 96, 80";
    // Down again to the floor.
    frames(60, DOWN);
    EXPECT_EQ(hero.y, 144);
    // Halfway, letting go holds on.
    place(96, 112);
    frames(3, UP);
    const int32_t y = hero.y;
    frames(10);
    EXPECT_EQ(hero.y, y);
}

// --- scrolling

TEST_F(Hero, TheViewFollowsPastItsThresholds) {
    // Each case puts the hero one ground step from x - step = r with step at 200. Moving right, r
    // 191 scrolls 2, r 161 to 190 scrolls 1, and r 160 none. Moving left, r 129 scrolls -2, r 130
    // to 159 scrolls -1, and r 160 none.
    flat(80);
    const struct {
        Controls c;
        int32_t r;  // x - step after the move
        int32_t scrolled;
    } cases[] = {
        {RIGHT, 191, 2}, {RIGHT, 190, 1}, {RIGHT, 170, 1}, {RIGHT, 161, 1}, {RIGHT, 160, 0},
        {LEFT, 129, -2}, {LEFT, 130, -1}, {LEFT, 159, -1}, {LEFT, 160, 0},
    };
    for (const auto& c : cases) {
        game.step = 200;
        const int32_t after = 2 * (200 + c.r);
        place(0, 144);
        // Starts 3 half pixels short of the target on the side he comes from, so one ground step
        // of 3 lands exactly on it. Clearing last_right and last_left keeps any unfinished step
        // from moving him further.
        hero.xHalf = c.c.right ? after - 3 : after + 3;
        hero.x = hero.xHalf >> 1;
        game.last_right = game.last_left = 0;
        frame(c.c);
        ASSERT_EQ(hero.x - 200, c.r);
        EXPECT_EQ(game.step - 200, c.scrolled) << (c.c.right ? "right" : "left") << " at " << c.r;
    }
}

// --- platforms

TEST_F(Hero, APlatformCarriesOrSqueezesHim) {
    // The hero on platform 0 ends each frame at the platform's y minus 16. The block at column 3,
    // row 8 is just over his head. A rising platform squeezes him against a wall or spikes only
    // when it is exactly on a grid line (160, not 161), and never while it stands still.
    const struct {
        int32_t ceiling;  // block at row 8, just over the head of a hero carried at row 9
        int32_t platformY, platformDy;
        int32_t dying;
    } cases[] = {
        {0, 160, -1, 0},
        {20, 160, -1, DEATH_SQUEEZED},
        {BLOCK_SPIKES, 160, -1, DEATH_SQUEEZED},
        {20, 161, -1, 0},  // between grid lines: not yet
        {20, 160, 0, 0},   // standing still
    };
    for (const auto& c : cases) {
        useMap(LevelBytes(20).at(3, 8, uint8_t(c.ceiling)));
        sounds.clear();
        game.messageString[0] = 0;
        // With pcount 1, platform 0 is the only one in play.
        game.pcount = 1;
        game.platforms[0] = Platform{48, c.platformY, c.platformDy, 0};
        place(48, 140);
        hero.platform = 0;
        frame();
        EXPECT_EQ(hero.dying, c.dying) << "ceiling " << c.ceiling << " at " << c.platformY;
        EXPECT_EQ(hero.y, c.platformY - 16);
        if (c.dying) {
            EXPECT_EQ(sounds, std::vector<int32_t>{SFX_SQUEEZED});
            EXPECT_STREQ(game.messageString, "OUCH!");
            EXPECT_EQ(hero.timer, 160);
        } else {
            EXPECT_EQ(hero.dy, HERO_REST_DY);
        }
    }
    // Going down onto the ground, he steps off.
    useMap(LevelBytes(20).ground(10));
    // Moving down at 160 onto a map with ground at row 10, he lands on the ground at 144 and
    // platform drops to -1.
    game.platforms[0] = Platform{48, 160, 1, 0};
    place(48, 100);
    hero.platform = 0;
    frame();
    EXPECT_EQ(hero.platform, -1);
    EXPECT_EQ(hero.y, 144);
}

// --- power-up, toilet and deaths

TEST_F(Hero, ThePowerUpRunsOutRestoringTheMusicTempo) {
    // powerTime counts down one a frame. Only on reaching 0 is the tempo hook called, with walk's
    // 77 and &hero, and speed is 3 again.
    flat();
    place(32, 144);
    hero.powerTime = 3;
    frame();
    EXPECT_EQ(hero.powerTime, 2);
    EXPECT_EQ(tempoSet, -1);
    frames(2);
    EXPECT_EQ(hero.powerTime, 0);
    EXPECT_EQ(tempoSet, 77);
    EXPECT_EQ(tempoMusic, &hero);
    EXPECT_EQ(hero.speed, 3);
}

TEST_F(Hero, TheToiletSequenceTakes192FramesAndEmptiesHim) {
    // The toilet is at column 3 (x 48). Walking in from 44 snaps him to 48, empties his food and
    // opens the door. Held RIGHT does not move him during the sequence. On the 192nd frame (1 +
    // 190 + 1) he is normal again, after close, fart, open and close.
    useMap(LevelBytes(20).ground(10).at(3, 9, BLOCK_TOILET));
    place(44, 144);
    hero.food = 5;
    game.last_right = 1;
    frame();
    ASSERT_EQ(hero.mode, MODE_TOILET);
    EXPECT_EQ(hero.x, 48);
    EXPECT_EQ(hero.food, 0);
    EXPECT_EQ(sounds, std::vector<int32_t>{SFX_OPENDOOR});
    sounds.clear();
    frames(190, RIGHT);
    EXPECT_EQ(hero.mode, MODE_TOILET);
    EXPECT_EQ(hero.x, 48) << "he does not move meanwhile";
    frame(RIGHT);
    EXPECT_EQ(hero.mode, MODE_NORMAL);
    EXPECT_EQ((std::vector<int32_t>{SFX_CLOSEDOOR, SFX_FART, SFX_OPENDOOR, SFX_CLOSEDOOR}), sounds);
}

TEST_F(Hero, EachDeathAnimationEndsOnTime) {
    flat();
    const struct {
        int32_t cause, frames;
    } cases[] = {{CAUSE_HUNGER, 152}, {CAUSE_SQUEEZED, 49}, {CAUSE_SPIKES, 49}, {CAUSE_DROWNED, 129}};
    // After killFigure, the figure stays active for frames - 1 frames and is inactive on the next:
    // 152 for hunger, 49 for a squeeze or spikes, 129 for drowning.
    for (const auto& c : cases) {
        place(48, 144);
        killFigure(&hero, c.cause);
        frames(c.frames - 1);
        EXPECT_EQ(hero.active, 1) << "cause " << c.cause;
        frame();
        EXPECT_EQ(hero.active, 0) << "cause " << c.cause;
    }
}

// --- triggers, one frame each on a small map

struct TriggerCase {
    // map edits a 10-column empty map, and a null map leaves it empty. before runs after placing;
    // check reads the state afterwards. sounds lists, in order, the ids heroTriggers asks for.
    const char* name;
    std::function<void(LevelBytes&)> map;
    int32_t x, y;
    std::function<void(Figure&)> before;
    std::function<void(const Figure&)> check;
    std::vector<int32_t> sounds;
};

TEST_F(Hero, Triggers) {
    // Block cells are 16 pixels, so column 3, row 5 is x 48, y 80, where pickups and checkpoints
    // report their place. The finish column counts only once x is past endx: 81 against 80. At 99
    // lives an extra life is still taken, but silently and without a new life. The 20th food on
    // spikes plays its sounds but leaves the spike death and no pooAction. A brick at row 4 (y 64)
    // stops a rising hero at 80. The exit block stops him only on the way up.
    const TriggerCase cases[] = {
        {"exit block",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_EXIT); },
         48, 80, nullptr, [](const Figure& f) { EXPECT_EQ(f.madeIt, 1); }, {}},
        {"past the finish column",
         nullptr, 81, 80, [](Figure&) { game.endx = 80; }, [](const Figure& f) { EXPECT_EQ(f.madeIt, 1); }, {}},
        {"at the finish column",
         nullptr, 80, 80, [](Figure&) { game.endx = 80; }, [](const Figure& f) { EXPECT_EQ(f.madeIt, 0); }, {}},
        {"spikes by the right foot",
         [](LevelBytes& l) { l.at(4, 6, BLOCK_SPIKES); }, 51, 83, nullptr,
         [](const Figure& f) {
             EXPECT_EQ(f.dying, DEATH_SPIKED);
             EXPECT_EQ(f.timer, 20);
         },
         {SFX_SPIKEDEAD}},
        {"spikes just out of reach",
         [](LevelBytes& l) { l.at(4, 6, BLOCK_SPIKES); }, 50, 82, nullptr,
         [](const Figure& f) { EXPECT_EQ(f.dying, 0); }, {}},
        {"spikes while powered",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_SPIKES); }, 48, 80, [](Figure& f) { f.powerTime = 10; },
         [](const Figure& f) { EXPECT_EQ(f.dying, 0); }, {}},
        {"extra life",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_EXTRA_LIFE); }, 44, 76, nullptr,
         [](const Figure&) {
             EXPECT_EQ(game.lives, 4);
             EXPECT_EQ(isAnimStarted(48, 80, ANIM_PICKUP), 1);
         },
         {SFX_1UP}},
        {"extra life at 99",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_EXTRA_LIFE); }, 48, 80, [](Figure&) { game.lives = 99; },
         [](const Figure&) {
             EXPECT_EQ(game.lives, 99);
             EXPECT_EQ(isAnimStarted(48, 80, ANIM_PICKUP), 1) << "taken all the same";
         },
         {}},
        {"drink",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_DRINK); }, 48, 80, [](Figure&) { game.energyLeft = 1000; },
         [](const Figure& f) {
             EXPECT_EQ(game.energyLeft, 1000 + HERO_DRINK);
             EXPECT_EQ(game.score, 10);
             EXPECT_EQ(f.food, 1);
         },
         {SFX_DRINK}},
        {"doughnut, hunger meter nearly full",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_DOUGHNUT); }, 48, 80, [](Figure&) { game.energyLeft = ENERGY_FULL - 10; },
         [](const Figure&) { EXPECT_EQ(game.energyLeft, ENERGY_FULL); }, {SFX_DOUGHNUT}},
        {"the 20th food",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_DOUGHNUT); }, 48, 80, [](Figure& f) { f.food = 19; },
         [](const Figure& f) {
             EXPECT_EQ(f.dying, DEATH_RISING);
             EXPECT_EQ(game.pooAction, 1);
         },
         {SFX_DOUGHNUT, SFX_FOODOVERKILL}},
        {"the 20th food on spikes: the spike death stays",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_DOUGHNUT).at(4, 5, BLOCK_SPIKES); }, 52, 80, [](Figure& f) { f.food = 19; },
         [](const Figure& f) {
             EXPECT_EQ(f.dying, DEATH_SPIKED);
             EXPECT_EQ(game.pooAction, 0);
         },
         {SFX_SPIKEDEAD, SFX_DOUGHNUT, SFX_FOODOVERKILL}},
        {"food with every animation slot busy",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_DRINK); }, 48, 80,
         [](Figure&) {
             for (int32_t i = 0; i < MAX_ANIMS; ++i) setAnimation(i, 1000 + 16 * i, 0, 3);
         },
         [](const Figure& f) { EXPECT_EQ(f.food, 1) << "eaten, silently"; }, {}},
        {"toilet after eating",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_TOILET); }, 42, 83, [](Figure& f) { f.food = 3; },
         [](const Figure& f) {
             EXPECT_EQ(f.mode, MODE_TOILET);
             EXPECT_EQ(f.x, 48);
             EXPECT_EQ(f.y, 80);
             EXPECT_EQ(f.xHalf, 96);
             EXPECT_EQ(f.food, 0);
         },
         {SFX_OPENDOOR}},
        {"toilet on an empty stomach",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_TOILET); }, 48, 80, nullptr,
         [](const Figure& f) { EXPECT_EQ(f.mode, MODE_NORMAL); }, {}},
        {"checkpoint",
         [](LevelBytes& l) { l.at(3, 5, BLOCK_CHECKPOINT); }, 44, 72, nullptr,
         [](const Figure&) {
             EXPECT_EQ(game.startx, 48);
             EXPECT_EQ(game.starty, 80);
             EXPECT_EQ(game.startf, 1);
         },
         {SFX_CHECKPOINT}},
        {"head in a brick",
         [](LevelBytes& l) { l.at(3, 4, BLOCK_BRICK); }, 48, 70, [](Figure& f) { f.dy = -10; },
         [](const Figure& f) {
             EXPECT_EQ(game.score, 1);
             EXPECT_EQ(isAnimStarted(48, 64, ANIM_BRICK), 1);
             EXPECT_EQ(f.y, 80);
             EXPECT_EQ(f.dy, HERO_REST_DY);
         },
         {SFX_KLONK}},
        {"head in a brick at the top score",
         [](LevelBytes& l) { l.at(3, 4, BLOCK_BRICK); }, 48, 70, [](Figure&) { game.score = MAX_SCORE; },
         [](const Figure&) { EXPECT_EQ(game.score, MAX_SCORE); }, {SFX_KLONK}},
        {"head in a power bonus block",
         [](LevelBytes& l) { l.at(3, 4, BLOCK_BONUS_POWER); }, 48, 70, nullptr,
         [](const Figure&) { EXPECT_EQ(isAnimStarted(48, 64, ANIM_BONUS_POWER), 1); }, {SFX_KLONK}},
        {"head in a surprise block",
         [](LevelBytes& l) { l.at(3, 4, BLOCK_BONUS_SURPRISE); }, 48, 70, nullptr,
         [](const Figure&) { EXPECT_EQ(isAnimStarted(48, 64, ANIM_BONUS_SURPRISE), 1); }, {SFX_KLONK}},
        {"head in a plain block",
         [](LevelBytes& l) { l.at(3, 4, BLOCK_PLAIN); }, 48, 70, nullptr,
         [](const Figure&) { EXPECT_EQ(isAnimStarted(48, 64, ANIM_SHINE), 1); }, {SFX_KLONK}},
        {"head in another solid block",
         [](LevelBytes& l) { l.at(3, 4, 130); }, 48, 70, nullptr,
         [](const Figure& f) {
             EXPECT_EQ(f.y, 80);
             EXPECT_EQ(game.aos[0].active, 0);
         },
         {}},
        {"the exit block, on the way up",
         [](LevelBytes& l) { l.at(3, 4, BLOCK_EXIT_BLOCK); }, 48, 70, [](Figure& f) { f.dy = -4; },
         [](const Figure& f) {
             EXPECT_EQ(isAnimStarted(48, 64, ANIM_EXIT_BLOCK), 1);
             EXPECT_EQ(f.y, 80);
         },
         {SFX_KLONK}},
        {"the exit block, on the way down",
         [](LevelBytes& l) { l.at(3, 4, BLOCK_EXIT_BLOCK); }, 48, 70, [](Figure& f) { f.dy = 4; },
         [](const Figure& f) {
             EXPECT_EQ(game.aos[0].active, 0);
             EXPECT_EQ(f.y, 70) << "it is not solid";
         },
         {}},
        {"crumbling floor under the centre",
         [](LevelBytes& l) { l.at(3, 6, BLOCK_CRUMBLING).at(4, 6, BLOCK_CRUMBLING); }, 40, 80, nullptr,
         [](const Figure&) {
             // At x 40 his middle is over column 3. Since column 3 is crumbling, only it starts to
             // crumble, and the feet's columns are not looked at, so no second animation is used.
             EXPECT_EQ(isAnimStarted(48, 96, ANIM_CRUMBLE), 1);
             EXPECT_EQ(isAnimStarted(32, 96, ANIM_CRUMBLE), 0);
             EXPECT_EQ(game.aos[1].active, 0) << "a crumbling centre is firm: the feet are not probed";
         },
         {}},
        {"centre on firm ground next to crumbling floor",
         [](LevelBytes& l) { l.at(3, 6, 20).at(2, 6, BLOCK_CRUMBLING); }, 40, 80, nullptr,
         [](const Figure&) { EXPECT_EQ(game.aos[0].active, 0); }, {}},
        {"centre over a gap between crumbling floors",
         [](LevelBytes& l) { l.at(2, 6, BLOCK_CRUMBLING).at(4, 6, BLOCK_CRUMBLING); }, 40, 80, nullptr,
         [](const Figure&) {
             // His middle is over the empty column 3, so the feet decide. The left foot at x 40 is
             // in column 2 and crumbles it; the right foot at x 55 is still in column 3, so column
             // 4 is untouched.
             EXPECT_EQ(isAnimStarted(32, 96, ANIM_CRUMBLE), 1);
             EXPECT_EQ(isAnimStarted(48, 96, ANIM_CRUMBLE), 0) << "x + 15 is in column 3";
         },
         {}},
        {"centre over a gap, right foot on crumbling floor",
         [](LevelBytes& l) { l.at(4, 6, BLOCK_CRUMBLING); }, 49, 80, nullptr,
         [](const Figure&) { EXPECT_EQ(isAnimStarted(64, 96, ANIM_CRUMBLE), 1); }, {}},
    };
    // SetUp runs again for each case, so game state, lives and animations start fresh. sounds is
    // cleared after before(), so only heroTriggers' own sounds count. heroTriggers is called once,
    // with no walk or animation update.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        LevelBytes lv(10);
        if (c.map) c.map(lv);
        useMap(lv);
        place(c.x, c.y);
        if (c.before) c.before(hero);
        sounds.clear();
        heroTriggers(&hero);
        c.check(hero);
        EXPECT_EQ(sounds, c.sounds);
    }
}

TEST_F(Hero, AGatewayClosesBehindHimOnceHeHasLeftIt) {
    // Gateway blocks fill columns 4 and 5 (x 64 to 95). Once he has walked past x 96 and stood for
    // a while, both turn to closed gates, one sound each, and onGate is 0. Walking back, the
    // closed gate at 80 to 95 stops him at 96.
    LevelBytes lv(20);
    lv.ground(10).at(4, 9, BLOCK_GATEWAY).at(5, 9, BLOCK_GATEWAY);
    useMap(lv);
    place(40, 144);
    frames(40, RIGHT);
    EXPECT_GT(hero.x, 96);
    frames(20);
    EXPECT_EQ(blockAt(4, 9), BLOCK_GATE_CLOSED);
    EXPECT_EQ(blockAt(5, 9), BLOCK_GATE_CLOSED);
    EXPECT_EQ(count(SFX_FOOTGATEWAY), 2);
    EXPECT_EQ(hero.onGate, 0);
    // A closed gate is a wall on the way back.
    frames(40, LEFT);
    EXPECT_EQ(hero.x, 96);
}

TEST_F(Hero, ACheckpointSoundsOnceWhileItsFlagRisesAndAfter) {
    // Standing on the checkpoint for 40 frames plays its sound once, and the block stays in its
    // raised form.
    useMap(LevelBytes(20).ground(10).at(3, 9, BLOCK_CHECKPOINT));
    place(48, 144);
    frames(40);
    EXPECT_EQ(count(SFX_CHECKPOINT), 1);
    EXPECT_EQ(blockAt(3, 9), BLOCK_CHECKPOINT_UP);
}

TEST_F(Hero, FoodIsEatenInOneFrameAndTheTwentiethKills) {
    // Columns 3 to 22 alternate drink (odd) and doughnut (even): twenty foods at 10 points each
    // gives 200. On the way, one belly noise and one fart play; the 20th food brings the overkill
    // sound and the rising death.
    LevelBytes lv(40);
    lv.ground(10);
    for (int c = 3; c < 23; ++c) lv.at(c, 9, c % 2 ? BLOCK_DRINK : BLOCK_DOUGHNUT);
    useMap(lv);
    place(32, 144);
    for (int i = 0; i < 400 && !hero.dying; ++i) frame(RIGHT);
    EXPECT_EQ(hero.dying, DEATH_RISING);
    EXPECT_EQ(hero.food, 20);
    EXPECT_EQ(game.score, 200);
    EXPECT_EQ(count(SFX_DRINK) + count(SFX_DOUGHNUT), 20);
    EXPECT_EQ(count(SFX_BELLYNOISE), 1);
    EXPECT_EQ(count(SFX_FART), 1);
    EXPECT_EQ(count(SFX_FOODOVERKILL), 1);
    EXPECT_EQ(game.pooAction, 1);
}

TEST(SinusWave, IsHalfASineScaledTo48) {
    // Entry i is round(48 * sin(pi * i / 127)): entry 0 is 0, and the values rise toward 48 as i
    // nears 63.5.
    for (size_t i = 0; i < sinusWave.size(); ++i)
        EXPECT_EQ(sinusWave[i], int32_t(std::lround(48 * std::sin(3.14159265358979323846 * double(i) / 127)))) << i;
}

}  // namespace
