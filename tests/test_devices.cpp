// The devices around play: pads through SDL's game-controller layer, plugged in and pulled out
// while the game runs (SDL's virtual joysticks stand in for them), and the window's focus.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "audio/s_audio.h"
#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "game_support.h"
#include "world/w_world.h"

namespace {

// A known pad: SDL maps a virtual game controller's buttons in its own numbering.
int attachKnownPad() { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0); }
// A pad SDL has no mapping for: two axes, ten buttons and a hat.
int attachUnknownPad() { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 10, 1); }

// The virtual device at index i, as the game opened it.
SDL_Joystick* device(int index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    return SDL_JoystickFromInstanceID(id);
}

void detachAll() {
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
}

// Each test starts with no virtual pad attached, which the first test asserts as a null
// `joystick`. It ends with every virtual device detached, so one test's pads never reach the next.
class Pads : public testing::Test {
  protected:
    // SDL is started once for the whole suite. The game-controller subsystem is needed for SDL to
    // report pads and map known ones; video is started with it.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        // The events are flushed after the pad is opened. Otherwise device-added or device-removed
        // events queued by an earlier test's attach or detach would reach this test's first
        // `checkInput` as if they had just happened.
        openFirstPad();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The game's handle is closed first, then every virtual device is detached. The next test
        // can then attach its own pads at index 0 again.
        closePad();
        detachAll();
    }
};

// One step of a scripted pad session: what to do to the virtual device, and what `game.lastKey`
// (`held`) and `game.lastKeyTyped` (`typed`) must read after the game has polled it. `what` labels
// a failure; release rows leave it empty.
struct PadRow {
    const char* what;
    enum { BUTTON, AXIS, HAT } kind;
    int index, value;  // button and 0/1, axis and position, hat value
    int held, typed;
};

// `act` sets the virtual control, then calls `checkInput` so the game polls SDL and sees the
// change at once. Axis values use SDL's signed 16-bit range, -32768 to 32767.
void act(SDL_Joystick* pad, const PadRow& r) {
    switch (r.kind) {
    case PadRow::BUTTON: SDL_JoystickSetVirtualButton(pad, r.index, Uint8(r.value)); break;
    case PadRow::AXIS: SDL_JoystickSetVirtualAxis(pad, r.index, Sint16(r.value)); break;
    case PadRow::HAT: SDL_JoystickSetVirtualHat(pad, r.index, Uint8(r.value)); break;
    }
    checkInput();
}

// The rows run in order, and each expectation depends on the rows before it. Releasing a button
// expects `typed` to name its control only because the previous row pressed it.
void play(SDL_Joystick* pad, const std::vector<PadRow>& rows) {
    for (const PadRow& r : rows) {
        act(pad, r);
        EXPECT_EQ(game.lastKey, r.held) << r.what;
        EXPECT_EQ(game.lastKeyTyped, r.typed) << r.what;
    }
}

TEST_F(Pads, AKnownPadPluggedInWhileTheGameRunsWorksAtOnce) {
    ASSERT_EQ(joystick, nullptr);
    const int index = attachKnownPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    // The same poll also opens the pad, so every test that attaches a pad calls `checkInput`
    // before it expects `gamepad` or `joystick` to be set.
    checkInput();  // the poll that sees it arrive opens it
    ASSERT_NE(gamepad, nullptr) << "SDL knows the pad: it is opened as a game controller";
    SDL_Joystick* pad = device(index);
    ASSERT_NE(pad, nullptr);
    using R = PadRow;
    // The rows come in press and release pairs: a press gives held = control and typed = 0, and
    // its release gives held = 0 and typed = that control. With left still down, pressing right
    // makes CTRL_RIGHT held. Releasing right gives held 0 and typed CTRL_RIGHT, even though left
    // is still pressed.
    play(pad, {
        {"A (south) jumps", R::BUTTON, SDL_CONTROLLER_BUTTON_A, 1, CTRL_JUMP, 0},
        {"and is let go", R::BUTTON, SDL_CONTROLLER_BUTTON_A, 0, 0, CTRL_JUMP},
        {"Start starts", R::BUTTON, SDL_CONTROLLER_BUTTON_START, 1, CTRL_START, 0},
        {"", R::BUTTON, SDL_CONTROLLER_BUTTON_START, 0, 0, CTRL_START},
        {"Back pauses", R::BUTTON, SDL_CONTROLLER_BUTTON_BACK, 1, CTRL_PAUSE, 0},
        {"", R::BUTTON, SDL_CONTROLLER_BUTTON_BACK, 0, 0, CTRL_PAUSE},
        {"B is only a button", R::BUTTON, SDL_CONTROLLER_BUTTON_B, 1, 0, 0},
        {"", R::BUTTON, SDL_CONTROLLER_BUTTON_B, 0, 0, 0},
        {"the d-pad moves", R::BUTTON, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, CTRL_LEFT, 0},
        {"right takes over from left", R::BUTTON, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, CTRL_RIGHT, 0},
        {"", R::BUTTON, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, CTRL_RIGHT},
        {"", R::BUTTON, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, CTRL_LEFT},
        {"the left stick moves", R::AXIS, SDL_CONTROLLER_AXIS_LEFTX, 32767, CTRL_RIGHT, 0},
        {"and centres", R::AXIS, SDL_CONTROLLER_AXIS_LEFTX, 0, 0, CTRL_RIGHT},
        {"stick up is up, never jump", R::AXIS, SDL_CONTROLLER_AXIS_LEFTY, -32768, CTRL_UP, 0},
        {"", R::AXIS, SDL_CONTROLLER_AXIS_LEFTY, 0, 0, CTRL_UP},
        {"the right stick does nothing", R::AXIS, SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0, 0},
    });
}

// The pad configuration stores what the file has always meant: the pad's raw button numbers.
TEST_F(Pads, AKnownPadReportsItsRawButtonToThePadConfiguration) {
    const int index = attachKnownPad();
    checkInput();
    ASSERT_NE(gamepad, nullptr);
    // SDL's binding for X gives the raw joystick button the mapping puts X on. That raw number,
    // not SDL_CONTROLLER_BUTTON_X, is what `game.lastJButton` must show.
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(gamepad, SDL_CONTROLLER_BUTTON_X);
    ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_BUTTON);
    act(device(index), {"X", PadRow::BUTTON, SDL_CONTROLLER_BUTTON_X, 1, 0, 0});
    EXPECT_EQ(game.lastJButton, bind.value.button);
    // X drives no control (held and typed stay 0), yet `keysHeld` still reports it while it is
    // down and clears on release.
    EXPECT_TRUE(keysHeld());
    act(device(index), {"X", PadRow::BUTTON, SDL_CONTROLLER_BUTTON_X, 0, 0, 0});
    EXPECT_FALSE(keysHeld());
}

TEST_F(Pads, APadSDLDoesNotKnowKeepsTheConfiguredButtons) {
    // Two axes, ten buttons and one hat, with no SDL mapping. The game opens it as a raw
    // `joystick` and leaves `gamepad` null.
    const int index = attachUnknownPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    checkInput();
    ASSERT_NE(joystick, nullptr);
    ASSERT_EQ(gamepad, nullptr) << "no mapping: a raw joystick";
    // It is set after the pad was opened, and the rows below expect raw button 5 to give
    // CTRL_START on the next press.
    START_BUTTON = 5;  // as the configuration file may set it
    using R = PadRow;
    play(device(index), {
        {"button 2 jumps by default", R::BUTTON, 2, 1, CTRL_JUMP, 0},
        {"", R::BUTTON, 2, 0, 0, CTRL_JUMP},
        {"the configured start", R::BUTTON, 5, 1, CTRL_START, 0},
        {"", R::BUTTON, 5, 0, 0, CTRL_START},
        {"button 0 is no control", R::BUTTON, 0, 1, 0, 0},
        {"", R::BUTTON, 0, 0, 0, 0},
        {"the hat moves", R::HAT, 0, SDL_HAT_LEFT, CTRL_LEFT, 0},
        {"", R::HAT, 0, SDL_HAT_CENTERED, 0, CTRL_LEFT},
        {"the first axis too", R::AXIS, 0, 32767, CTRL_RIGHT, 0},
        {"", R::AXIS, 0, 0, 0, CTRL_RIGHT},
    });
}

TEST_F(Pads, UnpluggingThePadInUseDropsItsControlsAndAsksForAPause) {
    // The known pad is at index 0 and the unknown one at index 1. The known pad is the one in use.
    const int first = attachKnownPad();
    checkInput();
    act(device(first), {"right held", PadRow::BUTTON, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, CTRL_RIGHT, 0});
    const int second = attachUnknownPad();
    checkInput();
    ASSERT_NE(gamepad, nullptr) << "the pad in use stays in use";
    ASSERT_EQ(game.lastKey, CTRL_RIGHT);
    // Detaching the pad in use must clear the held CTRL_RIGHT and raise `pauseRequest`. The raw
    // pad that is left becomes the `joystick`, with `gamepad` null because it has no mapping.
    SDL_JoystickDetachVirtual(first);
    checkInput();
    EXPECT_EQ(game.lastKey, 0) << "nothing stays held on a pad that is gone";
    EXPECT_EQ(game.pauseRequest, 1);
    ASSERT_NE(joystick, nullptr) << "the pad still there takes over";
    EXPECT_EQ(gamepad, nullptr);
    // It is cleared by hand so that the next detach must raise it again on its own.
    game.pauseRequest = 0;
    (void)second;
    // After the first detach the remaining pad moved down from index 1, so the index `second` got
    // at attach time no longer names it.
    SDL_JoystickDetachVirtual(0);  // the second, now the only one
    checkInput();
    EXPECT_EQ(joystick, nullptr);
    EXPECT_EQ(game.pauseRequest, 1);
}

// Index 0 is the known pad in use and index 1 the unknown one. Attaching or detaching index 1 must
// keep the same `gamepad` pointer and raise no pause.
TEST_F(Pads, ASecondPadComingOrGoingLeavesThePadInUseAlone) {
    attachKnownPad();
    checkInput();
    SDL_GameController* inUse = gamepad;
    attachUnknownPad();
    checkInput();
    EXPECT_EQ(gamepad, inUse);
    SDL_JoystickDetachVirtual(1);
    checkInput();
    EXPECT_EQ(gamepad, inUse);
    EXPECT_EQ(game.pauseRequest, 0);
}

// The whole program, headless, straight into a level of its own.
class Devices : public gametest::GameRun {
  protected:
    // Level 1 is laid out from a `wtest::LevelBytes` of 40, with ground at row 13 and the hero
    // facing right at (2, 12), one row above it.
    void SetUp() override {
        GameRun::SetUp();
        wtest::LevelBytes lv(40);
        lv.ground(13).at(2, 12, BLOCK_HERO_RIGHT);
        lay(1, lv);
    }
    void start() { GameRun::start(1, 3); }
    static void focus(bool gained) {
        // The event is zero-initialised, so every field not set below is 0. It is pushed into
        // SDL's queue, and the game only sees it on its next frame.
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&ev);
    }
    // Leaves the game through the pause menu's EXIT for the main menu.
    void toMenu() {
        // The first Return brings up the pause menu at GO ON, Down moves to EXIT and the second
        // Return takes it. `frames(5)` gives the game time to reach the title menu at level 0.
        tap(SDL_SCANCODE_RETURN);
        tap(SDL_SCANCODE_DOWN);
        tap(SDL_SCANCODE_RETURN);
        frames(5);
        ASSERT_EQ(game.level, 0);
        ASSERT_EQ(game.workflow, MENU_TITLE);
    }
};

// Losing focus pauses and mutes within one frame. Regaining it unmutes within ten frames, but the
// game stays paused until GO ON is chosen.
TEST_F(Devices, LosingTheFocusInPlayPausesAndMutesTheMusicUntilItComesBack) {
    start();
    openingOver();
    ASSERT_EQ(game.paused, 0);
    focus(false);
    frames(1);
    EXPECT_EQ(game.paused, 1);
    EXPECT_EQ(game.workflow, PAUSE_GO_ON);
    // `mp_muted` is an atomic, hence `load()`.
    EXPECT_EQ(mp_muted.load(), 1);
    focus(true);
    frames(10);
    EXPECT_EQ(mp_muted.load(), 0) << "the music is heard again";
    EXPECT_EQ(game.paused, 1) << "play waits for the player";
    tap(SDL_SCANCODE_RETURN);  // GO ON
    EXPECT_EQ(game.paused, 0);
}

// While the opening runs, the lost focus does not pause. It is held until the opening is over,
// then pauses on the very next frame.
TEST_F(Devices, FocusLostDuringTheOpeningPausesOnceTheHeroCanMove) {
    start();
    focus(false);
    frames(5);
    EXPECT_EQ(game.paused, 0);
    openingOver();
    frames(1);
    EXPECT_EQ(game.paused, 1) << "the player is still away";
}

// On the title menu, a focus loss mutes and unmutes only. No pause request may be left pending for
// the next game.
TEST_F(Devices, OnTheMenuTheFocusOnlyMutesTheMusic) {
    start();
    openingOver();
    toMenu();
    focus(false);
    frames(5);
    EXPECT_EQ(mp_muted.load(), 1);
    EXPECT_EQ(game.paused, 0);
    EXPECT_EQ(game.workflow, MENU_TITLE);
    focus(true);
    frames(1);
    EXPECT_EQ(mp_muted.load(), 0);
    EXPECT_EQ(game.pauseRequest, 0) << "no pause is left waiting for the next game";
}

// In play, detaching the pad pauses the game at GO ON. On the menu the same detach leaves the menu
// as it is and leaves no pending pause. `attachKnownPad` is called again because all pads were
// gone, so the new index is taken afresh.
TEST_F(Devices, UnpluggingThePadInPlayPausesButNotOnTheMenu) {
    start();
    openingOver();
    int index = attachKnownPad();
    frames(1);
    ASSERT_NE(gamepad, nullptr);
    SDL_JoystickDetachVirtual(index);
    frames(1);
    EXPECT_EQ(game.paused, 1);
    EXPECT_EQ(game.workflow, PAUSE_GO_ON);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(game.paused, 0);
    toMenu();
    index = attachKnownPad();
    frames(1);
    SDL_JoystickDetachVirtual(index);
    frames(3);
    EXPECT_EQ(game.paused, 0);
    EXPECT_EQ(game.workflow, MENU_TITLE);
    EXPECT_EQ(game.pauseRequest, 0);
}

}  // namespace
