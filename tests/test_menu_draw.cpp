// The menu layer read back from the game surface: what blinks, the hiscore rows, the options rows
// and the set-up's prompt with its countdown. The scene behind is plain black, which the pages'
// dark grounds leave as it is; a text counts as shown when its place looks exactly as the text
// drawn alone. On a bright busy backdrop, every text has a dark ground about it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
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

// Each test gets a fresh 320x240 screen and fonts loaded for it, with the menu state put back to
// the title page, so no workflow, hiscore rank, set-up field or notice leaks from one test into
// the next.
class MenuDrawing : public testing::Test {
  protected:
    // SDL video is started once for the whole suite, before any SetUp makes surfaces or loads
    // fonts, and is stopped after the last test.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        // The screen is made before anything is loaded, because what follows is set up for its
        // pixel format; reversing the order would load against no screen.
        screen = surface();
        gfxInitColors();
        // the fonts come from the game's own data, cut for the game surface's format
        const auto old = std::filesystem::current_path();
        // The archives are opened from the working directory, so it moves to the source tree for
        // the load. It moves back before the ASSERT below, so a missing font still leaves the
        // process in its old directory.
        std::filesystem::current_path(GLUTTO_SOURCE_DIR);
        openArchives();
        loadSpriteFont();
        closeArchives();
        std::filesystem::current_path(old);
        ASSERT_NE(font, nullptr);
        // With hsRank -1 no hiscore row blinks, and with cfgStatus 0 the options page shows its
        // rows instead of a prompt. A null joystick makes the pad row read NOT AVAILABLE, and
        // set50HZMode 0 counts the set-up's timeout at 60 ticks a second.
        game.workflow = MENU_TITLE;
        game.hsRank = -1;
        game.cfgStatus = game.cfgIndex = game.cfgUsed = game.cfgStep = 0;
        set50HZMode = 0;
        joystick = nullptr;
        game.notice = {};
    }
    // std::exchange leaves screen null after the free, so nothing later can draw to a freed
    // surface.
    void TearDown() override {
        destroyFonts();
        SDL_FreeSurface(std::exchange(screen, nullptr));
    }

    // Every surface here is 16-bit with 5-6-5 masks, like the screen, so pixel values from two
    // surfaces compare directly. It starts all zero.
    static SDL_Surface* surface() {
        SDL_Surface* s = SDL_CreateRGBSurface(0, 320, 240, 16, 0xf800, 0x07e0, 0x001f, 0);
        SDL_FillRect(s, nullptr, 0);
        return s;
    }
    // pitch is in bytes, so it is halved to get pixels per row. There is no bounds check, so x and
    // y must lie inside the surface.
    static uint16_t px(SDL_Surface* s, int x, int y) {
        return static_cast<const uint16_t*>(s->pixels)[y * (s->pitch / 2) + x];
    }
    // The screen is cleared first so pixels from an earlier draw cannot pass as shown. frame
    // drives the blinking: frames 0, 31 and 64 show the blinking text, and 32 and 63 hide it.
    void draw(int32_t frame) {
        SDL_FillRect(screen, nullptr, BLACK);
        drawMainMenuItems(frame);
    }
    // 16 pixels per character in the big font and 8 in the small one. "PRESS START" is 11 * 16 =
    // 176 wide, so centred it starts at 160 - 88 = 72.
    static int width(const char* text, SDL_Surface** fnt) { return int(std::strlen(text)) * (fnt == fontbig ? 16 : 8); }
    // The text's place on the screen looks as the text drawn alone there, ink and all.
    bool shows(const char* text, int x, int y, SDL_Surface** fnt) const {
        // The reference is drawn on black, so every pixel of the text's box, ink or ground, must
        // match the screen exactly.
        SDL_Surface* alone = surface();
        SDL_FillRect(alone, nullptr, BLACK);
        drawTextAt(alone, text, x, y, fnt);
        // The box is one glyph high, 16 or 8 rows. Columns are clipped to 0..319, so text starting
        // left of the screen, as the scrolling credits do, compares only its visible part.
        const int h = fnt == fontbig ? 16 : 8;
        bool same = true, inked = false;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = std::max(x, 0); xx < x + width(text, fnt) && xx < 320; ++xx) {
                same = same && px(alone, xx, yy) == px(screen, xx, yy);
                inked = inked || px(alone, xx, yy) != BLACK;
            }
        SDL_FreeSurface(alone);
        // Matching alone is not enough: at least one ink pixel is needed, so an empty text or a
        // font that draws nothing cannot pass as shown.
        return same && inked;
    }
    bool showsCentred(const char* text, int y, SDL_Surface** fnt) const {
        // Integer halving: "GLUTTO V1.10" is 12 * 16 = 192 wide and starts at x 64.
        return shows(text, 160 - width(text, fnt) / 2, y, fnt);
    }
    // Nothing at all was drawn in the band of rows.
    bool blank(int y, int h) const {
        // It checks the full screen width of each row, so text drawn anywhere in the band fails
        // it.
        for (int yy = y; yy < y + h; ++yy)
            for (int x = 0; x < 320; ++x)
                if (px(screen, x, yy) != BLACK) return false;
        return true;
    }
};

// The version line never blinks. On a menu page, the item whose 1-based place equals the workflow
// (i + 1 == MENU_HISCORES) is highlighted, and only it blinks. Items stand 18 pixels apart from y
// 86.
TEST_F(MenuDrawing, PressStartAndTheHighlightedItemBlink) {
    draw(0);
    EXPECT_TRUE(showsCentred("PRESS START", 112, fontbig));
    EXPECT_TRUE(showsCentred("GLUTTO V1.10", 216, fontbig));
    draw(32);
    EXPECT_TRUE(blank(112, 16));
    EXPECT_TRUE(showsCentred("GLUTTO V1.10", 216, fontbig));

    game.workflow = MENU_HISCORES;
    const char* items[] = {"NEW GAME", "CONTINUE", "LEVELS", "HISCORES", "OPTIONS", "EXIT"};
    for (int32_t frame : {0, 31, 32, 63, 64}) {
        draw(frame);
        // frame & 32 is 0 for frames 0, 31 and 64, so all six items show, and 32 for frames 32 and
        // 63, so the highlighted one is hidden.
        const bool hidden = frame & 32;
        for (int i = 0; i < 6; ++i) {
            const bool expected = !(hidden && i + 1 == MENU_HISCORES);
            EXPECT_EQ(showsCentred(items[i], 86 + 18 * i, fontbig), expected) << items[i] << " frame " << frame;
        }
    }
}

// Row 232 is the last 8-pixel row of the 240-row screen. Drawing must leave frames as it was, and
// a count of 0 leaves that row empty.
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

// Rows sit at y 48 + 18 * i, with the name at x 48 and the score at x 192, zero-padded to five
// digits. Row 0 scores 123 * 10 = 1230 (01230), row 9 scores 00123, and row 2 scores 123 * 8 = 984
// (00984). hsRank 2 blanks rows 84..99 on frame 32.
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

// A row lies at OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * its index. The cursor ">" is at x 14, the
// label at x 24 and the value at x 160. The volume 45 prints as plain decimal.
TEST_F(MenuDrawing, OptionsRowsOrTheRunningSetUpsPrompt) {
    game.workflow = MENU_SHOW_OPTIONS;
    game.cfgIndex = OPT_SFX_VOLUME;
    _sfx_volume_100_ = 45;
    draw(0);
    EXPECT_TRUE(showsCentred("OPTIONS", 64, fontbig));
    EXPECT_TRUE(showsCentred("GLUTTO V1.10", 208, fontbig));
    EXPECT_TRUE(shows(">", 14, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_SFX_VOLUME, font));
    EXPECT_TRUE(shows("SFX VOLUME", 24, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_SFX_VOLUME, font));
    EXPECT_TRUE(shows("45", 160, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_SFX_VOLUME, font));
    EXPECT_TRUE(shows("PRESS START", 160, OPTION_ROWS_TOP, font)) << "the keys' row";
    EXPECT_TRUE(shows("NOT AVAILABLE", 160, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_PAD, font)) << "no pad open";

    // The countdowns fit the whole seconds left, rounded up. At 60 ticks a second, 600 and 541
    // give 10, 540 gives 09 and 1 gives 01. With set50HZMode 1, 451 ticks at 50 a second gives 10.
    // step picks the key asked for, and used 1 adds the second line.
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
        // While set-up runs, the prompt sits at y 124, the ALREADY USED line at 140 and the
        // countdown at 156. The option rows are not drawn, and the prompt follows cfgRow, not
        // cfgIndex.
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
        EXPECT_TRUE(blank(OPTION_ROWS_TOP, 8)) << "no rows behind the prompt";
    }
}

TEST_F(MenuDrawing, TheCreditsLineSlidesLeftHalfAPixelAFrame) {
    resetScroller();
    game.scrollidx = 40;  // the credits' first letters
    // scrollidx 40 makes the line start 40 characters into the credits message.
    const std::string line = std::string(message(MSG_CREDITS_LINE)).substr(40, 41);
    for (int32_t dx : {0, 1, 2, 9, 15}) {
        game.scrolldx = dx;
        draw(0);
        EXPECT_TRUE(shows(line.c_str(), -(dx / 2), 200, font)) << dx;
    }
}

// Over the brightest backdrop (white and yellow stripes, as bright as the title level's sky and
// roofs get) every pixel about a text that is not its ink is dark: the text reads on any page.
TEST_F(MenuDrawing, EveryPagesTextStandsOnADarkGround) {
    // Alternating one-row stripes over the whole screen. The backdrop is repainted before each
    // drawMainMenuItems call, which is called directly here because draw() would clear the screen
    // to black.
    const auto busy = [] {
        for (int y = 0; y < 240; y += 2) {
            fillRect(screen, 0, y, 320, 1, SDL_MapRGB(screen->format, 255, 255, 255));
            fillRect(screen, 0, y + 1, 320, 1, SDL_MapRGB(screen->format, 255, 230, 60));
        }
    };
    // Every pixel of the text's place and one pixel around it is ink or dark.
    const auto readable = [&](const char* text, int x, int y, SDL_Surface** fnt) {
        // The text is drawn alone to find its ink. Every other pixel of its box, widened by one
        // pixel on each side and clipped to the screen, must have every channel at 64 or below on
        // the screen, so stripes showing through fail.
        SDL_Surface* alone = surface();
        drawTextAt(alone, text, x, y, fnt);
        const int h = fnt == fontbig ? 16 : 8;
        bool ok = true;
        for (int yy = std::max(y - 1, 0); yy < std::min(y + h + 1, 240); ++yy)
            for (int xx = std::max(x - 1, 0); xx < std::min(x + width(text, fnt) + 1, 320); ++xx) {
                if (px(alone, xx, yy) != BLACK) continue;  // ink
                Uint8 r, g, b;
                SDL_GetRGB(px(screen, xx, yy), screen->format, &r, &g, &b);
                ok = ok && r <= 64 && g <= 64 && b <= 64;
            }
        SDL_FreeSurface(alone);
        return ok;
    };
    const auto centred = [&](const char* text, int y, SDL_Surface** fnt) { return readable(text, 160 - width(text, fnt) / 2, y, fnt); };

    game.notice = {MSG_SETTINGS_NOT_SAVED, 7};
    // Both blink phases are checked. On frame 32 PRESS START is hidden, and its place must still
    // be dark.
    for (int32_t frame : {0, 32}) {
        game.workflow = MENU_TITLE;
        busy();
        drawMainMenuItems(frame);
        EXPECT_TRUE(centred("PRESS START", 112, fontbig)) << frame;
        EXPECT_TRUE(centred("GLUTTO V1.10", 216, fontbig));
        EXPECT_TRUE(centred("SETTINGS NOT SAVED", 232, font));
        game.workflow = MENU_OPTIONS;
        busy();
        drawMainMenuItems(frame);
        for (int i = 0; i < 6; ++i) {
            const char* items[] = {"NEW GAME", "CONTINUE", "LEVELS", "HISCORES", "OPTIONS", "EXIT"};
            EXPECT_TRUE(centred(items[i], 86 + 18 * i, fontbig)) << items[i];
        }
    }
    // Level 1's best time is (60 + 23) * 60 + 27 = 5007 ticks: 83 seconds shows as 1:23, and 27 /
    // 60 as .45. The points 1234 show as 01234.
    game.saved = 1;
    game.best[1] = {(60 + 23) * 60 + 27, 1234};
    openLevels();
    busy();
    drawMainMenuItems(32);
    EXPECT_TRUE(centred("LEVELS", 16, fontbig));
    EXPECT_TRUE(readable("BEST TIME", 72, 38, font));
    EXPECT_TRUE(readable("01", 24, 52, fontbig));
    EXPECT_TRUE(readable("1:23.45", 72, 52, fontbig));
    EXPECT_TRUE(readable("01234", 208, 52, fontbig));
    EXPECT_TRUE(readable("02", 24, 70, fontbig)) << "the saved game's level, not finished yet";
    EXPECT_TRUE(readable("-:--.--", 72, 70, fontbig));
    EXPECT_TRUE(centred("BACK TO MENU", 184, fontbig));
    game.workflow = MENU_SHOW_HISCORES;
    busy();
    drawMainMenuItems(0);
    EXPECT_TRUE(centred("HISCORES", 16, fontbig));
    // The table is read as it stands and formatted as the page would show it: at most 8 name
    // characters and a five-digit score.
    for (int i = 0; i < HISCORE_ROWS; ++i) {
        char name[16], points[16];
        std::snprintf(name, sizeof name, "%.8s", game.hiscores[i].name);
        std::snprintf(points, sizeof points, "%05d", game.hiscores[i].score);
        EXPECT_TRUE(readable(name, 48, 48 + 18 * i, fontbig)) << i;
        EXPECT_TRUE(readable(points, 192, 48 + 18 * i, fontbig)) << i;
    }
    game.workflow = MENU_SHOW_OPTIONS;
    busy();
    drawMainMenuItems(0);
    EXPECT_TRUE(centred("OPTIONS", 64, fontbig));
    EXPECT_TRUE(centred("GLUTTO V1.10", 208, fontbig));
    EXPECT_TRUE(readable("MUSIC VOLUME", 24, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_MUSIC_VOLUME, font));
    char volume[8];
    std::snprintf(volume, sizeof volume, "%d", _mus_volume_100_);
    EXPECT_TRUE(readable(volume, 160, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_MUSIC_VOLUME, font));
    EXPECT_TRUE(readable("LEVEL TIME", 24, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_LEVEL_TIME, font));
    EXPECT_TRUE(readable("GHOST", 24, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_GHOST, font));
    EXPECT_TRUE(readable("BACK TO MENU", 24, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_BACK, font));
    // Every music title is drawn in turn as the sound check value, so the widest one is covered by
    // the dark ground as well.
    for (int32_t song = 0; song < MUSIC_TITLES; ++song) {  // the longest value
        game.curMusic = song;
        busy();
        drawMainMenuItems(0);
        EXPECT_TRUE(readable(getMusicTitle(song), 160, OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_SOUNDCHECK, font)) << getMusicTitle(song);
    }
    // The running set-up with a key already used covers the longest prompt line.
    game.cfgStatus = 1;
    game.cfgUsed = 1;
    game.cfgRow = OPT_KEYS;
    game.key_timeout = 300;
    busy();
    drawMainMenuItems(0);
    EXPECT_TRUE(centred("ALREADY USED, CHOOSE ANOTHER ONE", 140, font));
}

}  // namespace
