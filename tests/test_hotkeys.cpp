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
        // Sets `lastKey` and `lastKeyTyped` to zero, so no control from a previous test appears
        // held or just released.
        ASSERT_TRUE(vtest::openWindow(SCALE_2X, 16)) << SDL_GetError();
        resetDefaultControls();
        game.lastKey = game.lastKeyTyped = 0;
        // Each test works in its own temporary folder. Screenshots are written to and read from
        // the current directory, so a test never sees another test's files.
        dir = ttest::makeTempFolder("shots");
        ASSERT_FALSE(dir.empty());
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        // Changes back to the saved folder before removing the temporary one, so the process is
        // not left inside a deleted directory.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
        vtest::closeWindow();
        // Sets the full screen variable `fs` to 1 after closing the window, so every test starts
        // from the same value whatever it toggled.
        fs = 1;
    }
    // Each key event is pushed and then polled at once with `checkInput`, so every call to
    // `press`, `repeat` or `release` is one frame. The key symbol comes from the scancode, as a
    // real keyboard event would carry it.
    static void push(Uint32 type, SDL_Scancode sc, Uint16 mod, Uint8 repeat) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.scancode = sc;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        ev.key.keysym.mod = mod;
        ev.key.repeat = repeat;
        SDL_PushEvent(&ev);
        checkInput();
    }
    static void press(SDL_Scancode sc, Uint16 mod = 0) { push(SDL_KEYDOWN, sc, mod, 0); }
    // A repeat is a key-down with the repeat field set to 1, as SDL reports keys held down long
    // enough to auto-repeat.
    static void repeat(SDL_Scancode sc, Uint16 mod = 0) { push(SDL_KEYDOWN, sc, mod, 1); }
    static void release(SDL_Scancode sc, Uint16 mod = 0) { push(SDL_KEYUP, sc, mod, 0); }
    // Reads the whole file as bytes. A file that cannot be opened gives an empty string, which the
    // size checks below catch.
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
    // Leaving full screen restores the 2x window: 320 by 240 doubled is 640 by 480.
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(fs, 0);
    EXPECT_NE(game.lastKey & CTRL_START, 0);
}

// `glutto000.png` is made beforehand, so F12 must skip it and write `glutto001.png`.
TEST_F(Hotkeys, F12SavesTheGameSurfaceAsTheNextFreePng) {
    fillRect(screen, 0, 0, 320, 240, BLUE);
    fillRect(screen, 0, 0, 1, 1, RED);
    { std::ofstream keep("glutto000.png"); keep << "earlier shot"; }
    press(SDL_SCANCODE_F12);
    EXPECT_EQ(slurp("glutto000.png"), "earlier shot") << "an earlier file is never overwritten";
    std::string png = slurp("glutto001.png");
    ASSERT_GT(png.size(), 33u);
    // A PNG signature begins with one byte and then the letters "PNG", so the letters are at
    // offsets 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // width and height from the header chunk
    auto be32 = [&](size_t at) {
        // Reads a big-endian 32-bit number. Width sits at offset 16 (8 signature bytes, 4 length
        // bytes, then "IHDR") and height at offset 20.
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 240u);
    // the pixels themselves: a red corner on blue
    size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Each decompressed row is one filter byte plus 320 pixels of 3 RGB bytes. That is 961 bytes,
    // and 240 rows give 230640.
    uLongf rawLen = 240 * (1 + 320 * 3);
    std::vector<uint8_t> raw(rawLen);
    // The IDAT data length is the 4 bytes before the chunk type, and the compressed data starts
    // right after it.
    ASSERT_EQ(uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(png.data() + idat + 4), be32(idat - 4)), Z_OK);
    ASSERT_EQ(rawLen, 240u * (1 + 320 * 3));
    // `raw[0]` is row 0's filter byte. `raw[1]`..`raw[3]` are the red pixel at (0,0), and
    // `raw[4]`..`raw[6]` are the blue pixel at (1,0).
    EXPECT_GT(raw[1], 240);  // red
    EXPECT_LT(raw[3], 16);
    EXPECT_LT(raw[4], 16);  // then blue
    EXPECT_GT(raw[6], 240);
    // With 000 and 001 taken, a direct call reports 2 as the number it used.
    EXPECT_EQ(gfxSaveScreenshot(), 2);
}

// The window's keys are the window's from press to release: nothing of them reaches the game
// (a released Return would be a start confirming the title's item), Alt let go first included.
TEST_F(Hotkeys, TheWindowsKeysNeverReachTheGame) {
    // `modAtRelease` can differ from `mod`, which covers Alt being let go before Return.
    const struct {
        const char* what;
        SDL_Scancode key;
        Uint16 mod;
        Uint16 modAtRelease;
    } cases[] = {
        {"F11", SDL_SCANCODE_F11, 0, 0},
        {"F12", SDL_SCANCODE_F12, 0, 0},
        {"Alt+Return", SDL_SCANCODE_RETURN, KMOD_LALT, KMOD_LALT},
        {"Alt+Return, Alt let go first", SDL_SCANCODE_RETURN, KMOD_LALT, 0},
    };
    for (const auto& c : cases) {
        // `fs` carries over from the previous case, so each toggle is checked against the value
        // before this case.
        const int32_t wasFull = fs;
        press(c.key, c.mod);
        repeat(c.key, c.mod);
        // A repeat without the modifier still belongs to the window once the key went down with
        // Alt.
        repeat(c.key, 0);
        EXPECT_EQ(game.lastKey, 0) << c.what;
        release(c.key, c.modAtRelease);
        EXPECT_EQ(game.lastKeyTyped, 0) << c.what << ": no release reaches the game";
        EXPECT_EQ(game.controls.events & (CE_KEY | CE_HELD), 0) << c.what;
        EXPECT_EQ(game.lastKeySym, 0) << c.what;
        // F12 only saves a picture and must not change full screen.
        if (c.key != SDL_SCANCODE_F12) {
            EXPECT_NE(fs, wasFull) << c.what << " toggles full screen once";
        }
    }
    // After all the window keys, a plain Return still reaches the game as start on its release.
    press(SDL_SCANCODE_RETURN);
    release(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game.lastKeyTyped, CTRL_START) << "Return alone is start, press and release";
}
