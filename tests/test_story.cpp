// The library credits and the story pages before level 1, frame by frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "input_support.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "resources_support.h"

namespace {

// A frame as the loop runs it: the poll, then the update.
int32_t frame(const ScreenDef& s, std::initializer_list<InputEvent> events = {}) {
    // The poll runs before the update, as in the game loop, so the update sees this frame's
    // events; an empty list still polls, which is how a quiet frame is made.
    inputtest::poll(events);
    return s.update();
}

// Built from the opensource functions so the credits page can be driven through frame() in the
// same way as introScreen.
const ScreenDef creditsScreen = {"opensource", opensourceInit, opensourceShutdown, opensourceUpdate, opensourceRender};

}  // namespace

// Each case starts from a fresh init. A quiet first frame must return 0, and then the one event
// decides whether the page ends (1) or stays (0): presses end it, while releases and stick motion
// do not.
TEST(CreditsPage, AnyPressEndsIt) {
    struct Case {
        const char* what;
        InputEvent event;
        bool ends;
    } cases[] = {
        {"a key", {IE_KEYDOWN, SDL_SCANCODE_X, SDLK_x, 0}, true},
        {"the jump key", {IE_KEYDOWN, DEFAULT_JUMP_KEY, SDLK_SPACE, 0}, true},
        {"pad button 0", {IE_JOYBUTTONDOWN, 0, 0, 0}, true},
        {"pad button 7", {IE_JOYBUTTONDOWN, 7, 0, 0}, true},
        {"a click", {IE_MOUSEDOWN, SDL_BUTTON_RIGHT, 200, 100}, true},
        {"a key let go", {IE_KEYUP, SDL_SCANCODE_X, 0, 0}, false},
        {"a pad button let go", {IE_JOYBUTTONUP, 3, 0, 0}, false},
        {"the stick", {IE_JOYAXIS, 0, 32000, 0}, false},
    };
    for (const Case& c : cases) {
        game.lastKeySym = 'q';  // left over from before the page: forgotten by its init
        game.lastMouse = 1;
        game.lastJButton = 2;
        creditsScreen.init();
        // Returning 0 here shows that the stale lastKeySym, lastMouse and lastJButton values set
        // just above were not taken as a press.
        EXPECT_EQ(frame(creditsScreen), 0) << c.what;
        EXPECT_EQ(frame(creditsScreen, {c.event}), c.ends ? 1 : 0) << c.what;
        // Lets the pressed key or button go again, so the next case does not start with it still
        // held.
        if (c.event.type == IE_KEYDOWN) inputtest::poll({{IE_KEYUP, c.event.a, 0, 0}});
        if (c.event.type == IE_JOYBUTTONDOWN) inputtest::poll({{IE_JOYBUTTONUP, c.event.a, 0, 0}});
    }
}

// --- the story pages

namespace {

// Each test starts at level 1 with non-zero score, lives and rank, so a reset to a fresh game is
// visible, and with the default key bindings.
class Story : public restest::GameSurface {
  protected:
    void SetUp() override {
        GameSurface::SetUp();
        // Both pages are 320 by 200 at 16 bits and filled with PAGE_A and PAGE_B, so any one pixel
        // of a rendered page identifies it.
        storyA = SDL_CreateRGBSurface(0, 320, 200, 16, 0, 0, 0, 0);
        storyB = SDL_CreateRGBSurface(0, 320, 200, 16, 0, 0, 0, 0);
        SDL_FillRect(storyA, nullptr, PAGE_A);
        SDL_FillRect(storyB, nullptr, PAGE_B);
        // Clears input and quit flags left by earlier tests, so none of them turns a page or ends
        // the screen by itself.
        game.lastKey = game.lastKeyTyped = game.lastKeySym = game.lastMouse = 0;
        game.escape = game.done = 0;
        game.cheatStruct = {};
        game.level = 1;
        game.score = 1234;
        game.lives = 2;
        game.hsRank = 4;
        // Restored here and in TearDown because WhatTurnsAPage rebinds jump onto up's key.
        JUMP_KEY = DEFAULT_JUMP_KEY;
    }
    void TearDown() override {
        SDL_FreeSurface(storyA);
        SDL_FreeSurface(storyB);
        storyA = storyB = nullptr;
        JUMP_KEY = DEFAULT_JUMP_KEY;
        GameSurface::TearDown();
    }
    // The page on screen after the frame: 0, 1, or -1 when neither has been drawn.
    int32_t page() {
        // Clearing to 0 first means that a render which draws no page leaves a value equal to
        // neither PAGE_A nor PAGE_B, so the result is -1.
        SDL_FillRect(screen, nullptr, 0);
        introScreen.render(screen);
        const uint32_t p = restest::pixelAt(screen, 5, 5);
        return p == PAGE_A ? 0 : p == PAGE_B ? 1 : -1;
    }
    static constexpr uint32_t PAGE_A = 0x1111, PAGE_B = 0x2222;
};

InputEvent released(int32_t scancode) { return {IE_KEYUP, scancode, 0, 0}; }

}  // namespace

// Traces the timing rule: a page turns only on the first quiet frame after a confirming release,
// and a release on the first frame after init does not count.
TEST_F(Story, TheReleaseThatChoseNewGameDoesNotTurnTheFirstPage) {
    introScreen.init();
    EXPECT_EQ(frame(introScreen, {released(DEFAULT_START_KEY)}), 0);
    EXPECT_EQ(page(), -1) << "still the menu's frame";
    EXPECT_EQ(frame(introScreen), 0);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(frame(introScreen, {released(DEFAULT_START_KEY)}), 0);
    EXPECT_EQ(page(), 0) << "the page stays until the confirmations stop";
    EXPECT_EQ(frame(introScreen, {released(DEFAULT_START_KEY)}), 0);
    EXPECT_EQ(page(), 0) << "another confirmation right after the first is not the second page's";
    EXPECT_EQ(frame(introScreen), 0);
    EXPECT_EQ(page(), 1);
    // Confirming on the second page returns 1 only on the next quiet frame, just as turning the
    // first page waited for one.
    EXPECT_EQ(frame(introScreen, {released(DEFAULT_PAUSE_KEY)}), 0);
    EXPECT_EQ(frame(introScreen), 1) << "the game starts";
    EXPECT_EQ(game.level, 1);
}

TEST_F(Story, WhatTurnsAPage) {
    struct Case {
        const char* what;
        bool jumpIsUp;
        InputEvent event;
        bool turns;
    } cases[] = {
        {"start", false, released(DEFAULT_START_KEY), true},
        {"pause", false, released(DEFAULT_PAUSE_KEY), true},
        {"jump on its own key", false, released(DEFAULT_JUMP_KEY), true},
        {"a click", false, {IE_MOUSEDOWN, SDL_BUTTON_LEFT, 10, 10}, true},
        {"up", false, released(DEFAULT_UP_KEY), false},
        {"any other key", false, released(SDL_SCANCODE_X), false},
        {"jump sharing up's key", true, released(DEFAULT_UP_KEY), false},
        {"start, with jump on up", true, released(DEFAULT_START_KEY), true},
        {"a click, with jump on up", true, {IE_MOUSEDOWN, SDL_BUTTON_LEFT, 10, 10}, true},
    };
    for (const Case& c : cases) {
        // With jump bound to up, releasing up must still not turn the page, while start and a
        // click still do.
        JUMP_KEY = c.jumpIsUp ? DEFAULT_UP_KEY : DEFAULT_JUMP_KEY;
        introScreen.init();
        frame(introScreen);
        ASSERT_EQ(page(), 0);
        // The event frame comes first and then a quiet frame, because a turn shows only after the
        // input stops.
        EXPECT_EQ(frame(introScreen, {c.event}), 0) << c.what;
        EXPECT_EQ(frame(introScreen), 0) << c.what;
        EXPECT_EQ(page(), c.turns ? 1 : 0) << c.what;
        // The click leaves lastMouse set; clearing it keeps it from counting in the next case.
        game.lastMouse = 0;
    }
}

TEST_F(Story, EscapeOnEitherPageGoesBackToTheTitleWithAFreshGame) {
    // Covers both pages, each with and without the six-lives cheat; every run first dirties the
    // fields that a fresh game must reset.
    for (int32_t onPage = 0; onPage < 2; ++onPage) {
        for (int32_t sixLives = 0; sixLives < 2; ++sixLives) {
            game.level = 1;
            game.score = 1234;
            game.hsRank = 4;
            game.messageString[0] = 'X';
            game.pooAction = 1;
            game.t2go = 9;
            game.cheatStruct.word[CHEAT_SIX_LIVES] = sixLives;
            introScreen.init();
            frame(introScreen);
            if (onPage == 1) {
                frame(introScreen, {released(DEFAULT_START_KEY)});
                frame(introScreen);
            }
            ASSERT_EQ(page(), onPage);
            EXPECT_EQ(frame(introScreen, {{IE_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0}}), 1);
            // Releases escape so the held key does not carry into the next run.
            inputtest::poll({released(SDL_SCANCODE_ESCAPE)});
            EXPECT_EQ(game.level, 0);
            EXPECT_EQ(game.score, 0);
            EXPECT_EQ(game.lives, sixLives ? 6 : 3);
            EXPECT_EQ(game.hsRank, -1);
            EXPECT_EQ(game.workflow, MENU_TITLE);
            EXPECT_EQ(game.messageString[0], 0);
            EXPECT_EQ(game.pooAction, 0);
            EXPECT_EQ(game.t2go, 0);
            EXPECT_EQ(game.escape, 0) << "the menu must not take it as a request to quit";
            EXPECT_EQ(game.done, 0);
        }
    }
}

