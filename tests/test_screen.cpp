// The play screen's status line and overlays, read back from the game surface's pixels. The
// scene behind is plain dark red (no background, an empty map), so whatever is not dark red was
// drawn by the status line or an overlay; texts are compared with the same text drawn alone.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "actors/a_actors.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "test_world_support.h"
#include "video/v_video.h"

namespace {

// Every block tile is swapped for a plain 16x16 surface filled with this value, so any screen
// pixel that equals it was copied from a tile. It works as a fill value and as a 16-bit pixel to
// compare against.
constexpr uint16_t ICON = 0x1234;  // the extra-life tile, as the lives are drawn with it

// Each test draws the play screen onto its own 320x240 16-bit surface and reads the pixels back.
// SetUp resets the shared game globals that drawScreen reads, so the tests do not depend on one
// another.
class PlayScreen : public wtest::World {
  protected:
    // Runs once for the whole suite. If SDL video cannot start, the suite stops here.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void SetUp() override {
        World::SetUp();
        // The surface uses RGB565 masks, so each pixel is one uint16_t. Colour constants such as
        // DRED and RED are compared against pixels directly, with no conversion.
        screen = SDL_CreateRGBSurface(0, 320, 240, 16, 0xf800, 0x07e0, 0x001f, 0);
        gfxInitColors();
        // the fonts and the checkered pattern come from the game's own data
        const std::string old = std::filesystem::current_path();
        // openArchives and loadSpriteFont look for their files relative to the working directory.
        // The directory is switched to the source tree here and switched back at the end, so later
        // tests still see the old one.
        std::filesystem::current_path(GLUTTO_SOURCE_DIR);
        openArchives();
        loadSpriteFont();
        checkered = loadGFXFromMemory(checkeredData.data(), int32_t(checkeredData.size()), 1, 255, 0, 255);
        closeArchives();
        std::filesystem::current_path(old);
        // shows() draws with font and fontbig, so nothing below can work without the fonts.
        ASSERT_NE(font, nullptr);
        // TearDown frees these tile surfaces and sets them back to null.
        for (auto*& b : blocks) b = plain(ICON);
        loadLevel(dir.level("empty", wtest::LevelBytes(30).file()).c_str());
        backgrnd = nullptr;
        // Level 0 is the menu, where no status line is drawn. Level 1 gets the normal status line.
        game.level = 1;
        game.paused = 0;
        game.workflow = 0;
        game.escape = 0;
        game.lives = 3;
        game.score = 0;
        game.energyLeft = ENERGY_FULL;
        game.airLeft = AIR_FULL;
        game.flagInWater = 0;
        game.bossEnergy = 100;
        game.messageString[0] = 0;
        game.pooAction = 0;
        hero = Figure{};
        hero.active = 1;
        // The screen is 320 pixels wide, so the hero's sprite adds no pixels to what the tests
        // read.
        hero.x = 400;  // out of view
    }
    void TearDown() override {
        // std::exchange frees each global and sets it to null in one step, so the next SetUp never
        // sees a freed pointer.
        for (auto*& b : blocks) SDL_FreeSurface(std::exchange(b, nullptr));
        SDL_FreeSurface(std::exchange(checkered, nullptr));
        destroyFonts();
        SDL_FreeSurface(std::exchange(screen, nullptr));
        game.level = 0;
        World::TearDown();
    }
    // Returns a 16x16 RGB565 surface filled with v. The caller owns it and must free it.
    static SDL_Surface* plain(uint16_t v) {
        SDL_Surface* s = SDL_CreateRGBSurface(0, 16, 16, 16, 0xf800, 0x07e0, 0x001f, 0);
        SDL_FillRect(s, nullptr, v);
        return s;
    }
    // pitch counts bytes, so it is halved to get 16-bit pixels per row. Nothing checks bounds, so
    // callers must keep x below 320 and y below 240.
    static uint16_t px(int x, int y) { return static_cast<const uint16_t*>(screen->pixels)[y * (screen->pitch / 2) + x]; }
    // Width of the run of colour c starting at (x, y), looking no further than limit pixels.
    static int run(int x, int y, uint32_t c, int limit = 94) {
        int w = 0;
        while (w < limit && x + w < 320 && px(x + w, y) == c) ++w;
        // The count stops at the first pixel of another colour, at limit, or at the right edge.
        // The default limit of 94 is one meter's full width.
        return w;
    }
    // Whether the rectangle shows exactly what the text drawn alone on dark red would show.
    static bool shows(const char* text, int x, int y, SDL_Surface** fnt, int h) {
        // The text is drawn at the same spot on a fresh dark-red surface. The two surfaces are
        // then compared pixel by pixel.
        SDL_Surface* alone = SDL_CreateRGBSurface(0, 320, 240, 16, 0xf800, 0x07e0, 0x001f, 0);
        SDL_FillRect(alone, nullptr, DRED);
        drawTextAt(alone, text, x, y, fnt);
        // Each character is 16 pixels wide in the big font and 8 in the small one. For example,
        // "00042" in the big font covers 5 × 16 = 80 pixels.
        const int w = int(std::string(text).size()) * (fnt == fontbig ? 16 : 8);
        bool same = true, inked = false;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w && xx < 320; ++xx) {
                const uint16_t a = static_cast<const uint16_t*>(alone->pixels)[yy * (alone->pitch / 2) + xx];
                same = same && a == px(xx, yy);
                // same needs every pixel in the rectangle to match. inked needs the text on its
                // own to have drawn something, so an empty or invisible text never counts as
                // shown.
                inked = inked || a != DRED;
            }
        SDL_FreeSurface(alone);
        return same && inked;
    }
    // The hint counts as shown if the pixel at (160, 100) is not dark red, or if message 18
    // matches at (16, 96).
    bool hintShown() { return px(160, 100) != DRED || shows(message(18), 16, 96, fontbig, 16); }
    Figure hero{};
};

TEST_F(PlayScreen, MeterBarsAreNinetyFourPixelsOfTheirShare) {
    const struct {
        int32_t energy, air, boss, hunger, breath, bossBar;
    } cases[] = {
        {ENERGY_FULL, AIR_FULL, 100, 94, 94, 94},
        {ENERGY_FULL / 2, AIR_FULL / 2, 50, 47, 47, 47},
        {29760, 1, 10, 18, 0, 9},
        {1, 15, 0, 0, 0, 0},
    };
    // The boss meter is 94 pixels for 100 boss energy. For 10 it gives 9.4, and the expected 9
    // shows the width is rounded down.
    for (const auto& c : cases) {
        game.energyLeft = c.energy;
        game.airLeft = c.air;
        game.bossEnergy = c.boss;
        // The breath meter at x = 224 is drawn only while the hero is in water.
        game.flagInWater = 1;
        game.level = 1;
        drawScreen(100, &hero);
        EXPECT_EQ(run(64, 218, RED), c.hunger) << c.energy;
        // The empty part of a meter is dark red, the same as the scene behind it. So the pixel
        // just past the 94th is checked below to confirm where the meter ends.
        EXPECT_EQ(run(64 + c.hunger, 218, DRED, 94 - c.hunger), 94 - c.hunger) << c.energy;
        EXPECT_NE(px(64 + 94, 218), RED);
        EXPECT_EQ(run(224, 218, LBLUE), c.breath) << c.air;
        EXPECT_EQ(run(224 + c.breath, 218, DBLUE), 94 - c.breath) << c.air;
        EXPECT_NE(px(224 + 94, 218), DBLUE);
        EXPECT_TRUE(shows(message(9), 4, 216, font, 8)) << "HUNGER:";

        game.level = 34;  // the boss meter takes the breath meter's place
        game.flagInWater = 0;
        drawScreen(100, &hero);
        EXPECT_EQ(run(224, 218, LGREY), c.bossBar) << c.boss;
        EXPECT_EQ(run(224 + c.bossBar, 218, DGREY), 94 - c.bossBar) << c.boss;
        EXPECT_TRUE(shows(message(11), 4, 216, font, 8)) << "GLUTTO: on the boss level";
        EXPECT_TRUE(shows(message(12), 168, 216, font, 8)) << "DUVODO:";
    }
}

// Life icons are 16 pixels wide starting at x = 4. The seventh covers x 100 to 115, and it is
// checked at two opposite corners of its 16x16 square. An eighth would start at 116.
TEST_F(PlayScreen, LivesAndScore) {
    game.lives = 7;
    game.score = 42;
    drawScreen(100, &hero);
    EXPECT_EQ(px(4 + 16 * 6, 16), ICON);
    EXPECT_EQ(px(4 + 16 * 6 + 15, 31), ICON);
    EXPECT_EQ(px(4 + 16 * 7 + 2, 20), DRED) << "seven icons, not eight";
    // The score is padded to five digits in the big font. It covers 80 pixels, from 236 to 316.
    EXPECT_TRUE(shows("00042", 236, 16, fontbig, 16));
}

TEST_F(PlayScreen, TheLevelTimeStandsUnderTheScoreWhenAsked) {
    // 5007 frames at 60 Hz is 83.45 s, which prints as 1:23.45. At 50 Hz the same count is 100.14
    // s, which prints as 1:40.14. Seven small characters end at x = 316.
    game.levelClock = (60 + 23) * 60 + 27;
    drawScreen(100, &hero);
    EXPECT_FALSE(shows("1:23.45", 316 - 7 * 8, 34, font, 8)) << "off by default";
    cfgLevelTime = 1;
    drawScreen(100, &hero);
    EXPECT_TRUE(shows("1:23.45", 316 - 7 * 8, 34, font, 8));
    set50HZMode = 1;
    // The screen is cleared so that no pixel of the 60 Hz text is left where the 50 Hz text is
    // compared.
    SDL_FillRect(screen, nullptr, DRED);
    drawScreen(100, &hero);
    EXPECT_TRUE(shows("1:40.14", 316 - 7 * 8, 34, font, 8)) << "the same frames are longer at 50 Hz";
    // SetUp does not reset these settings, so they are restored by hand.
    set50HZMode = 0;
    cfgLevelTime = 0;
}

TEST_F(PlayScreen, NoStatusLineOnTheMenu) {
    game.level = 0;
    drawScreen(100, &hero);
    EXPECT_EQ(px(64, 218), DRED);
    EXPECT_EQ(px(4, 16), DRED);
}

TEST_F(PlayScreen, TheOpeningHintBlinksTwentySixOnSixOff) {
    drawScreen(0, &hero);
    EXPECT_FALSE(hintShown()) << "no overlay at t = 0";
    std::string pattern;
    for (int t = 1; t <= 80; ++t) {
        ++game.gametic;  // the blink follows the frames the loop has run
        drawScreen(t, &hero);
        pattern += hintShown() ? '#' : '.';
    }
    // wherever the frame count stands, the texts show 26 frames and hide 6
    const size_t on = pattern.find("......#");
    ASSERT_NE(on, std::string::npos) << pattern;
    EXPECT_EQ(pattern.substr(on + 6, 32), std::string(26, '#') + std::string(6, '.')) << pattern;
    drawScreen(81, &hero);
    drawScreen(82, &hero);
    // 160 - 9 × 16 = 16, the same x that hintShown checks.
    EXPECT_FALSE(hintShown() && shows(message(18), 160 - 9 * 16, 96, fontbig, 16)) << "gone after the opening";
}

TEST_F(PlayScreen, ADeathShowsItsMessageUnlessTheGameIsLeft) {
    hero.dying = DEATH_RISING;
    // snprintf is limited to the buffer size and always ends the string with a null.
    std::snprintf(game.messageString, sizeof game.messageString, "%s", message(65));
    // Seven characters are 112 pixels in the big font. Centring them on x = 160 gives x = 160 - 56
    // = 104.
    const int x = 160 - 7 * 8 / 2 * 2;  // "GOODBYE", centred in the big font
    bool seen = false;
    // The loop runs 32 frames, so if the message blinks, at least one of them shows it.
    for (int t = 100; t < 132; ++t) {
        drawScreen(t, &hero);
        seen = seen || shows(game.messageString, x, 96, fontbig, 16);
    }
    EXPECT_TRUE(seen);
    game.escape = 1;
    for (int t = 100; t < 132; ++t) {
        drawScreen(t, &hero);
        // While the game is being left, the message must not show in any frame.
        EXPECT_FALSE(shows(game.messageString, x, 96, fontbig, 16)) << t;
    }
}

TEST_F(PlayScreen, PauseMenuGreysStartOverWithOneLife) {
    game.paused = 1;
    game.workflow = PAUSE_GO_ON;
    game.lives = 2;
    drawScreen(64, &hero);  // t & 32 clear: the chosen line shows too
    // This is the x, 80, where the start-over line is expected.
    const int startOverX = 160 - 10 * 8;
    EXPECT_TRUE(shows(message(14), startOverX, 124, fontbig, 16));
    EXPECT_TRUE(shows(message(15), 160 - 5 * 8, 142, fontbig, 16));
    // With one life left, the checkered pattern is drawn over the start-over line, so its pixels
    // no longer match the text alone.
    game.lives = 1;
    drawScreen(64, &hero);
    EXPECT_FALSE(shows(message(14), startOverX, 124, fontbig, 16)) << "checkered over";
    // 96 is 64 + 32, so bit 32 of t is set. In that frame the chosen line (message 15) is hidden,
    // while message 16 is still drawn.
    drawScreen(96, &hero);
    EXPECT_FALSE(shows(message(15), 160 - 5 * 8, 142, fontbig, 16)) << "the chosen line blinks";
    EXPECT_TRUE(shows(message(16), 160 - 4 * 8, 160, fontbig, 16));
}

}  // namespace
