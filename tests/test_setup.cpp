// The pad and key set-up of the options page, frame by frame with real key and pad events.
#include "menu_support.h"

namespace {

using namespace mtest;

// Short names for the two scancodes these tests press most often.
constexpr SDL_Scancode RETURN = SDL_SCANCODE_RETURN, ESC = SDL_SCANCODE_ESCAPE;

// Drives the options page through the mtest helpers. Each frame gets real key, pad or mouse
// events.
class Setup : public MenuTest {
  protected:
    // Confirms the row with the start key and lets the ten ignored frames pass.
    void start(int32_t row) {
        onOptions(row);
        tap(SDL_Scancode(START_KEY));
        // cfgStatus is 1 while a set-up is running. The test stops here if the start key did not
        // open one.
        ASSERT_EQ(game.cfgStatus, 1);
        idle(CFG_DELAY);
    }
    void cancel(bool byEscape) {
        if (byEscape) {
            // Escape is pressed in one frame and released in the next.
            frame({keyDown(ESC)});
            frame({keyUp(ESC)});
        } else {
            // 600 frames at 60 Hz and 500 at 50 Hz are both ten seconds. The set-up is still
            // running after them, and the next frame ends it.
            idle(set50HZMode ? 500 : 600);
            ASSERT_EQ(game.cfgStatus, 1) << "ten seconds are not over yet";
            frame();
        }
    }
};

TEST_F(Setup, PadRefusesAButtonAlreadyChosen) {
    start(OPT_PAD);
    // Starting the pad set-up clears both buttons to -1 and marks the configuration as changed.
    EXPECT_EQ(START_BUTTON, -1);
    EXPECT_EQ(JUMP_BUTTON, -1);
    EXPECT_EQ(game.cfgChanged, 1);
    tapButton(3);
    EXPECT_EQ(START_BUTTON, 3);
    EXPECT_EQ(game.cfgStep, 1);
    // Tapping the same button again sets the warning flag and leaves the step where it was.
    tapButton(3);
    EXPECT_EQ(game.cfgUsed, 1) << "the warning shows";
    EXPECT_EQ(game.cfgStep, 1);
    EXPECT_EQ(JUMP_BUTTON, -1);
    // held over a few frames: neither the press nor its release reaches the page afterwards
    frame({buttonDown(4)});
    // The first frame with button 4 down binds jump, clears the warning and ends the set-up.
    EXPECT_EQ(game.cfgUsed, 0);
    EXPECT_EQ(JUMP_BUTTON, 4);
    EXPECT_EQ(game.cfgStatus, 0);
    idle(3);
    frame({buttonUp(4)});
    // Waiting past CFG_DELAY makes sure a late release of the button could not have opened a new
    // set-up.
    idle(CFG_DELAY + 2);
    EXPECT_EQ(game.cfgStatus, 0) << "the jump button's release started nothing";
    EXPECT_EQ(game.workflow, MENU_SHOW_OPTIONS);
    EXPECT_EQ(START_BUTTON, 3);
    EXPECT_EQ(JUMP_BUTTON, 4);
}

TEST_F(Setup, PadEscapeOrTimeOutRestoresBothButtons) {
    const struct {
        bool byEscape;
        int32_t hz50;
    } cases[] = {{true, 0}, {false, 0}, {false, 1}};
    for (const auto& c : cases) {
        // SetUp and TearDown are called by hand so each case starts fresh. The fixture's own SetUp
        // and TearDown still run around the whole test.
        SetUp();
        set50HZMode = c.hz50;
        START_BUTTON = 7;
        JUMP_BUTTON = 1;
        start(OPT_PAD);
        // Start is rebound to 5 first, so a restore back to 7 can be seen.
        tapButton(5);
        ASSERT_EQ(START_BUTTON, 5);
        cancel(c.byEscape);
        EXPECT_EQ(game.cfgStatus, 0);
        EXPECT_EQ(START_BUTTON, 7) << (c.byEscape ? "escape" : "time-out");
        EXPECT_EQ(JUMP_BUTTON, 1);
        // Escape ends only the set-up; it does not set the flag for leaving the game.
        EXPECT_EQ(game.escape, 0);
        EXPECT_EQ(game.cfgChanged, 1);
        idle(2);
        EXPECT_EQ(game.workflow, MENU_SHOW_OPTIONS) << "the cancel stays on the options page";
        TearDown();
    }
}

TEST_F(Setup, KeysPressedDuringThePadSetUpAreNotIdle) {
    start(OPT_PAD);
    // 590 of the 600 frames pass, and then twenty key taps follow. The set-up is still running
    // after ten more idle frames, which shows the tap frames did not count towards the time-out.
    idle(590);
    for (int i = 0; i < 20; ++i) tap(SDL_SCANCODE_A);  // ignored, and no idle frame either
    EXPECT_EQ(game.cfgStatus, 1);
    EXPECT_EQ(START_BUTTON, -1);
    idle(10);
    EXPECT_EQ(game.cfgStatus, 1);
    frame();
    EXPECT_EQ(game.cfgStatus, 0);
    // The time-out restores the button that was set before start(), here the default.
    EXPECT_EQ(START_BUTTON, DEFAULT_START_BUTTON);
}

TEST_F(Setup, AButtonPressedDuringTheFirstTenFramesIsHandledAfterThem) {
    onOptions(OPT_PAD);
    // Return opens the set-up directly, so the button tap lands inside the CFG_DELAY frames that
    // are ignored.
    tap(RETURN);
    tapButton(6);
    idle(CFG_DELAY - 1);
    EXPECT_EQ(START_BUTTON, -1);
    frame();
    // The press was held over rather than dropped. It is bound on the first frame after the delay.
    EXPECT_EQ(START_BUTTON, 6);
    EXPECT_EQ(game.cfgStep, 1);
}

TEST_F(Setup, KeysBindInTheOrderOfThePrompts) {
    start(OPT_KEYS);
    const SDL_Scancode chosen[KEY_STEPS] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_J, SDL_SCANCODE_L,
                                            SDL_SCANCODE_I,      SDL_SCANCODE_K, SDL_SCANCODE_X};
    // The prompts come in the order start, left, right, up, down, jump. Each tap moves on one
    // step.
    for (int i = 0; i < KEY_STEPS; ++i) {
        EXPECT_EQ(game.cfgStep, i);
        tap(chosen[i]);
    }
    EXPECT_EQ(game.cfgStatus, 0);
    EXPECT_EQ(START_KEY, SDL_SCANCODE_RETURN) << "the old start key may be chosen again";
    EXPECT_EQ(LEFT_KEY, SDL_SCANCODE_J);
    EXPECT_EQ(RIGHT_KEY, SDL_SCANCODE_L);
    EXPECT_EQ(UP_KEY, SDL_SCANCODE_I);
    EXPECT_EQ(DOWN_KEY, SDL_SCANCODE_K);
    EXPECT_EQ(JUMP_KEY, SDL_SCANCODE_X);
    EXPECT_EQ(game.cfgIndex, OPT_KEYS);
    // the new keys work on the page at once
    idle(2);
    // K is now the down key, so it moves the highlight from the keys row to the pad row.
    tap(SDL_SCANCODE_K);
    EXPECT_EQ(game.cfgIndex, OPT_PAD);
}

TEST_F(Setup, KeysRefusedWhenAlreadyBoundOrReserved) {
    const struct {
        SDL_Scancode key;
        // Q is bound to start first. Each case then offers a key that must be refused for the left
        // step.
        const char* why;
    } cases[] = {
        {SDL_SCANCODE_Q, "chosen for start a step before"},
        {SDL_SCANCODE_F1, "function key"},
        {SDL_SCANCODE_F10, "function key"},
        {SDL_SCANCODE_F13, "function key"},
        {SDL_SCANCODE_F15, "function key"},
        {SDL_SCANCODE_TAB, "the pause key"},
    };
    for (const auto& c : cases) {
        SetUp();
        start(OPT_KEYS);
        tap(SDL_SCANCODE_Q);
        ASSERT_EQ(game.cfgStep, 1);
        // An odd value here shows whether a refused key re-arms the time-out.
        game.key_timeout = 100;
        tap(c.key);
        EXPECT_EQ(game.cfgUsed, 1) << c.why;
        EXPECT_EQ(game.cfgStep, 1) << c.why;
        EXPECT_EQ(LEFT_KEY, -1) << c.why;
        EXPECT_EQ(game.key_timeout, 100) << "a refusal does not re-arm the time-out";
        tap(SDL_SCANCODE_Z);
        EXPECT_EQ(game.cfgUsed, 0);
        EXPECT_EQ(LEFT_KEY, SDL_SCANCODE_Z);
        // An accepted key re-arms the time-out to 600 frames.
        EXPECT_EQ(game.key_timeout, 600);
        TearDown();
    }
}

TEST_F(Setup, KeysEscapeOrTimeOutRestoresExactlyTheSavedKeys) {
    for (bool byEscape : {true, false}) {
        SetUp();
        START_KEY = SDL_SCANCODE_S;
        LEFT_KEY = SDL_SCANCODE_A;
        RIGHT_KEY = SDL_SCANCODE_D;
        UP_KEY = JUMP_KEY = SDL_SCANCODE_W;  // from the file: jump on up's key
        // This value goes straight into the slot without being chosen on the page. The restore
        // must still give it back unchanged.
        DOWN_KEY = 300;
        start(OPT_KEYS);
        tap(SDL_SCANCODE_1);
        tap(SDL_SCANCODE_2);
        tap(SDL_SCANCODE_3);
        ASSERT_EQ(game.cfgStep, 3);
        cancel(byEscape);
        EXPECT_EQ(game.cfgStatus, 0);
        EXPECT_EQ(START_KEY, SDL_SCANCODE_S);
        EXPECT_EQ(LEFT_KEY, SDL_SCANCODE_A);
        EXPECT_EQ(RIGHT_KEY, SDL_SCANCODE_D);
        EXPECT_EQ(UP_KEY, SDL_SCANCODE_W);
        EXPECT_EQ(JUMP_KEY, SDL_SCANCODE_W);
        EXPECT_EQ(DOWN_KEY, 300);
        // The key set-up never touches the pad buttons.
        EXPECT_EQ(START_BUTTON, DEFAULT_START_BUTTON);
        EXPECT_EQ(game.escape, 0);
        TearDown();
    }
}

TEST_F(Setup, TheSetUpBelongsToItsRowWhateverRowTheMouseMovesTo) {
    START_BUTTON = 5;
    start(OPT_KEYS);
    // This y is five pixels below the top of the pad row.
    constexpr int padRowY = OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * OPT_PAD + 5;
    // The click moves the highlight to the pad row, but the key set-up keeps running.
    frame({click(40, padRowY)});
    EXPECT_EQ(game.cfgIndex, OPT_PAD);
    frame({click(40, padRowY)});  // a second press there starts nothing
    EXPECT_EQ(game.cfgStatus, 1);
    tap(SDL_SCANCODE_Q);
    EXPECT_EQ(START_KEY, SDL_SCANCODE_Q) << "still the keys";
    // The pad set-up is not running, so this button press binds nothing.
    tapButton(2);
    EXPECT_EQ(START_BUTTON, 5);
    frame({keyDown(ESC)});
    frame({keyUp(ESC)});
    EXPECT_EQ(game.cfgStatus, 0);
    // Escape restores the keys as they were before start(). The pad buttons stay as they were, and
    // so does the highlight on the pad row.
    EXPECT_EQ(START_KEY, DEFAULT_START_KEY);
    EXPECT_EQ(START_BUTTON, 5);
    EXPECT_EQ(JUMP_BUTTON, DEFAULT_JUMP_BUTTON);
    EXPECT_EQ(game.cfgIndex, OPT_PAD);
}

}  // namespace
