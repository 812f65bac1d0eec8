// Scene drawing, checked on the pixels of a 16-bit game surface whose tiles are plain
// squares, each filled with a value that names it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>
#include <vector>

#include "render/r_render.h"
#include "resources/d_data.h"
#include "test_world_support.h"
#include "video/v_video.h"
#include "resources_support.h"

namespace {

// Block n's square is filled with n + 1, so even block 0 leaves a nonzero pixel, and a 0 read back
// from the cleared screen always means nothing was drawn there.
constexpr uint16_t tileCode(int n) { return uint16_t(n + 1); }
// Water frame i carries 0x4000 + i, so a pixel tells which of the eight wblocks frames was drawn.
constexpr uint16_t waterCode(int i) { return uint16_t(0x4000 + i); }
constexpr uint16_t WARNING = 0x2000;

// Makes a 16-bit 5-6-5 surface filled with the raw value, so each pixel reads back as exactly that
// value; the caller owns the surface and must free it.
SDL_Surface* plain(int w, int h, uint16_t value) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 16, 0xf800, 0x07e0, 0x001f, 0);
    SDL_FillRect(s, nullptr, value);
    return s;
}

// The pitch is in bytes, so halving it gives the row stride in 16-bit pixels; this assumes screen
// is the 16-bit surface made in SetUp.
uint16_t pixel(int x, int y) { return static_cast<const uint16_t*>(screen->pixels)[y * (screen->pitch / 2) + x]; }

// Gives each test a 320x240 screen cleared to 0, with every block, water frame and warning picture
// a plain square of its own code, so pixels can be matched to what was drawn.
class Scene : public wtest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        // The screen is created before gfxInitColors runs, and the colour constants later checked
        // (DRED, GREY, LGREY) are compared against this surface's pixels.
        screen = plain(320, 240, 0);
        gfxInitColors();
        for (int n = 0; n < NUM_BLOCKS; ++n) blocks[size_t(n)] = plain(16, 16, tileCode(n));
        for (int i = 0; i < 8; ++i) wblocks[size_t(i)] = plain(16, 16, waterCode(i));
        time2go = plain(16, 8, WARNING);
        // A null background is the case DarkRedWithoutBackground checks; tests that want one
        // create it and TearDown frees it.
        backgrnd = nullptr;
        game.drawBackground = 1;
        game.t2go = 0;
        game.monst = {};
    }
    // Each global surface is freed and nulled through std::exchange, so a later test never sees a
    // dangling pointer; SDL_FreeSurface ignores null, so slots a test left empty are fine.
    void TearDown() override {
        for (auto*& s : blocks) SDL_FreeSurface(std::exchange(s, nullptr));
        for (auto*& s : wblocks) SDL_FreeSurface(std::exchange(s, nullptr));
        SDL_FreeSurface(std::exchange(time2go, nullptr));
        SDL_FreeSurface(std::exchange(backgrnd, nullptr));
        SDL_FreeSurface(std::exchange(screen, nullptr));
        World::TearDown();
    }
    void load(const wtest::LevelBytes& lv) {
        // Loading may set the scroll, so step is reset to 0 afterwards; every test then starts
        // with column 0 at x = 0.
        loadLevel(dir.level("scene", lv.file()).c_str());
        game.step = 0;
    }
    void clearScreen() { SDL_FillRect(screen, nullptr, 0); }
    // mapData keeps two int32 per cell, block then phase, column by column with 15 rows each:
    // column 2, row 6 is at indices 2*(2*15+6) = 72 and 73.
    static void setCell(int c, int r, int32_t block, int32_t phase) {
        game.mapData[2 * (c * 15 + r)] = block;
        game.mapData[2 * (c * 15 + r) + 1] = phase;
    }
};

// Row 3 holds 130 + column mod 10, so each pixel tells which column was drawn there.
wtest::LevelBytes striped(int columns) {
    wtest::LevelBytes lv(columns);
    // With the ten codes repeating, columns 4500 and 4520 both map to 130, so the cases below tell
    // columns apart only within ten of each other.
    for (int c = 0; c < columns; ++c) lv.at(c, 3, uint8_t(130 + c % 10));
    return lv;
}

// Each case names the column expected under screen x at a given step: at step 7, x = 8 is 8 + 7 =
// 15, the last pixel of column 0, and x = 9 is column 1; at step 4500*16 + 5, x = 11 gives 16 + 5
// = 4501, drawn as 130 + 1.
TEST_F(Scene, ColumnsLandWhereTheScrollPutsThem) {
    load(striped(5000));
    const struct {
        int32_t step;
        int x;
        int column;
    } cases[] = {
        {0, 0, 0},       {0, 15, 0},      {0, 16, 1},      {0, 319, 19},
        {7, 0, 0},       {7, 8, 0},       {7, 9, 1},       {7, 319, 20},  // the first column starts at x = -7
        {16, 0, 1},      {320, 0, 20},
        {4500 * 16 + 5, 0, 4500},  {4500 * 16 + 5, 11, 4501},  {4500 * 16 + 5, 319, 4520},  // past 4096 columns
    };
    for (const auto& c : cases) {
        game.step = c.step;
        clearScreen();
        drawTiles(0, 0);
        // Row 3 spans y 48 to 63, so y = 53 lies inside it.
        EXPECT_EQ(pixel(c.x, 3 * 16 + 5), tileCode(130 + c.column % 10)) << "step " << c.step << ", x " << c.x;
    }
}

TEST_F(Scene, MapEndAndEmptyCellsDrawNothing) {
    load(striped(20));  // exactly one screen: the 21st column does not exist and is not read
    game.step = 0;
    clearScreen();
    drawTiles(0, 0);
    // The last of the 20 columns, 19, holds 130 + 9 = 139 and fills x 304 to 319.
    EXPECT_EQ(pixel(319, 48), tileCode(139));
    EXPECT_EQ(pixel(100, 0), 0) << "block 0 is never drawn";
    // Column 2, row 6 covers x 32 to 47 and y 96 to 111, the area read by the next checks.
    setCell(2, 6, 84, 0);
    drawTiles(0, 0);
    EXPECT_EQ(pixel(32, 96), 0) << "the exit block is invisible";
    // The same cell is overwritten rather than cleared, so this result comes from block 596 alone.
    setCell(2, 6, 596, 0);
    drawTiles(0, 0);
    EXPECT_EQ(pixel(32, 96), tileCode(84)) << "while it flashes it shows picture 84";
}

// The second argument of drawTiles selects a plane, and the table says which plane each block
// belongs to; in the other plane's pass the cell stays 0.
TEST_F(Scene, EachPlaneDrawsOnlyItsBlocks) {
    wtest::LevelBytes lv(20);
    lv.at(1, 1, 60).at(2, 1, 130).at(3, 1, 225).at(4, 1, 224).at(5, 1, BLOCK_LADDER);
    load(lv);
    const struct {
        int column, block, plane;
    } cells[] = {{1, 60, 1}, {2, 130, 0}, {3, 225, 1}, {4, 224, 1}, {5, 108, 0}};
    for (int plane : {0, 1}) {
        clearScreen();
        drawTiles(0, plane);
        for (const auto& c : cells)
            EXPECT_EQ(pixel(c.column * 16 + 8, 24), c.plane == plane ? tileCode(c.block) : 0)
                << "block " << c.block << " in plane " << plane;
    }
}

// Frames as the table pins them: block 42 steps through pictures 184 to 187 every 8 ticks,
// wrapping at 32; phase 9 at t = 0 gives 185, as t = 9 would; t = -1 gives the last frame, 187.
TEST_F(Scene, AnimatedBlocksPickTheirFrameByTickAndPhase) {
    load(wtest::LevelBytes(20));
    const struct {
        int32_t block, phase, t;
        uint16_t want;
    } cases[] = {
        {42, 0, 0, tileCode(184)},   {42, 0, 7, tileCode(184)},   {42, 0, 8, tileCode(185)},
        {42, 0, 31, tileCode(187)},  {42, 0, 32, tileCode(184)},  {42, 9, 0, tileCode(185)},
        {42, 0, -1, tileCode(187)},  {105, 16, 0, tileCode(87)},  {105, 16, 15, tileCode(87)},
        {105, 16, 16, tileCode(105)}, {105, 16, 47, tileCode(105)}, {105, 16, 48, tileCode(87)},
        {105, 0, 32, tileCode(105)}, {127, 0, 0, tileCode(127)},  {127, 0, 8, tileCode(147)},
        {147, 0, 0, tileCode(127)},  {147, 0, 16, tileCode(127)}, {127, 0, -1, tileCode(147)},
        {167, 0, 8, tileCode(168)},  {168, 0, 0, tileCode(167)},  {160, 0, 0, waterCode(0)},
        {161, 0, 0, waterCode(1)},   {160, 0, 8, waterCode(2)},   {161, 0, 31, waterCode(7)},
        {161, 0, 32, waterCode(1)},  {160, 0, -1, waterCode(6)},  {26, 5, 3, tileCode(26)},
    };
    for (const auto& c : cases) {
        // The same cell is reused by every case, and setCell replaces both the block and the phase
        // each time.
        setCell(3, 4, c.block, c.phase);
        clearScreen();
        drawTiles(c.t, 0);
        EXPECT_EQ(pixel(3 * 16 + 4, 4 * 16 + 4), c.want) << "block " << c.block << " phase " << c.phase << " t " << c.t;
    }
}

// Block 41 runs up four pictures, across four more and back down, one step each 4 ticks, for 64
// ticks per loop.
TEST_F(Scene, DrinkGoesUpAndBackDownFourFramesAStep) {
    load(wtest::LevelBytes(20));
    setCell(0, 0, 41, 0);
    const int order[] = {206, 207, 208, 209, 226, 227, 228, 229, 229, 228, 227, 226, 209, 208, 207, 206};
    // t reaches 67, so t = 64 to 67 check that the loop wraps to order[0]; the block covers the
    // pixel each time, so the screen is not cleared between draws.
    for (int t = 0; t < 68; ++t) {
        drawTiles(t, 0);
        EXPECT_EQ(pixel(0, 0), tileCode(order[(t / 4) % 16])) << "t " << t;
    }
    setCell(0, 0, 41, 6);  // the phase shifts the loop
    drawTiles(0, 0);
    // Phase 6 at t = 0 gives (0 + 6) / 4 = 1, which is order[1] = 207.
    EXPECT_EQ(pixel(0, 0), tileCode(207));
}

// A cell holds one block, so an item or decoration in a lake stands on the water its neighbours
// tell: water above it reaches down into it, water on both sides runs through it. The pictures
// here are all key, so what shows is what lies under them.
TEST_F(Scene, ItemsInWaterStandOnTheWaterAroundThem) {
    constexpr int C = 6, R = 8;  // the cell under test
    const struct {
        const char* what;
        int32_t block, above, left, right;
        uint16_t want;
    } cases[] = {
        {"a drink in deep water", 41, 146, 146, 146, tileCode(146)},
        {"a drink in shallow water", 41, 162, 162, 176, tileCode(162)},
        {"a drink under water getting deeper", 41, 145, 0, 0, tileCode(146)},
        {"an eaten drink's air in deep water", 0, 146, 146, 146, tileCode(146)},
        {"the hidden exit block in a lake", 84, 146, 0, 0, tileCode(146)},
        {"weeds by the rock at a deep lake's bottom", 163, 146, 146, 176, tileCode(146)},
        {"weeds with no water about them", 163, 0, 0, 0, tileCode(162)},
        {"a drink at the surface, between its ripples", 41, 0, 161, 161, waterCode(0)},
        {"a drink between water getting deeper", 41, 0, 145, 145, tileCode(145)},
        {"a drink on the shore", 41, 0, 176, 160, 0},
        {"a drink in the air over the lake", 41, 0, 0, 0, 0},
        {"a drink beside a waterfall", 41, 0, 167, 168, 0},
    };
    // Keying each item and drink picture on its own fill value makes all of it transparent, so the
    // tested pixel shows only the water, or nothing, drawn under it.
    for (const int n : {41, 84, 163, 206, 207, 208, 209, 226, 227, 228, 229})
        SDL_SetColorKey(blocks[size_t(n)], SDL_TRUE, tileCode(n));
    for (const auto& c : cases) {
        // Reloading gives each case a fresh empty map, so no neighbours set by the previous case
        // remain.
        load(wtest::LevelBytes(20));
        setCell(C, R - 1, c.above, 0);
        setCell(C - 1, R, c.left, 0);
        setCell(C + 1, R, c.right, 0);
        setCell(C, R + 1, 146, 0);  // water below alone does not make a cell wet
        setCell(C, R, c.block, 0);
        // Both planes are drawn, so the cell's item and whatever is drawn under it both reach the
        // screen.
        for (int plane : {0, 1}) drawTiles(0, plane);
        EXPECT_EQ(pixel(C * 16 + 5, R * 16 + 5), c.want) << c.what;
        // Clearing after the check leaves 0 on the screen for the next case; the first case starts
        // from the screen cleared in SetUp.
        clearScreen();
    }
}

// Over the title village, smoke rises from each ridge where a roof's slopes meet, and moves on
// from frame to frame; play levels with the same roofs have none.
TEST_F(Scene, SmokeRisesOverTheTitleVillagesRidges) {
    wtest::LevelBytes lv(20);
    // Columns 3 and 4 make a left slope meeting a right slope; columns 10 and 11 put the same
    // slopes back to back.
    lv.at(3, 9, BLOCK_ROOF_LEFT).at(4, 9, BLOCK_ROOF_RIGHT).at(10, 9, BLOCK_ROOF_RIGHT).at(11, 9, BLOCK_ROOF_LEFT);
    load(lv);
    Figure hero{};
    // Counts smoke-coloured pixels in the 40 rows above row 9 (y 104 to 143), between x0 and x1.
    const auto smokeIn = [](int x0, int x1) {
        int n = 0;
        for (int y = 9 * 16 - 40; y < 9 * 16; ++y)
            for (int x = x0; x < x1; ++x) n += pixel(x, y) == LGREY || pixel(x, y) == GREY;
        return n;
    };
    const auto smokeAt = [&](int level, int t) {
        game.level = level;
        clearScreen();
        drawScene(t, &hero);
        std::vector<uint16_t> shot;
        for (int y = 9 * 16 - 40; y < 9 * 16; ++y)
            for (int x = 48; x < 96; ++x) shot.push_back(pixel(x, y));
        return std::make_pair(smokeIn(48, 96), shot);
    };
    const auto [first, shotA] = smokeAt(0, 100);
    const auto [later, shotB] = smokeAt(0, 108);
    EXPECT_GT(first, 20) << "puffs over the ridge between columns 3 and 4";
    EXPECT_GT(later, 20);
    // Ticks 100 and 108 must leave different pixels over the ridge, not only similar counts.
    EXPECT_NE(shotA, shotB) << "the smoke moves";
    game.level = 0;
    clearScreen();
    drawScene(100, &hero);
    // x 150 to 199 lies over columns 9 to 12, where the slopes face away from each other.
    EXPECT_EQ(smokeIn(150, 200), 0) << "slopes back to back make no ridge";
    EXPECT_EQ(smokeAt(5, 100).first, 0) << "play levels have no smoke";
    // Level 0 is set back after smokeAt(5, ...), so the level is left at 0 when the test ends.
    game.level = 0;
}

TEST_F(Scene, BackgroundRepeatsAtHalfTheScroll) {
    load(wtest::LevelBytes(100));
    backgrnd = SDL_CreateRGBSurface(0, 100, 70, 16, 0xf800, 0x07e0, 0x001f, 0);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            static_cast<uint16_t*>(backgrnd->pixels)[y * (backgrnd->pitch / 2) + x] = uint16_t(x + 128 * y);
    Figure hero{};
    for (int32_t s : {0, 74, 75, 1001}) {
        game.step = s;
        drawScene(0, &hero);
        // Worked case: step 1001 gives 500 % 100 = 0; steps 74 and 75 both give 37, so odd steps
        // round down.
        const int off = (s >> 1) % 100;
        for (int y : {0, 69, 70, 139, 210, 239})
            for (int x : {0, 1, 99 - off, 100 - off, 150, 319})
                ASSERT_EQ(pixel(x, y), uint16_t((x + off) % 100 + 128 * (y % 70))) << "step " << s << " at " << x << ", " << y;
    }
}

TEST_F(Scene, DarkRedWithoutBackground) {
    load(wtest::LevelBytes(20));
    Figure hero{};
    drawScene(0, &hero);
    // The grid is sampled every 13 columns and 17 rows rather than at every pixel.
    for (int y = 0; y < 240; y += 17)
        for (int x = 0; x < 320; x += 13) ASSERT_EQ(pixel(x, y), DRED) << "at " << x << ", " << y;
}

// The victory flash washes the scene red, the same everywhere: a keyed pixel of a banner in a wall
// shows the backdrop washed as the wall around it is, never a red square.
TEST_F(Scene, TheFlashWashesTheWholeSceneAlike) {
    constexpr uint16_t WALL = 0x7bef;  // mid grey, the backdrop's colour too
    wtest::LevelBytes lv(20);
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 15; ++r) lv.at(c, r, 190);
    lv.at(5, 5, 230);  // a banner in the wall
    load(lv);
    // The wall block is refilled with WALL so the wall and the backdrop share one colour and only
    // the wash could tell them apart.
    SDL_FillRect(blocks[190], nullptr, WALL);
    SDL_SetColorKey(blocks[230], SDL_TRUE, tileCode(230));  // all key: the backdrop shows through
    backgrnd = plain(320, 240, WALL);
    Figure hero{};
    game.drawBackground = 1;
    drawScene(0, &hero);
    // With the background drawn, the keyed banner shows the backdrop's colour, not a red square.
    ASSERT_EQ(pixel(5 * 16 + 8, 5 * 16 + 8), WALL);
    game.drawBackground = 0;
    drawScene(0, &hero);
    // The corner pixel is taken as the reference, and every third pixel, the banner included, must
    // match it.
    const uint16_t washed = pixel(0, 0);
    Uint8 r, g, b;
    SDL_GetRGB(washed, screen->format, &r, &g, &b);
    EXPECT_GT(r, g + 40) << "red";
    EXPECT_GT(r, b + 40);
    for (int y = 0; y < 240; y += 3)
        for (int x = 0; x < 320; x += 3) ASSERT_EQ(pixel(x, y), washed) << "at " << x << ", " << y;
}

TEST_F(Scene, HeroAppearsAfterTheOpeningAndBlinksWhenHurt) {
    wtest::LevelBytes lv(40);
    lv.at(10, 10, 60);  // a front block the hero stands behind
    load(lv);
    game.step = 32;
    Figure hero{};
    hero.active = 1;
    hero.x = 64;
    hero.y = 96;
    hero.sprite = 65;
    // At step 32 the hero's x = 64 lands at screen x 32; 3 pixels in, on both axes, lies inside
    // its 16x16 picture.
    const int hx = 64 - 32 + 3, hy = 96 + 3;
    const struct {
        int32_t t, hurt, power, mode, active;
        bool shown;
    } cases[] = {
        {0, 0, 0, 0, 1, false},  {80, 0, 0, 0, 1, false}, {81, 0, 0, 0, 1, true},   {81, 0, 0, 0, 0, false},
        {84, 5, 0, 0, 1, false}, {85, 5, 0, 0, 1, true},  {96, 0, 9, 0, 1, false},  {101, 0, 9, 0, 1, true},
        {100, 5, 0, 2, 1, true}, {111, 5, 0, 0, 1, true}, {112, 5, 0, 0, 1, false},
    };
    for (const auto& c : cases) {
        hero.hurtTime = c.hurt;
        hero.powerTime = c.power;
        hero.mode = c.mode;
        hero.active = c.active;
        drawScene(c.t, &hero);
        EXPECT_EQ(pixel(hx, hy) == tileCode(65), c.shown) << "t " << c.t << " hurt " << c.hurt << " power " << c.power
                                                         << " mode " << c.mode << " active " << c.active;
        // Block 60 at column 10, row 10 lands at screen x 128 to 143 and y 160 to 175, so this
        // pixel is inside it whether or not the hero is shown.
        EXPECT_EQ(pixel(10 * 16 - 32 + 3, 163), tileCode(60)) << "the front plane is drawn at every t";
    }
    hero = Figure{};
    hero.active = 1;
    hero.x = 160;
    // The hero is placed over block 60 exactly, so the expected block pixel shows the front plane
    // drawn over it.
    hero.y = 160;
    hero.sprite = 65;
    drawScene(100, &hero);
    EXPECT_EQ(pixel(160 - 32 + 3, 163), tileCode(60)) << "front blocks hide the hero";
}

TEST_F(Scene, ClimbingPictureAndWarningAboveTheHero) {
    wtest::LevelBytes lv(40);
    // The ladder fills column 5, rows 4 to 9, and the hero at x = 80, y = 96 stands in column 5,
    // row 6 of it.
    for (int r = 4; r < 10; ++r) lv.at(5, r, BLOCK_LADDER);
    load(lv);
    Figure hero{};
    hero.active = 1;
    hero.x = 80;
    hero.y = 96;
    for (const auto& [sprite, want] : {std::pair{1, 27}, {2, 28}, {3, 28}, {4, 27}, {5, 27}}) {
        hero.sprite = sprite;
        drawScene(100, &hero);
        EXPECT_EQ(pixel(83, 99), tileCode(want)) << "sprite " << sprite;
    }
    game.t2go = 10;
    drawScene(100, &hero);
    // The 16x8 warning covers y 88 to 95, 8 rows above the hero's y, and nothing at y = 87.
    EXPECT_EQ(pixel(80, 88), WARNING) << "the warning sits on the hero's head";
    EXPECT_EQ(pixel(80, 95), WARNING);
    EXPECT_NE(pixel(80, 87), WARNING);
    game.t2go = 0;
    drawScene(100, &hero);
    EXPECT_NE(pixel(80, 90), WARNING);
}

TEST_F(Scene, PlatformsBlinkEveryEightShownFrames) {
    load(wtest::LevelBytes(40));
    game.pcount = 2;
    game.platforms[0] = Platform{32, 64, 1, 7};
    game.platforms[1] = Platform{64, 64, -1, 15};
    // One tick moves blink from 7 to 8 and from 15 to 0, wrapping at 16; drawing afterwards shows
    // picture 86 for blink 8 and 66 for blink 0.
    sceneTick();
    drawPlatforms();
    EXPECT_EQ(game.platforms[0].blink, 8);
    EXPECT_EQ(game.platforms[1].blink, 0);
    EXPECT_EQ(pixel(35, 67), tileCode(86));
    EXPECT_EQ(pixel(67, 67), tileCode(66));
    std::vector<int> seen;
    for (int i = 0; i < 16; ++i) {
        drawPlatforms();  // drawing alone changes nothing
        // Before each tick, blink is (8 + i) & 15; after it, (9 + i) & 15, so seen[0] is blink 9
        // and seen[7] is blink 0.
        EXPECT_EQ(game.platforms[0].blink, (8 + i) & 15);
        sceneTick();
        drawPlatforms();
        seen.push_back(pixel(35, 67) == tileCode(86) ? 86 : 66);
    }
    // Over 16 ticks, the counts 8 to 15 show picture 86 and 0 to 7 show picture 66, eight of each.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 86), 8);
    EXPECT_EQ(seen[0], 86);
    EXPECT_EQ(seen[7], 66);
}

TEST_F(Scene, SingleBlocksClipAtTheViewEdges) {
    load(wtest::LevelBytes(40));
    // At step 100 a block at x = 85 spans screen x -15 to 0 and is drawn, while x = 84 spans -16
    // to -1 and is not; x = 420 starts at screen x 320 and is not drawn.
    game.step = 100;
    const struct {
        int32_t x, y;
        bool drawn;
        int px, py;
    } cases[] = {
        {85, 0, true, 0, 0},     {84, 0, false, 0, 0},   {419, 50, true, 319, 50}, {420, 50, false, 319, 50},
        {200, -15, true, 100, 0}, {200, -16, false, 100, 0}, {200, 239, true, 100, 239},
    };
    for (const auto& c : cases) {
        clearScreen();
        drawBlock(c.x, c.y, 26);
        EXPECT_EQ(pixel(c.px, c.py) == tileCode(26), c.drawn) << c.x << ", " << c.y;
        clearScreen();
        // Frame index 3 and the extra 1 select waterCode(2*3 + 1) = 7, and water clips at the same
        // edges.
        drawWBlock(c.x, c.y, 3, 1);
        EXPECT_EQ(pixel(c.px, c.py) == waterCode(7), c.drawn) << "water " << c.x << ", " << c.y;
    }
}

}  // namespace

// Runs without the fixture, so it sets up and frees its own screen, tile and step; blocks[5] is
// nulled before its surface is freed.
TEST(Sprites, DrawOnlyInsideTheViewBounds) {
    // A game surface wider and taller than the view shows what would be clipped otherwise.
    screen = SDL_CreateRGBSurface(0, 352, 272, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* tile = SDL_CreateRGBSurface(0, 16, 16, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(tile, nullptr, 0xFFFF);
    blocks[5] = tile;
    game.step = 1000;
    struct Case {
        int x, y, px, py;
        bool drawn;
    };
    // At step 1000, world x 1320 lands on screen x 320 and is drawn there, 1321 is not; y = 240 is
    // drawn and 241 is not; partly outside at the top or left, the sprite is still drawn.
    const Case cases[] = {
        {1000 + 320, 100, 320, 100, true},  {1000 + 321, 100, 321, 100, false},
        {1000 + 10, 240, 10, 240, true},    {1000 + 10, 241, 10, 241, false},
        {1000 + 10, -15, 10, 0, true},      {1000 - 15, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SDL_FillRect(screen, nullptr, 0);
        drawSprite(c.x, c.y, 5);
        EXPECT_EQ(restest::pixelAt(screen, c.px, c.py) == 0xFFFF, c.drawn) << c.x << "," << c.y;
    }
    drawSprite(1010, 10, 280);  // out of the set: nothing, and no crash
    drawSprite(1010, 10, -1);
    blocks[5] = nullptr;
    game.step = 0;
    SDL_FreeSurface(tile);
    SDL_FreeSurface(screen);
    screen = nullptr;
}

