// The game's own pictures through the planned blit: each at the four edges of the screen
// against SDL's blit, and whole play screens of real levels drawn with the plans and again
// without them, bit for bit, in every way of copying keyed rows the processor has.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "render/r_render.h"
#include "resources/d_data.h"
#include "resources_support.h"
#include "video/v_blit.h"
#include "video/v_video.h"
#include "video_support.h"
#include "world/w_blocks.h"
#include "world/w_world.h"

namespace {

namespace fs = std::filesystem;

class GamePictures : public restest::GameSurface {
  protected:
    void SetUp() override {
        GameSurface::SetUp();
        for (const char* archive : {"gfx.mxa", "maps.mxa"}) {
            const fs::path data = fs::path(GLUTTO_SOURCE_DIR) / "data" / archive;
            if (!fs::exists(data)) GTEST_SKIP() << "no data/" << archive << ": build the data first";
            fs::copy_file(data, fs::path("data") / archive);
        }
        openArchives();
        loadSurfaces();
    }
    void TearDown() override {
        freeSurfaces();
        freeLevel();
        GameSurface::TearDown();
    }

    // Every picture the play screen draws from.
    static std::vector<SDL_Surface*> pictures() {
        std::vector<SDL_Surface*> all(blocks.begin(), blocks.end());
        all.insert(all.end(), wblocks.begin(), wblocks.end());
        for (SDL_Surface** fnt : {font, fontbig})
            for (SDL_Surface** g = fnt; g && *g; ++g) all.push_back(*g);
        for (const PictureDef& p : PICTURES)
            if (*p.slot) all.push_back(*p.slot);
        all.push_back(checkered);
        return all;
    }

    static std::vector<uint8_t> frame() {
        const auto* p = static_cast<const uint8_t*>(screen->pixels);
        return {p, p + size_t(screen->pitch) * size_t(screen->h)};
    }
};

TEST_F(GamePictures, EachDrawsAsSDLDrawsItAtEveryEdge) {
    vtest::eachBlitPath([&](int32_t) {
        SDL_Surface* theirs = SDL_CreateRGBSurface(0, 320, 240, 16, 0, 0, 0, 0);
        ASSERT_NE(theirs, nullptr);
        int prepared = 0;
        for (SDL_Surface* pic : pictures()) {
            ASSERT_NE(pic, nullptr);
            prepared += pic->userdata != nullptr;
            const int w = pic->w, h = pic->h;
            // half off each edge and each corner, one pixel in, and in the middle
            const int xs[] = {-w / 2, 0, 1, 160 - w / 2, 319 - w, 320 - w / 2, 319};
            const int ys[] = {-h / 2, 0, 1, 120 - h / 2, 239 - h, 240 - h / 2, 239};
            for (int x : xs)
                for (int y : ys) {
                    SDL_FillRect(screen, nullptr, 0x5aa5);
                    SDL_FillRect(theirs, nullptr, 0x5aa5);
                    V_Blit(pic, nullptr, screen, x, y);
                    SDL_Rect to{x, y, 0, 0};
                    SDL_BlitSurface(pic, nullptr, theirs, &to);
                    ASSERT_EQ(std::memcmp(screen->pixels, theirs->pixels, size_t(screen->pitch) * 240), 0)
                        << pic->w << "x" << pic->h << " picture at " << x << "," << y;
                }
        }
        EXPECT_GT(prepared, 400);  // the blocks and the glyphs at least were prepared as they were loaded
        SDL_FreeSurface(theirs);
    });
}

// Play screens of a few levels, from their start to their end at odd scroll offsets, with the
// status line and the pause menu: drawn from the plans, then with every plan set aside (the
// per-pass path, itself checked against SDL), the frames are the same.
TEST_F(GamePictures, LevelFramesAreTheSameWithAndWithoutPlans) {
    vtest::eachBlitPath([&](int32_t) {
        const std::vector<SDL_Surface*> all = pictures();
        for (const int32_t level : {1, 7, 13, 22, BOSS_LEVEL}) {
            freeLevel();
            game.level = level;
            loadLevel(levelNames[size_t(level)]);
            setBackground(level);
            game.lives = 2;
            game.score = 4321;
            game.energyLeft = ENERGY_FULL / 3;
            game.flagInWater = 1;
            Figure hero{};
            hero.active = 1;
            hero.y = 120;
            hero.sprite = 65;
            const int32_t last = game.mapLength * BLOCK_SIZE - SCREEN_WIDTH;
            ASSERT_GT(last, 0);
            for (int32_t k = 0; k <= 16; ++k) {
                game.step = last * k / 16 + (k * 7) % 16;
                if (game.step > last) game.step = last;
                hero.x = game.step + 150;
                game.paused = k % 4 == 3;
                game.gametic = 1000 + 2 * k;  // never the frame after a drawn pause: each is drawn whole
                const int32_t t = OPENING_FRAMES + 40 * k;
                drawScreen(t, &hero);
                const std::vector<uint8_t> planned = frame();
                std::vector<void*> plans;
                for (SDL_Surface* s : all) plans.push_back(s->userdata), s->userdata = nullptr;
                drawScreen(t, &hero);
                for (size_t i = 0; i < all.size(); ++i) all[i]->userdata = plans[i];
                ASSERT_TRUE(planned == frame()) << "level " << level << " at " << game.step << (game.paused ? " paused" : "");
            }
        }
    });
    game.paused = 0;
}

// The game surface (rows that move with the view, room beside them for the cells at the
// screen's edges) shows what a plain surface shows: play screens of real levels at every
// offset off the block grid, in every way of copying keyed rows the processor has.
TEST_F(GamePictures, TheGameSurfaceShowsLevelsAsAPlainSurfaceDoes) {
    SDL_Surface* plain = screen;
    const SDL_PixelFormat* f = plain->format;
    SDL_Surface* view = V_MakeViewSurface(320, 240, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    ASSERT_NE(view, nullptr);
    const auto shown = [](SDL_Surface* s) {
        std::vector<uint8_t> rows;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            rows.insert(rows.end(), row, row + s->w * s->format->BytesPerPixel);
        }
        return rows;
    };
    vtest::eachBlitPath([&](int32_t) {
        for (const int32_t level : {1, 13, 22, BOSS_LEVEL}) {
            freeLevel();
            game.level = level;
            loadLevel(levelNames[size_t(level)]);
            setBackground(level);
            game.lives = 2;
            game.energyLeft = ENERGY_FULL / 2;
            Figure hero{};
            hero.active = 1;
            hero.y = 120;
            hero.sprite = 65;
            const int32_t last = game.mapLength * BLOCK_SIZE - SCREEN_WIDTH;
            for (int32_t k = 0; k < 20; ++k) {
                game.step = (last / 19) * k + k % 16;  // every offset off the grid, across the whole level
                if (game.step > last) game.step = last;
                hero.x = game.step + 150;
                game.paused = k % 5 == 4;
                game.gametic = 2000 + 2 * k;
                const int32_t t = OPENING_FRAMES + 30 * k;
                screen = view;
                drawScreen(t, &hero);
                const std::vector<uint8_t> ours = shown(view);
                screen = plain;
                drawScreen(t, &hero);
                ASSERT_TRUE(ours == shown(plain)) << "level " << level << " at " << game.step << (game.paused ? " paused" : "");
            }
        }
    });
    screen = plain;
    game.paused = 0;
    SDL_FreeSurface(view);
}

// A game started again in the same process (as the tests and the benchmarks do) loads its
// pictures again: each new set is planned whole, not left to the slower way once the plans of
// the sets before fill the table.
TEST_F(GamePictures, PicturesLoadedAgainArePlannedAgain) {
    const auto opaque = [] {  // the pictures a plan shows to hide what lies under them
        int n = 0;
        for (SDL_Surface* s : pictures()) n += V_Covers(s, screen);
        return n;
    };
    const int first = opaque();
    ASSERT_GT(first, 10);
    for (int round = 0; round < 20; ++round) {
        freeSurfaces();
        loadSurfaces();
        ASSERT_EQ(opaque(), first) << "round " << round;
    }
}

}  // namespace
