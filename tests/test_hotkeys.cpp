// Window keys: full screen on and off, and screenshots that never overwrite an earlier one.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <zlib.h>

#include <vector>

#include "core/g_game.h"
#include "input/i_input.h"
#include "video/v_video.h"
#include "video_support.h"
#include "temp_support.h"

namespace {

class Hotkeys : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(vtest::openWindow(SCALE_2X, 16)) << SDL_GetError();
        resetDefaultControls();
        game.lastKey = game.lastKeyTyped = 0;
        dir = ttest::makeTempFolder("shots");
        ASSERT_FALSE(dir.empty());
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
        vtest::closeWindow();
        fs = 1;
    }
    static void press(SDL_Scancode sc, Uint16 mod = 0) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.scancode = sc;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        ev.key.keysym.mod = mod;
        SDL_PushEvent(&ev);
        checkInput();
    }
    static std::string slurp(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    std::string dir;
    std::filesystem::path old;
};

}  // namespace

TEST_F(Hotkeys, F11AndAltReturnToggleFullScreenButReturnAloneIsStart) {
    press(SDL_SCANCODE_F11);
    EXPECT_EQ(fs, 1);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl2->window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    press(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_EQ(fs, 0);
    EXPECT_EQ(game.lastKey & CTRL_START, 0) << "Alt+Return is the window's, not a start press";
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl2->window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(fs, 0);
    EXPECT_NE(game.lastKey & CTRL_START, 0);
}

TEST_F(Hotkeys, F12SavesTheGameSurfaceAsTheNextFreePng) {
    fillRect(screen, 0, 0, 320, 240, BLUE);
    fillRect(screen, 0, 0, 1, 1, RED);
    { std::ofstream keep("glutto000.png"); keep << "earlier shot"; }
    press(SDL_SCANCODE_F12);
    EXPECT_EQ(slurp("glutto000.png"), "earlier shot") << "an earlier file is never overwritten";
    std::string png = slurp("glutto001.png");
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // width and height from the header chunk
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 240u);
    // the pixels themselves: a red corner on blue
    size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    uLongf rawLen = 240 * (1 + 320 * 3);
    std::vector<uint8_t> raw(rawLen);
    ASSERT_EQ(uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(png.data() + idat + 4), be32(idat - 4)), Z_OK);
    ASSERT_EQ(rawLen, 240u * (1 + 320 * 3));
    EXPECT_GT(raw[1], 240);  // red
    EXPECT_LT(raw[3], 16);
    EXPECT_LT(raw[4], 16);  // then blue
    EXPECT_GT(raw[6], 240);
    EXPECT_EQ(gfxSaveScreenshot(), 2);
}
