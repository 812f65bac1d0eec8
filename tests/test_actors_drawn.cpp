// Monsters and the boss as drawn: each kind's picture from its record, the big chicken's cells,
// and the counters that only the scene tick moves on. Tiles are plain squares whose value names
// them; each cell of the boss sheet holds a value that names its column and row.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <utility>

#include "actors/a_actors.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

// Tile n paints the value n + 1, so even tile 0 differs from the cleared screen's 0, and a read
// pixel names the tile that covered it.
constexpr uint16_t tileCode(int n) { return uint16_t(n + 1); }
// A boss-sheet cell holds 0x1000 plus its column plus 16 times its row, both counted in 32-pixel
// steps: the cell at (64, 32) holds 0x1000 + 2 + 16.
constexpr uint16_t cellCode(int cx, int cy) { return uint16_t(0x1000 + cx / 32 + 16 * (cy / 32)); }

// A 16-bit 565 surface filled with the raw value, so pixel() reads back exactly that value.
SDL_Surface* plain(int w, int h, uint16_t value) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 16, 0xf800, 0x07e0, 0x001f, 0);
    SDL_FillRect(s, nullptr, value);
    return s;
}

// Reads the global screen as 16-bit pixels; pitch is in bytes, so half of it is the row length in
// pixels.
uint16_t pixel(int x, int y) { return static_cast<const uint16_t*>(screen->pixels)[y * (screen->pitch / 2) + x]; }

// Replaces the globals the drawing code reads (screen, blocks, boss_surface) with surfaces of
// known values and resets the records drawing depends on, so one pixel tells which picture was
// drawn.
class Drawn : public testing::Test {
  protected:
    void SetUp() override {
        screen = plain(320, 240, 0);
        for (int n = 0; n < NUM_BLOCKS; ++n) blocks[size_t(n)] = plain(16, 16, tileCode(n));
        // Seven columns by two rows of 32-pixel cells, each filled with its own cellCode.
        boss_surface = plain(224, 64, 0);
        for (int cy = 0; cy < 64; cy += 32)
            for (int cx = 0; cx < 224; cx += 32) {
                SDL_Rect r{cx, cy, 32, 32};
                SDL_FillRect(boss_surface, &r, cellCode(cx, cy));
            }
        // With the scroll at 0 a record drawn at x lands at screen x; pose is zeroed after
        // boss_Init so every test starts from the same counter.
        game.monst = {};
        game.pcount = 0;
        game.step = 0;
        boss_Init();
        game.bossMonster.pose = 0;
    }
    void TearDown() override {
        // std::exchange leaves each global null once freed, so nothing later reads a freed
        // surface; a surface a test already freed and nulled arrives here as null.
        for (auto*& s : blocks) SDL_FreeSurface(std::exchange(s, nullptr));
        SDL_FreeSurface(std::exchange(boss_surface, nullptr));
        SDL_FreeSurface(std::exchange(screen, nullptr));
    }
    void clear() { SDL_FillRect(screen, nullptr, 0); }
};

// Each case puts one monster in slot 4 at (96, 64) and reads the middle of its tile; the blob is
// hidden at tick 64 but shown at 72, and an unrecognised kind still draws tile 20.
TEST_F(Drawn, EachKindShowsThePictureOfItsState) {
    struct Case {
        const char* what;
        int32_t kind, dx, tick, aux, pose;
        int picture;  // -1: nothing drawn
    } cases[] = {
        {"blob walking", KIND_BLOB, -1, 0, 0, 0, 9},
        {"blob walking, 4th step", KIND_BLOB, -1, 18, 0, 0, 10},
        {"blob walking, 3rd step", KIND_BLOB, 1, 12, 0, 0, 11},
        {"blob flat", KIND_BLOB, 0, 63, 0, 0, 12},
        {"blob blinking out, shown", KIND_BLOB, 0, 72, 0, 0, 12},
        {"blob blinking out, hidden", KIND_BLOB, 0, 64, 0, 0, -1},
        {"walker left", KIND_WALKER, -1, 0, 0, 0, 13},
        {"walker left, other step", KIND_WALKER, -1, 8, 0, 0, 14},
        {"walker right", KIND_WALKER, 1, 0, 0, 0, 15},
        {"walker right, other step", KIND_WALKER, 1, 9, 0, 0, 16},
        {"bat", KIND_BAT, -1, 6, 0, 0, 57},
        {"bat, wings down", KIND_BAT, -1, 12, 0, 0, 34},
        {"falling bat", KIND_FALLING_BAT, 0, 0, 0, 0, 35},
        {"falling bat, last", KIND_FALLING_BAT, 0, 11, 0, 0, 37},
        {"swimmer left", KIND_SWIMMER, -1, 0, 0, 0, 53},
        {"swimmer left, other stroke", KIND_SWIMMER, -2, 15, 0, 0, 54},
        {"swimmer right", KIND_SWIMMER, 1, 0, 0, 0, 55},
        {"swimmer right, other stroke", KIND_SWIMMER, 2, 29, 0, 0, 56},
        {"armoured walker right", KIND_ARMOURED, 2, 5, 0, 0, 122},
        {"armoured walker left", KIND_ARMOURED, -2, 15, 0, 0, 141},
        {"armoured walker on its back", KIND_ARMOURED, 0, 185, 0, 0, 125},
        {"armoured walker getting up", KIND_ARMOURED, 0, 186, 0, 0, 126},
        {"chicken idle", KIND_CHICKEN, 0, 50, CHICKEN_IDLE, 0, 77},
        {"chicken alerted, looks", KIND_CHICKEN, 0, 9, CHICKEN_ALERTED, 0, 79},
        {"chicken alerted, turns", KIND_CHICKEN, 0, 10, CHICKEN_ALERTED, 0, 78},
        {"chicken alerted at 40", KIND_CHICKEN, 0, 40, CHICKEN_ALERTED, 0, 79},
        {"chicken alerted at 45", KIND_CHICKEN, 0, 45, CHICKEN_ALERTED, 0, 78},
        {"chicken alerted at 54", KIND_CHICKEN, 0, 54, CHICKEN_ALERTED, 0, 79},
        {"chicken alerted at 55", KIND_CHICKEN, 0, 55, CHICKEN_ALERTED, 0, 78},
        {"chicken running", KIND_CHICKEN, 3, 6, CHICKEN_FLEEING, 0, 79},
        {"popper facing right, up", KIND_POPPER, 0, 0, -1, 2, 213},
        {"popper facing left, hidden", KIND_POPPER, 0, 0, 1, 0, 231},
        {"popper, hero above it", KIND_POPPER, 0, 0, 0, 1, 232},
        {"bobber", KIND_BOBBER, -1, 24, 0, 0, 223},
        {"chick left", KIND_CHICK, -1, 0, 0, 0, 77},
        {"chick right", KIND_CHICK, 1, 0, 0, 0, 78},
        {"small Duvodo standing", KIND_DUVODO, 0, 0, 0, 0, 78},
        {"small Duvodo running left", KIND_DUVODO, -2, 0, 0, 0, 77},
        {"unknown kind", 12, 0, 0, 0, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonsterRec& m = game.monst[4];
        m = MonsterRec{};
        m.active = 1;
        m.kind = c.kind;
        m.x = 96;
        m.y = 64;
        m.dx = c.dx;
        m.tick = c.tick;
        m.aux = c.aux;
        m.pose = c.pose;
        clear();
        drawMonsters();
        // (104, 72) is the centre of the 16-pixel tile whose corner is (96, 64).
        EXPECT_EQ(pixel(96 + 8, 64 + 8), c.picture < 0 ? 0 : tileCode(c.picture));
    }
}

// With the scroll at 480 the bat at x 500 must start exactly at screen x 20, its left neighbour
// staying black; the record at 600 would land at 120 but is inactive.
TEST_F(Drawn, MonstersLandWhereTheScrollPutsThemAndFreeSlotsDrawNothing) {
    setMonster(&game.monst[0], 500, 100, KIND_BAT);
    setMonster(&game.monst[1], 600, 100, KIND_BAT);
    game.monst[1].active = 0;
    game.step = 480;
    clear();
    drawMonsters();
    EXPECT_EQ(pixel(20, 100), tileCode(33));
    EXPECT_EQ(pixel(19, 100), 0);
    EXPECT_EQ(pixel(120, 100), 0);
}

// The boss sits at (100, 50) with the scroll at 40, so its cell must cover screen x 60 to 91 and y
// 50 to 81, with x 92 left black. Facing left (dx -1) reads the sheet's second row, and state 7
// draws the top-left cell.
TEST_F(Drawn, TheBossShowsTheCellOfItsStateFacingAndBlink) {
    struct Case {
        int32_t state, dx, extra, drawnPose;  // the counter as the drawing sees it
        int cx, cy;
    } cases[] = {
        {BOSS_WAITING, 1, 0, 0, 32, 0},    {BOSS_WAITING, -1, 0, 0, 32, 32}, {BOSS_CIRCUIT, 1, 0, 7, 64, 0},
        {BOSS_CIRCUIT, 1, 0, 8, 96, 0},    {BOSS_CHASE, -1, 0, 3, 96, 32},   {BOSS_CHASE, 1, 0, 15, 128, 0},
        {BOSS_CHASE, 1, 40, 8, 128, 0},    {BOSS_CHASE, 1, 40, 9, 192, 0},   {BOSS_CIRCUIT, -1, 40, 15, 192, 32},
        {7, 1, 0, 0, 0, 0},
    };
    // Each drawnPose is stored one ahead, wrapping at 16: a drawnPose of 15 is stored as 0.
    for (const Case& c : cases) {
        boss_Init();
        bossSetState(c.state);
        bossSetStartPos(100, 50);
        game.bossMonster.dx = c.dx;
        game.bossMonster.extra = c.extra;
        game.bossMonster.pose = (c.drawnPose + 1) & 15;  // as the scene tick leaves it
        game.step = 40;
        clear();
        drawBoss();
        EXPECT_EQ(pixel(60, 50), cellCode(c.cx, c.cy)) << c.state << " pose " << c.drawnPose << " extra " << c.extra;
        EXPECT_EQ(pixel(91, 81), cellCode(c.cx, c.cy));
        EXPECT_EQ(pixel(92, 81), 0);
    }
    boss_Init();  // no boss, nothing drawn
    clear();
    drawBoss();
    EXPECT_EQ(pixel(256 + 4, 176 + 4), 0);
}

// With the scroll at 16, the running Duvodo at (200, 96) is drawn from x 200 - 16 - 8 = 176 and y
// 80: a 32-pixel box overhanging its block by 8 on each side and ending on the block's bottom row
// at 111.
TEST_F(Drawn, BigDuvodoIsTheBossPictureCentredOverItsBlock) {
    setMonster(&game.monst[2], 200, 96, KIND_DUVODO);
    game.monst[2].pose = 2;  // running: the wing beat
    setMonster(&game.monst[6], 100, 96, KIND_DUVODO);
    game.monst[6].pose = 1;  // standing
    game.step = 16;
    game.bossMonster.pose = 7;
    advanceBossPose();  // two drawings this frame: they show 7 and 8
    clear();
    drawMonsters();
    EXPECT_EQ(pixel(200 - 8 - 16, 96 - 16), cellCode(64, 0));
    EXPECT_EQ(pixel(200 - 8 - 16 + 31, 96 + 15), cellCode(64, 0));
    EXPECT_EQ(pixel(100 - 8 - 16, 80), cellCode(32, 0));  // selector 2 has one picture
    // Each advanceBossPose adds 2 here, 7 to 9 and then 9 to 11, while drawing leaves the counter
    // alone.
    EXPECT_EQ(game.bossMonster.pose, 9);

    // on the next frame the running one shows 9, past 8: the other half of the wing beat
    advanceBossPose();
    clear();
    drawMonsters();
    EXPECT_EQ(pixel(200 - 8 - 16, 80), cellCode(96, 0));
    EXPECT_EQ(game.bossMonster.pose, 11);
}

// Three rounds of drawing must leave monster, boss and platform records byte for byte as they
// were, the alerted chicken and the running Duvodo included.
TEST_F(Drawn, DrawingChangesNoRecord) {
    setMonster(&game.monst[0], 80, 96, KIND_CHICKEN);
    game.monst[0].aux = CHICKEN_ALERTED;
    game.monst[0].tick = 90;  // due to flee, which only the scene tick decides
    setMonster(&game.monst[1], 120, 96, KIND_DUVODO);
    game.monst[1].pose = 2;
    addPlatform(32, 32);
    bossSetState(BOSS_CIRCUIT);
    const auto before = game.monst;
    const MonsterRec boss = game.bossMonster;
    const Platform platform = game.platforms[0];
    for (int i = 0; i < 3; ++i) {
        drawPlatforms();
        drawMonsters();
        drawBoss();
    }
    EXPECT_EQ(std::memcmp(&before, &game.monst, sizeof game.monst), 0);
    EXPECT_EQ(std::memcmp(&boss, &game.bossMonster, sizeof boss), 0);
    EXPECT_EQ(std::memcmp(&platform, &game.platforms[0], sizeof platform), 0);
}

// With boss_surface freed and null, neither the boss nor a standing Duvodo, whose box at scroll 0
// would span x 92 to 123 and y 80 to 111, may put anything on screen.
TEST_F(Drawn, WithoutItsPicturesTheBigChickenIsNotDrawn) {
    bossSetState(BOSS_CHASE);
    SDL_FreeSurface(std::exchange(boss_surface, nullptr));
    setMonster(&game.monst[0], 100, 96, KIND_DUVODO);
    game.monst[0].pose = 1;
    clear();
    drawBoss();
    drawMonsters();
    EXPECT_EQ(pixel(100, 90), 0);
}

}  // namespace
