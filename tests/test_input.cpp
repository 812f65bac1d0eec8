// Input polling driven by real SDL events pushed into the queue, headless.
#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>
#include <vector>

#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "fresh_support.h"

namespace {

// Starts SDL once for the whole suite. Each test then begins from the program state that
// `fresh::program()` sets up.
class Input : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override { fresh::program(); }
};

enum Kind { KEYDOWN, KEYUP, AXIS, HAT, BUTTONDOWN, BUTTONUP, QUIT };
// Unused values stay zero, so `{KEYDOWN, S_LEFT}` gives a key event with scancode `S_LEFT` and
// keycode 0.
struct Ev {
    Kind kind;
    int a = 0, b = 0;  // scancode and keycode, axis and value, hat value, button
};

// Unset fields of the SDL event stay zero from value initialisation, so joystick and hat numbers
// are always 0. The ASSERT only leaves this helper, but the test is still marked failed.
void push(const Ev& e) {
    SDL_Event ev{};
    switch (e.kind) {
    case KEYDOWN:
    case KEYUP:
        ev.type = e.kind == KEYDOWN ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.scancode = SDL_Scancode(e.a);
        ev.key.keysym.sym = e.b;
        break;
    case AXIS:
        ev.type = SDL_JOYAXISMOTION;
        ev.jaxis.axis = uint8_t(e.a);
        ev.jaxis.value = int16_t(e.b);
        break;
    case HAT:
        ev.type = SDL_JOYHATMOTION;
        ev.jhat.value = uint8_t(e.a);
        break;
    case BUTTONDOWN:
    case BUTTONUP:
        ev.type = e.kind == BUTTONDOWN ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        ev.jbutton.button = uint8_t(e.a);
        break;
    case QUIT: ev.type = SDL_QUIT; break;
    }
    // `SDL_PushEvent` returns 1 when the event was queued. A full queue or a filtered event fails
    // here rather than silently missing from the poll.
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

// Short aliases keep the expectation tables on one line.
constexpr int UP = CTRL_UP, DOWN = CTRL_DOWN, RIGHT = CTRL_RIGHT, LEFT = CTRL_LEFT, JUMP = CTRL_JUMP,
              PAUSE = CTRL_PAUSE, START = CTRL_START, SELECT = CTRL_SELECT;
constexpr int S_UP = SDL_SCANCODE_UP, S_DOWN = SDL_SCANCODE_DOWN, S_LEFT = SDL_SCANCODE_LEFT, S_RIGHT = SDL_SCANCODE_RIGHT;

// One poll per row; the state carries from row to row like frames of the game.
struct Row {
    // Events are pushed before the row's poll. `held` is the `lastKey` mask expected after it, and
    // `typed` is the `lastKeyTyped` mask.
    std::vector<Ev> events;
    int held, typed;
    const char* what;
};

// Nothing is reset between rows, so each expectation depends on every row before it.
void play(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        for (const Ev& e : r.events) push(e);
        checkInput();
        EXPECT_EQ(game.lastKey, r.held) << r.what;
        EXPECT_EQ(game.lastKeyTyped, r.typed) << r.what;
    }
}

// Opposite directions cancel each other. `lastKeyTyped` holds a release for exactly one poll, and
// when two releases share a poll the later one wins.
TEST_F(Input, KeyboardEvents) {
    play({
        {{{KEYDOWN, S_LEFT}}, LEFT, 0, "left"},
        {{{KEYDOWN, S_RIGHT}}, RIGHT, 0, "right clears left"},
        {{{KEYUP, S_LEFT}}, RIGHT, LEFT, "left's release is still reported, right stays"},
        {{}, RIGHT, 0, "a release shows for one poll"},
        {{{KEYUP, S_RIGHT}}, 0, RIGHT, ""},
        {{{KEYDOWN, S_UP}, {KEYDOWN, S_DOWN}}, DOWN, 0, "down clears up"},
        {{{KEYDOWN, S_UP}}, UP, 0, "up clears down"},
        {{{KEYDOWN, SDL_SCANCODE_SPACE}}, UP | JUMP, 0, "jump"},
        {{{KEYUP, SDL_SCANCODE_SPACE}}, UP, JUMP, ""},
        {{{KEYDOWN, SDL_SCANCODE_TAB}}, UP | PAUSE, 0, "pause"},
        {{{KEYUP, SDL_SCANCODE_TAB}}, UP, PAUSE, ""},
        {{{KEYDOWN, SDL_SCANCODE_RETURN}}, UP | START, 0, "start"},
        {{{KEYUP, SDL_SCANCODE_RETURN}}, UP, START, ""},
        {{{KEYDOWN, SDL_SCANCODE_D}}, UP | SELECT, 0, "select on the keyboard"},
        {{{KEYUP, SDL_SCANCODE_D}}, UP, SELECT, ""},
        {{{KEYUP, SDL_SCANCODE_SPACE}}, UP, JUMP, "a release of a control not held is reported"},
        {{{KEYUP, S_UP}, {KEYUP, S_LEFT}}, 0, LEFT, "of two releases the last is reported"},
        {{{KEYDOWN, SDL_SCANCODE_A}, {KEYUP, SDL_SCANCODE_A}}, 0, 0, "an unbound key"},
    });
}

// A key press sets `lastKeySym` and leaves `lastJButton` at -1. A button press sets `lastJButton`
// and clears `lastKeySym`.
TEST_F(Input, LastKeyAndButtonEvents) {
    push({KEYDOWN, SDL_SCANCODE_A, SDLK_a});
    checkInput();
    EXPECT_EQ(game.lastKeySym, SDLK_a);
    EXPECT_EQ(game.lastJButton, -1);
    push({KEYDOWN, SDL_SCANCODE_A, SDLK_a});  // a key repeat counts as a fresh press
    // Clearing the symbol before polling shows the repeat sets it again rather than leaving the
    // old value.
    game.lastKeySym = 0;
    checkInput();
    EXPECT_EQ(game.lastKeySym, SDLK_a);
    push({BUTTONDOWN, 5});
    checkInput();
    EXPECT_EQ(game.lastJButton, 5);
    EXPECT_EQ(game.lastKeySym, 0) << "a letter typed before a pad button no longer counts";
    push({KEYUP, SDL_SCANCODE_B, SDLK_b});
    checkInput();
    EXPECT_EQ(game.lastJButton, -1);
    EXPECT_EQ(game.lastKeySym, 0) << "a key release does not type";
    // All three events go into one poll, so the result reflects their order: button down, key
    // down, then button up.
    push({BUTTONDOWN, 7});
    push({KEYDOWN, SDL_SCANCODE_C, SDLK_c});
    push({BUTTONUP, 7});
    checkInput();
    EXPECT_EQ(game.lastKeySym, 0);
    EXPECT_EQ(game.lastJButton, -1) << "a button release leaves the last button as the key press set it";
}

// By default, button 2 is jump, 8 is pause and 9 is start. Axis 1 is vertical and axis 0
// horizontal, and only values beyond ±31000 count as pushed. Hat directions set and release up,
// down, left and right, and a hat value without a side leaves left and right untouched.
TEST_F(Input, PadButtonsAxesAndHat) {
    play({
        {{{BUTTONDOWN, 2}}, JUMP, 0, "jump button"},
        {{{BUTTONUP, 2}}, 0, JUMP, ""},
        {{{BUTTONDOWN, 9}, {BUTTONDOWN, 8}}, START | PAUSE, 0, "start and pause buttons"},
        {{{BUTTONUP, 9}}, PAUSE, START, ""},
        {{{BUTTONUP, 8}}, 0, PAUSE, ""},
        {{{BUTTONDOWN, 0}, {BUTTONUP, 0}}, 0, 0, "an unbound button"},
        {{{AXIS, 1, -31001}}, UP, 0, "stick up"},
        {{{AXIS, 1, -31000}}, 0, UP, "-31000 is centred"},
        {{{AXIS, 1, 31001}}, DOWN, 0, "stick down"},
        {{{AXIS, 1, 31000}}, 0, DOWN, "31000 is centred"},
        {{{AXIS, 1, 0}}, 0, 0, "centred again releases nothing"},
        {{{AXIS, 0, 31001}}, RIGHT, 0, "stick right"},
        {{{AXIS, 0, -31001}}, LEFT, 0, "stick left clears right"},
        {{{AXIS, 0, 31000}}, 0, LEFT, ""},
        {{{AXIS, 2, -32768}, {AXIS, 3, 32767}}, 0, 0, "other axes are ignored"},
        {{{HAT, SDL_HAT_LEFTUP}}, UP | LEFT, 0, "hat diagonal"},
        {{{HAT, SDL_HAT_UP}}, UP | LEFT, 0, "a hat without a side leaves the sides alone"},
        {{{HAT, SDL_HAT_RIGHTDOWN}}, DOWN | RIGHT, 0, ""},
        {{{HAT, SDL_HAT_CENTERED}}, 0, RIGHT, "centring releases down, then right"},
    });
}

// With no jump button bound, stick up also holds jump. Centring reports jump as the release
// because it is released after up; stick down never adds jump.
TEST_F(Input, StickUpJumpsWhileNoJumpButtonIsBound) {
    JUMP_BUTTON = -1;
    play({
        {{{AXIS, 1, -32768}}, UP | JUMP, 0, "up and jump"},
        {{{AXIS, 1, 100}}, 0, JUMP, "centring releases both, jump last"},
        {{{AXIS, 1, 32767}}, DOWN, 0, ""},
        {{{AXIS, 1, 0}}, 0, DOWN, "no jump was held"},
    });
}

// Escape and a window close both set `game.done`, but only while Escape is not bound to a control.
TEST_F(Input, EscapeAndWindowClose) {
    push({KEYDOWN, SDL_SCANCODE_ESCAPE});
    checkInput();
    EXPECT_EQ(game.done, 1);
    game.done = 0;
    push({QUIT});
    checkInput();
    EXPECT_EQ(game.done, 1);
    game.done = 0;
    PAUSE_KEY = SDL_SCANCODE_ESCAPE;  // bound to a control, Escape no longer quits
    push({KEYDOWN, SDL_SCANCODE_ESCAPE});
    checkInput();
    EXPECT_EQ(game.done, 0);
    EXPECT_EQ(game.lastKey, PAUSE);
}

// Escape and the start key in play, as the play frame reads them (a closed window never gets
// here: the frame loop ends the program first).
TEST_F(Input, EscapePausesPlayOrEscapes) {
    // `level` and `canPause` are the arguments given to `checkKey`, and `pausedBefore` is the
    // paused state going in. The remaining fields are the expected results, such as `workflow`
    // becoming 2 when play pauses.
    const struct {
        int32_t level, canPause, pausedBefore, escape, startReleased;
        int32_t paused, workflow, done, escapeAfter, typed;
        const char* what;
    } cases[] = {
        {3, 1, 0, 1, 0, 1, 2, 0, 0, 0, "Escape in play pauses"},
        {3, 1, 1, 1, 0, 0, 0, 0, 0, 0, "Escape again while paused goes on"},
        {3, 0, 0, 1, 0, 0, 0, 1, 1, 0, "hero dying: escape"},
        {0, 1, 0, 1, 0, 0, 0, 1, 1, 0, "on the menu: escape"},
        {-1, 1, 0, 1, 0, 0, 0, 1, 1, 0, "name entry: escape"},
        {3, 1, 0, 0, 1, 1, 2, 0, 0, 0, "start released pauses and is used up"},
        {3, 1, 1, 0, 1, 1, 0, 0, 0, START, "start released while paused"},
        {0, 1, 0, 0, 1, 0, 0, 0, 0, START, "start released on the menu"},
    };
    for (const auto& c : cases) {
        // One test runs many cases, so the program state is reset before each.
        SetUp();
        game.paused = c.pausedBefore;
        if (c.escape) push({KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE});
        if (c.startReleased) push({KEYUP, SDL_SCANCODE_RETURN});
        checkInput();
        // `checkKey` acts on what `checkInput` stored, so the poll must come first.
        checkKey(c.level, c.canPause);
        EXPECT_EQ(game.paused, c.paused) << c.what;
        EXPECT_EQ(game.workflow, c.workflow) << c.what;
        EXPECT_EQ(game.done, c.done) << c.what;
        EXPECT_EQ(game.escape, c.escapeAfter) << c.what;
        EXPECT_EQ(game.lastKeyTyped, c.typed) << c.what;
    }
    // Called with its default arguments, `checkKey` does not allow pausing, so a window close
    // becomes an escape.
    SetUp();
    push({QUIT});
    checkInput();
    checkKey();
    EXPECT_EQ(game.escape, 1) << "without arguments pausing is not allowed";
}

// Each case sets `lastKey` and the up-to-jump option directly. It then expects the movement flags
// `checkKey` derives from them, such as jump and crawl from `JUMP | DOWN`, or jump from `UP` only
// when up-to-jump is on.
TEST_F(Input, FlagsFollowTheHeldControls) {
    const struct {
        int held, up2jump;
        int32_t left, right, up, jump, crawl, space;
    } cases[] = {
        {LEFT, 0, 1, 0, 0, 0, 0, 0},          {RIGHT, 0, 0, 1, 0, 0, 0, 0},
        {UP, 0, 0, 0, 1, 0, 0, 0},            {UP, 1, 0, 0, 1, 1, 0, 0},
        {JUMP | DOWN, 0, 0, 0, 0, 1, 1, 0},   {START, 0, 0, 0, 0, 0, 0, 1},
        {0, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        game.lastKey = c.held;
        cfgUp2Jump = c.up2jump;
        checkKey(1, 1);
        EXPECT_EQ(game.left, c.left) << c.held;
        EXPECT_EQ(game.right, c.right) << c.held;
        EXPECT_EQ(game.up, c.up) << c.held;
        EXPECT_EQ(game.jump, c.jump) << c.held << " up to jump " << c.up2jump;
        EXPECT_EQ(game.crawl, c.crawl) << c.held;
        EXPECT_EQ(game.space, c.space) << c.held;
    }
    // A pending skip request is turned into the skip cheat word and then cleared.
    game.skipLevel = 1;
    checkKey(1, 1);
    EXPECT_EQ(game.skipLevel, 0);
    EXPECT_EQ(game.cheatStruct.word[CHEAT_SKIP_REQUEST], 1);
}

// The renderer's logical size maps window pixels to game-surface pixels, so a press lands
// on the same menu line whatever the window.
TEST_F(Input, MousePressInGameSurfacePixels) {
    // At 1280 by 720, the 320 by 240 surface scales by 720 / 240 = 3 to 960 wide, leaving (1280 -
    // 960) / 2 = 160 pixels each side. So x = 1119 maps to (1119 - 160) / 3 = 319.
    const struct {
        int w, h, x, y, gx, gy;
    } cases[] = {
        {640, 480, 400, 300, 200, 150},
        {640, 480, 639, 479, 319, 239},
        {1280, 720, 160 + 300, 150, 100, 50},  // 3x with a 160-pixel border on each side
        {1280, 720, 1119, 719, 319, 239},
    };
    for (const auto& c : cases) {
        // Each case has its own window and software renderer. `SDL_RenderSetLogicalSize` makes SDL
        // convert that window's mouse positions to the logical 320 by 240 before the poll reads
        // them.
        SDL_Window* win = SDL_CreateWindow("input", 0, 0, c.w, c.h, 0);
        ASSERT_NE(win, nullptr) << SDL_GetError();
        SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(ren, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(ren, 320, 240);
        // Drops the events made while creating the window, so the poll sees only the mouse press.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event ev{};
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.windowID = SDL_GetWindowID(win);
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = c.x;
        ev.button.y = c.y;
        SDL_PushEvent(&ev);
        checkInput();
        // The button is stored as SDL's button number plus one, so the expectation adds one.
        EXPECT_EQ(game.lastMouse, SDL_BUTTON_LEFT + 1);
        EXPECT_EQ(game.lastmx, c.gx) << c.w << " x " << c.h;
        EXPECT_EQ(game.lastmy, c.gy) << c.w << " x " << c.h;
        SDL_DestroyRenderer(ren);
        SDL_DestroyWindow(win);
    }
}

// A press inside [top, top + height) gives line (y - top) / step + 1, and anything else gives -1.
// For example, 122 gives 18 / 18 + 1 = 2, and 194 is exactly top + height, so -1. Every call uses
// up the press by setting both coordinates to -1.
TEST_F(Input, MouseLineOfAVerticalMenu) {
    const struct {
        int32_t lastmy, top, height, step, line;
    } cases[] = {
        {-1, 104, 90, 18, -1},  {103, 104, 90, 18, -1}, {104, 104, 90, 18, 1}, {121, 104, 90, 18, 1},
        {122, 104, 90, 18, 2},  {193, 104, 90, 18, 5},  {194, 104, 90, 18, -1},  // top + height is outside
        {110, 110, 80, 10, 1},  {189, 110, 80, 10, 8},
    };
    for (const auto& c : cases) {
        game.lastmx = 50;
        game.lastmy = c.lastmy;
        int32_t x = 0, y = c.top, line = 99;
        checkMouseLine(&x, &y, 320, c.height, c.step, &line);
        EXPECT_EQ(line, c.line) << "press at " << c.lastmy << ", menu top " << c.top;
        EXPECT_EQ(game.lastmx, -1);
        EXPECT_EQ(game.lastmy, -1) << "the press is used up";
    }
    // With no position pointers the menu top is 0, so a press at 12 with step 10 gives 12 / 10 + 1
    // = 2.
    game.lastmy = 12;  // without x the menu starts at the top of the screen
    int32_t line = 0;
    checkMouseLine(nullptr, nullptr, 320, 40, 10, &line);
    EXPECT_EQ(line, 2);
    game.lastmx = 33;
    game.lastmy = 44;
    int32_t x = 0, y = 0;
    // With no line pointer the press position is copied into `x` and `y` and still used up.
    checkMouseLine(&x, &y, 0, 0, 0, nullptr);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
    EXPECT_EQ(game.lastmy, -1);
}

// What is held comes from the events, frame by frame; the lock keys stay down while their lock
// is on and must not hold the game.
TEST_F(Input, HeldKeysFollowTheEventsAndIgnoreLockKeys) {
    // Each frame pushes its events, polls once, then compares `keysHeld()` with `held`. The key
    // and button overlap, so `keysHeld()` stays 1 until both are up.
    const struct {
        std::vector<Ev> events;
        int32_t held;
        const char* what;
    } frames[] = {
        {{{KEYDOWN, SDL_SCANCODE_CAPSLOCK}, {KEYDOWN, SDL_SCANCODE_SCROLLLOCK}, {KEYDOWN, SDL_SCANCODE_NUMLOCKCLEAR}}, 0,
         "lock keys"},
        {{{KEYDOWN, SDL_SCANCODE_X}}, 1, "any other key"},
        {{{BUTTONDOWN, 5}}, 1, "and a pad button"},
        {{{KEYUP, SDL_SCANCODE_X}}, 1, "the button is still down"},
        {{{BUTTONUP, 5}}, 0, "all let go"},
    };
    for (const auto& f : frames) {
        for (const Ev& e : f.events) push(e);
        checkInput();
        EXPECT_EQ(keysHeld(), f.held) << f.what;
    }
    // Releases the lock keys so this test leaves nothing held down.
    for (int k : {SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_NUMLOCKCLEAR}) push({KEYUP, k});
    checkInput();

    game.lastKey = UP;
    game.lastKeySym = 'q';
    game.lastJButton = 3;
    game.lastKeyTyped = JUMP;
    // With nothing held, `waitKeyUp` clears the held mask, key symbol and typed release, and sets
    // the pad button back to -1.
    waitKeyUp();
    EXPECT_EQ(game.lastKey, 0);
    EXPECT_EQ(game.lastKeySym, 0);
    EXPECT_EQ(game.lastJButton, -1);
    EXPECT_EQ(game.lastKeyTyped, 0);
}

TEST_F(Input, ConfirmationAndBindingHelpers) {
    // `isSpace` accepts a just-released select, start, pause or jump as a confirmation, but not a
    // direction or nothing.
    for (const auto& [typed, want] : {std::pair{SELECT, 1}, {START, 1}, {PAUSE, 1}, {JUMP, 1}, {UP, 0}, {LEFT, 0}, {0, 0}}) {
        game.lastKeyTyped = typed;
        EXPECT_EQ(isSpace(), want) << typed;
    }
    JUMP_KEY = UP_KEY;  // jump shares up's key: its release moves, never confirms
    game.lastKeyTyped = JUMP;
    EXPECT_EQ(isSpace(), 0);

    // Escape and the function keys tested up to F15 are refused as bindings, while F16 and
    // ordinary keys are accepted.
    for (const auto& [key, ok] : {std::pair{int(SDLK_ESCAPE), 0}, {int(SDLK_F1), 0}, {int(SDLK_F12), 0}, {int(SDLK_F13), 0},
                                  {int(SDLK_F15), 0}, {int(SDLK_F16), 1}, {int(SDLK_a), 1}, {int(SDLK_SPACE), 1}, {int(SDLK_TAB), 1}})
        EXPECT_EQ(keySymIsOk(key), ok) << SDL_GetKeyName(key);
    // `keyID` gives its first argument unless that is -1, in which case it gives the second.
    EXPECT_EQ(keyID(-1, 44), 44);
    EXPECT_EQ(keyID(7, 44), 7);

    // Setting every binding to 77 first shows that `resetDefaultControls` overwrites each one.
    // Select gets no pad button (-1), and the directions go to the hat.
    JUMP_BUTTON = PAUSE_BUTTON = START_BUTTON = SELECT_BUTTON = LEFT_BUTTON = RIGHT_BUTTON = UP_BUTTON = DOWN_BUTTON = 77;
    JUMP_KEY = PAUSE_KEY = START_KEY = SELECT_KEY = LEFT_KEY = RIGHT_KEY = UP_KEY = DOWN_KEY = 77;
    resetDefaultControls();
    const int32_t pad[] = {JUMP_BUTTON, PAUSE_BUTTON, START_BUTTON, SELECT_BUTTON, LEFT_BUTTON, RIGHT_BUTTON, UP_BUTTON, DOWN_BUTTON};
    const int32_t wantPad[] = {2, 8, 9, -1, SDL_HAT_LEFT, SDL_HAT_RIGHT, SDL_HAT_UP, SDL_HAT_DOWN};
    const int32_t keysNow[] = {JUMP_KEY, PAUSE_KEY, START_KEY, SELECT_KEY, LEFT_KEY, RIGHT_KEY, UP_KEY, DOWN_KEY};
    const int32_t wantKeys[] = {SDL_SCANCODE_SPACE, SDL_SCANCODE_TAB, SDL_SCANCODE_RETURN, SDL_SCANCODE_D,
                                SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP,   SDL_SCANCODE_DOWN};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pad[i], wantPad[i]) << "pad binding " << i;
        EXPECT_EQ(keysNow[i], wantKeys[i]) << "key binding " << i;
    }
}

}  // namespace
