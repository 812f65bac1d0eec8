// Every kind of monster, the platforms and the boss drawn with the game's own pictures into
// one scene: each shows something where it stands. The frame is kept as
// scene-every-kind.png in the build folder for a look.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "actors/a_actors.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "resources_support.h"
#include "test_world_support.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

namespace fs = std::filesystem;

// Starts from restest::GameSurface, then copies the built gfx.mxa into a data folder under the
// working folder so loadSurfaces reads the game's real pictures; without the built file the test
// is skipped.
class EveryKind : public restest::GameSurface {
  protected:
    void SetUp() override {
        GameSurface::SetUp();
        const fs::path data = fs::path(GLUTTO_SOURCE_DIR) / "data" / "gfx.mxa";
        if (!fs::exists(data)) GTEST_SKIP() << "no data/gfx.mxa: build the data first";
        fs::copy_file(data, "data/gfx.mxa");
        loadSurfaces();
    }
    // Frees pictures and level and empties monsters, platforms and boss, so the next test starts
    // from nothing.
    void TearDown() override {
        freeSurfaces();
        freeLevel();
        killMonsters();
        game.pcount = 0;
        boss_Init();
        GameSurface::TearDown();
    }
    const fs::path shots = fs::path(GLUTTO_BINARY).parent_path();  // the build folder
};

// One monster to place and the box in which its drawing is looked for.
struct Placed {
    const char* what;
    int32_t kind, x, y, dx, tick, aux, pose;
    int w, h;  // the box it is drawn in, from (x, y) or, for the big ones, from (x - 8, y - 16)
};

// Ground on row 12, a pool in columns 9 to 13, ledges for the fliers to show against.
wtest::LevelBytes zoo() {
    wtest::LevelBytes lv(40);
    for (int c = 0; c < 40; ++c) {
        lv.at(c, 12, 130);
        lv.at(c, 13, 134);
        lv.at(c, 14, 134);
    }
    for (int c = 9; c <= 13; ++c) {
        lv.at(c, 11, uint8_t(c % 2 ? 161 : 160));
        lv.at(c, 12, 162).at(c, 13, 162);
    }
    // at() returns the builder, so calls chain; columns 9 and 13, the pool's ends, are overwritten
    // at rows 11 and 12 with blocks unlike its middle.
    lv.at(9, 11, 138).at(9, 12, 134).at(13, 11, 21).at(13, 12, 134);
    return lv;
}

// How many pixels of the box differ between two frames.
int changed(SDL_Surface* a, SDL_Surface* b, int x0, int y0, int w, int h) {
    int n = 0;
    // Clipped to the 320 by 240 screen, so a box partly off screen counts only its visible pixels.
    for (int y = std::max(y0, 0); y < std::min(y0 + h, 240); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, 320); ++x)
            n += restest::pixelAt(a, x, y) != restest::pixelAt(b, x, y);
    return n;
}

TEST_F(EveryKind, EachShowsItsPictureWhereItStands) {
    restest::put("zoo.bin", zoo().file());
    loadLevel("zoo");
    setBackground(1);
    game.step = 0;
    killMonsters();
    game.pcount = 0;
    boss_Init();
    Figure hero{};
    placeFigure(&hero, 16, 176);
    hero.sprite = 65;

    // bare is a copy in the screen's format that ends up holding the frame drawn before any
    // monster, platform or boss is placed; each later box is compared with it.
    SDL_Surface* bare = SDL_ConvertSurface(screen, screen->format, 0);
    drawScene(100, &hero);
    SDL_BlitSurface(screen, nullptr, bare, nullptr);

    const Placed placed[] = {
        {"blob", KIND_BLOB, 32, 176, -1, 7, 0, 0, 16, 16},
        {"flat blob", KIND_BLOB, 48, 176, 0, 10, 0, 0, 16, 16},
        {"walker", KIND_WALKER, 64, 176, -1, 0, 0, 0, 16, 16},
        {"armoured walker", KIND_ARMOURED, 80, 176, 2, 4, 0, 0, 16, 16},
        {"armoured walker on its back", KIND_ARMOURED, 96, 176, 0, 100, 0, 0, 16, 16},
        {"chick", KIND_CHICK, 112, 176, 1, 0, 0, 0, 16, 16},
        {"popper, up", KIND_POPPER, 128, 146, 0, 40, -1, 2, 16, 16},
        {"swimmer", KIND_SWIMMER, 160, 192, -1, 20, 0, 0, 16, 16},
        {"bobber", KIND_BOBBER, 192, 200, -1, 8, 0, 0, 16, 16},
        {"chicken", KIND_CHICKEN, 224, 176, 0, 0, CHICKEN_IDLE, 0, 16, 16},
        {"chicken running", KIND_CHICKEN, 240, 176, 3, 6, CHICKEN_FLEEING, 0, 16, 16},
        {"Duvodo", KIND_DUVODO, 256, 176, 0, 0, 0, 0, 16, 16},
        {"big Duvodo", KIND_DUVODO, 288, 176, 2, 300, 0, 2, 32, 32},
        {"bat", KIND_BAT, 48, 96, -1, 0, 0, 0, 16, 16},
        {"stomped bat", KIND_FALLING_BAT, 80, 96, 0, 5, 0, 0, 16, 16},
    };
    // Monster i goes in slot i; the popper keeps a home y of 176 on the ground while placed at
    // 146, and every other kind's home is where it is placed.
    for (size_t i = 0; i < std::size(placed); ++i) {
        const Placed& p = placed[i];
        MonsterRec& m = game.monst[i];
        setMonster(&m, p.x, p.y, p.kind);
        m.homeY = p.kind == KIND_POPPER ? 176 : p.y;
        m.dx = p.dx;
        m.tick = p.tick;
        m.aux = p.aux;
        m.pose = p.pose;
    }
    addPlatform(160, 112);
    addPlatform(192, 80);
    game.platforms[1].blink = 8;  // the other picture
    bossSetState(BOSS_CIRCUIT);
    bossSetStartPos(176, 16);
    game.bossMonster.dx = -1;
    // One scene tick runs before the draw, so the frame shows what the tick makes of the placed
    // records; the boxes are still checked where the records were placed.
    sceneTick();
    drawScene(100, &hero);

    for (const Placed& p : placed) {
        const bool big = p.w == 32;
        // At least an eighth of each box must change: 32 pixels of a 16 by 16 box, 128 of the big
        // Duvodo's 32 by 32, which starts 8 left of and 16 above its record.
        EXPECT_GE(changed(screen, bare, big ? p.x - 8 : p.x, big ? p.y - 16 : p.y, p.w, p.h), p.w * p.h / 8) << p.what;
    }
    for (int i = 0; i < game.pcount; ++i)
        EXPECT_GE(changed(screen, bare, game.platforms[size_t(i)].x, game.platforms[size_t(i)].y, 16, 16), 32) << "platform " << i;
    EXPECT_GE(changed(screen, bare, 176, 16, 32, 32), 128) << "the boss";
    SDL_FreeSurface(bare);

    // The screenshot's number gives its file name, 7 giving glutto007.png; the copy reports
    // failure through ec, so a failed copy does not fail the test.
    const int n = gfxSaveScreenshot();
    ASSERT_GE(n, 0);
    char name[32];
    std::snprintf(name, sizeof name, "glutto%03d.png", n);
    std::error_code ec;
    fs::copy_file(name, shots / "scene-every-kind.png", fs::copy_options::overwrite_existing, ec);
}

}  // namespace
