// The menu layer read back from the game surface: what blinks, the hiscore rows, the options rows
// and the set-up's prompt with its countdown. The scene behind is plain dark red; a text counts
// as shown when its place looks exactly as the text drawn alone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "audio/s_audio.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "video/v_video.h"

namespace {

class MenuDrawing : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        screen = surface();
        gfxInitColors();
        // the fonts come from the game's own data, cut for the game surface's format
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(GLUTTO_SOURCE_DIR);
        openArchives();
        loadSpriteFont();
        closeArchives();
        std::filesystem::current_path(old);
        ASSERT_NE(font, nullptr);
        game.workflow = MENU_TITLE;
        game.hsRank = -1;
        game.cfgStatus = game.cfgIndex = game.cfgUsed = game.cfgStep = 0;
        set50HZMode = 0;
        joystick = nullptr;
        game.notice = {};
    }
    void TearDown() override {
        destroyFonts();
        SDL_FreeSurface(std::exchange(screen, nullptr));
    }

    static SDL_Surface* surface() {
        SDL_Surface* s = SDL_CreateRGBSurface(0, 320, 240, 16, 0xf800, 0x07e0, 0x001f, 0);
        SDL_FillRect(s, nullptr, 0);
        return s;
    }
    static uint16_t px(SDL_Surface* s, int x, int y) {
        return static_cast<const uint16_t*>(s->pixels)[y * (s->pitch / 2) + x];
    }
    void draw(int32_t frame) {
        SDL_FillRect(screen, nullptr, DRED);
        drawMainMenuItems(frame);
    }
    static int width(const char* text, SDL_Surface** fnt) { return int(std::strlen(text)) * (fnt == fontbig ? 16 : 8); }
    // The text's place on the screen looks as the text drawn alone there, ink and all.
    bool shows(const char* text, int x, int y, SDL_Surface** fnt) const {
        SDL_Surface* alone = surface();
        SDL_FillRect(alone, nullptr, DRED);
        drawTextAt(alone, text, x, y, fnt);
        const int h = fnt == fontbig ? 16 : 8;
        bool same = true, inked = false;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = std::max(x, 0); xx < x + width(text, fnt) && xx < 320; ++xx) {
                same = same && px(alone, xx, yy) == px(screen, xx, yy);
                inked = inked || px(alone, xx, yy) != DRED;
            }
        SDL_FreeSurface(alone);
        return same && inked;
    }
    bool showsCentred(const char* text, int y, SDL_Surface** fnt) const {
        return shows(text, 160 - width(text, fnt) / 2, y, fnt);
    }
    // Nothing at all was drawn in the band of rows.
    bool blank(int y, int h) const {
        for (int yy = y; yy < y + h; ++yy)
            for (int x = 0; x < 320; ++x)
                if (px(screen, x, yy) != DRED) return false;
        return true;
    }
};

TEST_F(MenuDrawing, PressStartAndTheHighlightedItemBlink) {
    draw(0);
    EXPECT_TRUE(showsCentred("PRESS START", 112, fontbig));
    EXPECT_TRUE(showsCentred("GLUTTO V1.10", 216, fontbig));
    draw(32);
    EXPECT_TRUE(blank(112, 16));
    EXPECT_TRUE(showsCentred("GLUTTO V1.10", 216, fontbig));

    game.workflow = MENU_HISCORES;
    const char* items[] = {"NEW GAME", "CONTINUE", "HISCORES", "OPTIONS", "EXIT"};
    for (int32_t frame : {0, 31, 32, 63, 64}) {
        draw(frame);
        const bool hidden = frame & 32;
        for (int i = 0; i < 5; ++i) {
            const bool expected = !(hidden && i + 1 == MENU_HISCORES);
            EXPECT_EQ(showsCentred(items[i], 104 + 18 * i, fontbig), expected) << items[i] << " frame " << frame;
        }
    }
}

TEST_F(MenuDrawing, TheNoticeShowsOnTheBottomLineOfEveryPage) {
    for (int32_t page : {MENU_TITLE, MENU_NEW_GAME, MENU_SHOW_HISCORES, MENU_SHOW_OPTIONS}) {
        game.workflow = page;
        game.notice = {MSG_SETTINGS_NOT_SAVED, 7};
        draw(0);
        EXPECT_TRUE(showsCentred("SETTINGS NOT SAVED", 232, font)) << "page " << page;
        EXPECT_EQ(game.notice.frames, 7) << "drawing leaves the count to the frame loop";
        game.notice.frames = 0;
        draw(0);
        EXPECT_TRUE(blank(232, 8)) << "page " << page;
    }
}

TEST_F(MenuDrawing, TheNewestHiscoreBlinks) {
    game.workflow = MENU_SHOW_HISCORES;
    for (int i = 0; i < HISCORE_ROWS; ++i) {
        game.hiscores[i] = HiscoreRec{};
        std::snprintf(game.hiscores[i].name, sizeof game.hiscores[i].name, "ROW%d", i);
        game.hiscores[i].score = 123 * (10 - i);
    }
    game.hsRank = 2;
    draw(32);
    EXPECT_TRUE(showsCentred("HISCORES", 16, fontbig));
    EXPECT_TRUE(shows("ROW0", 48, 48, fontbig));
    EXPECT_TRUE(shows("01230", 192, 48, fontbig));
    EXPECT_TRUE(shows("00123", 192, 48 + 18 * 9, fontbig));
    EXPECT_TRUE(blank(48 + 18 * 2, 16)) << "the new entry, hidden";
    draw(0);
    EXPECT_TRUE(shows("ROW2", 48, 84, fontbig));
    EXPECT_TRUE(shows("00984", 192, 84, fontbig));
}

TEST_F(MenuDrawing, OptionsRowsOrTheRunningSetUpsPrompt) {
    game.workflow = MENU_SHOW_OPTIONS;
    game.cfgIndex = OPT_SFX_VOLUME;
    _sfx_volume_100_ = 45;
    draw(0);
    EXPECT_TRUE(showsCentred("OPTIONS", 64, fontbig));
    EXPECT_TRUE(showsCentred("GLUTTO V1.10", 208, fontbig));
    EXPECT_TRUE(shows(">", 14, 140, font));
    EXPECT_TRUE(shows("SFX VOLUME", 24, 140, font));
    EXPECT_TRUE(shows("45", 160, 140, font));
    EXPECT_TRUE(shows("PRESS START", 160, 110, font)) << "the keys' row";
    EXPECT_TRUE(shows("NOT AVAILABLE", 160, 120, font)) << "no pad open";

    const struct {
        int32_t row, step, used, timeout, hz50;
        const char* prompt;
        const char* countdown;  // none for the pad
    } cases[] = {
        {OPT_KEYS, 0, 0, 600, 0, "PRESS START/PAUSE KEY", "REVERTING IN 10 SECONDS"},
        {OPT_KEYS, 1, 1, 541, 0, "PRESS LEFT KEY", "REVERTING IN 10 SECONDS"},
        {OPT_KEYS, 5, 0, 540, 0, "PRESS JUMP KEY", "REVERTING IN 09 SECONDS"},
        {OPT_KEYS, 3, 0, 451, 1, "PRESS UP KEY", "REVERTING IN 10 SECONDS"},
        {OPT_KEYS, 4, 0, 1, 0, "PRESS DOWN KEY", "REVERTING IN 01 SECONDS"},
        {OPT_PAD, 0, 1, 600, 0, "PRESS START/PAUSE BUTTON", nullptr},
        {OPT_PAD, 1, 0, 600, 0, "PRESS JUMP BUTTON", nullptr},
    };
    for (const auto& c : cases) {
        game.cfgStatus = 1;
        game.cfgRow = c.row;
        game.cfgIndex = OPT_SOUNDCHECK;  // the prompt shows whatever row the mouse moved to
        game.cfgStep = c.step;
        game.cfgUsed = c.used;
        game.key_timeout = c.timeout;
        set50HZMode = c.hz50;
        draw(0);
        EXPECT_TRUE(showsCentred(c.prompt, 124, font)) << c.prompt;
        EXPECT_EQ(showsCentred("ALREADY USED, CHOOSE ANOTHER ONE", 140, font), c.used == 1) << c.prompt;
        if (c.countdown) EXPECT_TRUE(showsCentred(c.countdown, 156, font)) << c.countdown;
        else EXPECT_TRUE(blank(156, 8)) << c.prompt;
        EXPECT_TRUE(blank(110, 8)) << "no rows behind the prompt";
    }
}

TEST_F(MenuDrawing, TheCreditsLineSlidesLeftHalfAPixelAFrame) {
    resetScroller();
    game.scrollidx = 40;  // the credits' first letters
    const std::string line = std::string(message(MSG_CREDITS_LINE)).substr(40, 41);
    for (int32_t dx : {0, 1, 2, 9, 15}) {
        game.scrolldx = dx;
        draw(0);
        EXPECT_TRUE(shows(line.c_str(), -(dx / 2), 200, font)) << dx;
    }
}

}  // namespace
