// Input polling: keyboard, first pad and mouse become the held-control bits, the release of
// the latest poll and the per-frame flags.
#include "input/i_input.h"

#include <SDL.h>

#include <bitset>

#include "misc/m_state.h"
#include "video/v_video.h"

// What is down, from the events: the lock keys stay down as long as their lock is on, so they
// never count.
static_assert(SDL_NUM_SCANCODES == INPUT_SCANCODES);
static std::bitset<INPUT_SCANCODES> heldKeys;
static std::bitset<64> heldButtons;

static void trackKey(int32_t scancode, bool down) {
    if (scancode == SDL_SCANCODE_CAPSLOCK || scancode == SDL_SCANCODE_SCROLLLOCK || scancode == SDL_SCANCODE_NUMLOCKCLEAR)
        return;
    if (scancode >= 0 && scancode < SDL_NUM_SCANCODES) heldKeys[size_t(scancode)] = down;
}

static void trackButton(int32_t button, bool down) {
    if (button >= 0 && button < int32_t(heldButtons.size())) heldButtons[size_t(button)] = down;
}

static void hold(int32_t bit, int32_t opposite) { game.lastKey = (game.lastKey | bit) & ~opposite; }

static void release(int32_t bit) {
    game.lastKey &= ~bit;
    game.lastKeyTyped = bit;
}

static void onKeyDown(int32_t scancode, int32_t keycode) {
    game.lastJButton = -1;
    if (scancode == UP_KEY) hold(CTRL_UP, CTRL_DOWN);
    else if (scancode == DOWN_KEY) hold(CTRL_DOWN, CTRL_UP);
    else if (scancode == RIGHT_KEY) hold(CTRL_RIGHT, CTRL_LEFT);
    else if (scancode == LEFT_KEY) hold(CTRL_LEFT, CTRL_RIGHT);
    game.lastKeySym = keycode;
    game.lastKeyScan = scancode;
    if (scancode == JUMP_KEY) game.lastKey |= CTRL_JUMP;
    else if (scancode == PAUSE_KEY) game.lastKey |= CTRL_PAUSE;
    else if (scancode == START_KEY) game.lastKey |= CTRL_START;
    else if (scancode == SELECT_KEY) game.lastKey |= CTRL_SELECT;
    else if (scancode == SDL_SCANCODE_ESCAPE) game.done = 1;
}

static void onKeyUp(int32_t scancode) {
    game.lastJButton = -1;
    if (scancode == UP_KEY) release(CTRL_UP);
    else if (scancode == DOWN_KEY) release(CTRL_DOWN);
    else if (scancode == RIGHT_KEY) release(CTRL_RIGHT);
    else if (scancode == LEFT_KEY) release(CTRL_LEFT);
    if (scancode == JUMP_KEY) release(CTRL_JUMP);
    else if (scancode == PAUSE_KEY) release(CTRL_PAUSE);
    else if (scancode == START_KEY) release(CTRL_START);
    else if (scancode == SELECT_KEY) release(CTRL_SELECT);
}

static void centreVertical() {
    if (game.lastKey & CTRL_DOWN) release(CTRL_DOWN);
    else if (game.lastKey & CTRL_UP) release(CTRL_UP);
}

static void centreHorizontal() {
    if (game.lastKey & CTRL_RIGHT) release(CTRL_RIGHT);
    else if (game.lastKey & CTRL_LEFT) release(CTRL_LEFT);
}

// The thresholds are strict: a stick resting at exactly +-31000 counts as centred.
static void onAxis(int32_t axis, int32_t value) {
    if (axis == 1) {
        if (value < -31000) {
            hold(CTRL_UP, CTRL_DOWN);
            if (JUMP_BUTTON == -1) game.lastKey |= CTRL_JUMP;
        } else if (value > 31000) {
            hold(CTRL_DOWN, CTRL_UP);
        } else {
            centreVertical();
            if (JUMP_BUTTON == -1 && (game.lastKey & CTRL_JUMP)) release(CTRL_JUMP);
        }
    } else if (axis == 0) {
        if (value > 31000) hold(CTRL_RIGHT, CTRL_LEFT);
        else if (value < -31000) hold(CTRL_LEFT, CTRL_RIGHT);
        else centreHorizontal();
    }
}

static void onHat(int32_t v) {
    if (v & UP_BUTTON) hold(CTRL_UP, CTRL_DOWN);
    else if (v & DOWN_BUTTON) hold(CTRL_DOWN, CTRL_UP);
    if (v & LEFT_BUTTON) hold(CTRL_LEFT, CTRL_RIGHT);
    else if (v & RIGHT_BUTTON) hold(CTRL_RIGHT, CTRL_LEFT);
    else if (v == 0) {
        centreVertical();
        centreHorizontal();
    }
}

static void onButtonDown(int32_t b) {
    game.lastJButton = b;
    game.lastKeySym = 0;
    if (b == JUMP_BUTTON) game.lastKey |= CTRL_JUMP;
    else if (b == START_BUTTON) game.lastKey |= CTRL_START;
    else if (b == PAUSE_BUTTON) game.lastKey |= CTRL_PAUSE;
    else if (b == SELECT_BUTTON) game.lastKey |= CTRL_SELECT;
}

// A known pad's standard layout: A (south) jumps, Start starts, Back pauses, the d-pad moves;
// its other buttons only count as "a button was pressed".
static int32_t padButtonBit(int32_t b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return CTRL_JUMP;
    case SDL_CONTROLLER_BUTTON_START: return CTRL_START;
    case SDL_CONTROLLER_BUTTON_BACK: return CTRL_PAUSE;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return CTRL_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return CTRL_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return CTRL_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return CTRL_RIGHT;
    default: return 0;
    }
}

static int32_t oppositeOf(int32_t bit) {
    switch (bit) {
    case CTRL_UP: return CTRL_DOWN;
    case CTRL_DOWN: return CTRL_UP;
    case CTRL_LEFT: return CTRL_RIGHT;
    case CTRL_RIGHT: return CTRL_LEFT;
    default: return 0;
    }
}

// raw: the pad's own number for the button, which the pad configuration records, so the
// configuration file keeps meaning raw buttons whichever layer the pad speaks through.
static void onPadButton(int32_t b, int32_t raw, bool down) {
    game.lastKeySym = 0;
    const int32_t bit = padButtonBit(b);
    if (down) {
        game.lastJButton = raw;
        if (bit) hold(bit, oppositeOf(bit));
    } else if (bit) {
        release(bit);
    }
}

// The left stick moves as the raw pad's first two axes do; it never jumps.
static void onPadAxis(int32_t axis, int32_t value) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        if (value < -31000) hold(CTRL_UP, CTRL_DOWN);
        else if (value > 31000) hold(CTRL_DOWN, CTRL_UP);
        else centreVertical();
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        if (value > 31000) hold(CTRL_RIGHT, CTRL_LEFT);
        else if (value < -31000) hold(CTRL_LEFT, CTRL_RIGHT);
        else centreHorizontal();
    }
}

// Nothing held on the pad can be let go any more: every control it may hold is dropped.
static void onPadRemoved() {
    game.lastKey = 0;
    heldButtons.reset();
    game.pauseRequest = 1;
}

// A player back before the game could pause has nothing to come back to.
static void onFocus(int32_t gained) {
    game.windowFocused = gained != 0;
    game.pauseRequest = !gained;
}

static void onButtonUp(int32_t b) {
    game.lastKeySym = 0;
    if (b == JUMP_BUTTON) release(CTRL_JUMP);
    else if (b == START_BUTTON) release(CTRL_START);
    else if (b == PAUSE_BUTTON) release(CTRL_PAUSE);
    else if (b == SELECT_BUTTON) release(CTRL_SELECT);
}

static SDL_JoystickID padInstance() { return joystick ? SDL_JoystickInstanceID(joystick) : -1; }

static void openPad(int32_t index) {
    if (SDL_IsGameController(index)) {
        gamepad = SDL_GameControllerOpen(index);
        joystick = gamepad ? SDL_GameControllerGetJoystick(gamepad) : nullptr;
    }
    if (!joystick) joystick = SDL_JoystickOpen(index);
}

static int32_t rawButton(SDL_GameControllerButton b) {
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(gamepad, b);
    return bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON ? bind.value.button : -1;
}

// A known pad speaks through its game-controller events; its raw ones would say it twice.
static bool fromGamepad(SDL_JoystickID which) { return gamepad && which == padInstance(); }

// Pads come and go between polls: one plugged in while none is open is taken at once; the one
// in use going away is reported to the game, and another pad still there takes over.
static int32_t padArrivedOrLeft(const SDL_Event& ev, InputEvent& out) {
    if (ev.type == SDL_JOYDEVICEADDED) {
        if (!joystick) openPad(ev.jdevice.which);
        return 0;
    }
    if (ev.jdevice.which != padInstance()) return 0;
    closePad();
    if (SDL_NumJoysticks() > 0) openPad(0);
    out = {IE_PADREMOVED, 0, 0, 0};
    return 1;
}

// SDL's event as the game's; 0 for events the game does not read. The window's own keys
// (full screen, screenshot) are handled here and never reach the game or a recording.
static int32_t translate(const SDL_Event& ev, InputEvent& out) {
    switch (ev.type) {
    case SDL_QUIT: out = {IE_QUIT, 0, 0, 0}; return 1;
    case SDL_KEYDOWN:
        if (!ev.key.repeat && gfxHotkey(ev.key.keysym.scancode, ev.key.keysym.mod)) return 0;
        out = {IE_KEYDOWN, ev.key.keysym.scancode, ev.key.keysym.sym, 0};
        return 1;
    case SDL_KEYUP: out = {IE_KEYUP, ev.key.keysym.scancode, 0, 0}; return 1;
    // The renderer's logical size already maps a press to game-surface pixels, whatever the
    // window size or full-screen mode.
    case SDL_MOUSEBUTTONDOWN: out = {IE_MOUSEDOWN, ev.button.button, ev.button.x, ev.button.y}; return 1;
    case SDL_JOYAXISMOTION:
        if (fromGamepad(ev.jaxis.which)) return 0;
        out = {IE_JOYAXIS, ev.jaxis.axis, ev.jaxis.value, 0};
        return 1;
    case SDL_JOYHATMOTION:
        if (fromGamepad(ev.jhat.which)) return 0;
        out = {IE_JOYHAT, ev.jhat.value, 0, 0};
        return 1;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (fromGamepad(ev.jbutton.which)) return 0;
        out = {ev.type == SDL_JOYBUTTONDOWN ? IE_JOYBUTTONDOWN : IE_JOYBUTTONUP, ev.jbutton.button, 0, 0};
        return 1;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (!fromGamepad(ev.cbutton.which)) return 0;
        out = {ev.type == SDL_CONTROLLERBUTTONDOWN ? IE_PADBUTTONDOWN : IE_PADBUTTONUP, ev.cbutton.button,
               rawButton(SDL_GameControllerButton(ev.cbutton.button)), 0};
        return 1;
    case SDL_CONTROLLERAXISMOTION:
        if (!fromGamepad(ev.caxis.which)) return 0;
        out = {IE_PADAXIS, ev.caxis.axis, ev.caxis.value, 0};
        return 1;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED: return padArrivedOrLeft(ev, out);
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out = {IE_FOCUS, 0, 0, 0};
        else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out = {IE_FOCUS, 1, 0, 0};
        else return 0;
        return 1;
    default: return 0;
    }
}

static int32_t readDevices(InputEvent* events, int32_t capacity) {
    int32_t n = 0;
    SDL_Event ev;
    while (n < capacity && SDL_PollEvent(&ev))
        if (translate(ev, events[n])) ++n;
    return n;
}

void applyInputEvent(const InputEvent& e) {
    switch (e.type) {
    case IE_QUIT:
        game.done = 1;
        game.windowClosed = 1;
        break;
    case IE_KEYDOWN:
        trackKey(e.a, true);
        onKeyDown(e.a, e.b);
        break;
    case IE_KEYUP:
        trackKey(e.a, false);
        onKeyUp(e.a);
        break;
    case IE_MOUSEDOWN:
        game.lastMouse = e.a + 1;
        game.lastmx = e.b;
        game.lastmy = e.c;
        break;
    case IE_JOYAXIS: onAxis(e.a, e.b); break;
    case IE_JOYHAT: onHat(e.a); break;
    case IE_JOYBUTTONDOWN:
        trackButton(e.a, true);
        onButtonDown(e.a);
        break;
    case IE_JOYBUTTONUP:
        trackButton(e.a, false);
        onButtonUp(e.a);
        break;
    case IE_PADBUTTONDOWN:
    case IE_PADBUTTONUP:
        trackButton(e.b, e.type == IE_PADBUTTONDOWN);
        onPadButton(e.a, e.b, e.type == IE_PADBUTTONDOWN);
        break;
    case IE_PADAXIS: onPadAxis(e.a, e.b); break;
    case IE_PADREMOVED: onPadRemoved(); break;
    case IE_FOCUS: onFocus(e.a); break;
    case IE_NEWGAME: game.newGameRequest = e.a; break;
    default: break;
    }
}

void checkInput() {
    game.lastKeyTyped = 0;
    static std::array<InputEvent, MAX_POLL_EVENTS> events;
    int32_t n;
    if (inputTap.replay) {
        // the window stays responsive, but what the player does to it is not the recording's input
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        n = inputTap.replay(events.data(), MAX_POLL_EVENTS);
        if (n < 0) {
            inputExhausted = 1;
            n = 0;
        }
    } else {
        n = readDevices(events.data(), MAX_POLL_EVENTS);
    }
    // a recording that ran out had no poll this frame: the frame does not run, and is not recorded
    if (inputTap.record && !inputExhausted) inputTap.record(events.data(), n);
    for (int32_t i = 0; i < n; ++i) applyInputEvent(events[size_t(i)]);
}

// Each flag follows its bit, except that a held left keeps right from being raised.
void updateControls() {
    const bool upJumps = (game.lastKey & CTRL_UP) && cfgUp2Jump == 1;
    game.space = (game.lastKey & CTRL_START) != 0;
    if (game.lastKey & CTRL_LEFT) game.left = 1;
    else if (game.lastKey & CTRL_RIGHT) game.right = 1;
    if (!(game.lastKey & CTRL_LEFT)) game.left = 0;
    if (!(game.lastKey & CTRL_RIGHT)) game.right = 0;
    game.jump = (game.lastKey & CTRL_JUMP) || upJumps;
    game.up = (game.lastKey & CTRL_UP) != 0;
    game.crawl = (game.lastKey & CTRL_DOWN) != 0;
}

void checkKey() {
    updateControls();
    if (game.done) game.escape = 1;
    game.pauseRequest = 0;  // nothing here can pause
}

int32_t keysHeld() { return heldKeys.any() || heldButtons.any(); }

int32_t keyIsDown(int32_t scancode) { return scancode >= 0 && scancode < INPUT_SCANCODES && heldKeys[size_t(scancode)]; }

void waitKeyUp() {
    game.lastKey = 0;
    game.lastKeySym = 0;
    game.lastKeyScan = 0;
    game.lastJButton = -1;
    game.lastKeyTyped = 0;
}

int32_t isSpace() {
    const int32_t t = game.lastKeyTyped;
    if (t == CTRL_SELECT || t == CTRL_START || t == CTRL_PAUSE) return 1;
    return t == CTRL_JUMP && JUMP_KEY != UP_KEY;
}

void checkMouseLine(int32_t* x, int32_t* y, int32_t, int32_t height, int32_t step, int32_t* line) {
    if (!line) {
        if (x) {
            *x = game.lastmx;
            *y = game.lastmy;
        }
    } else {
        const int32_t top = x ? *y : 0;
        *line = -1;
        if (game.lastmy >= top && game.lastmy < top + height && step > 0) *line = (game.lastmy - top) / step + 1;
    }
    game.lastmx = game.lastmy = -1;
}

void resetDefaultControls() {
    JUMP_BUTTON = DEFAULT_JUMP_BUTTON;
    PAUSE_BUTTON = DEFAULT_PAUSE_BUTTON;
    START_BUTTON = DEFAULT_START_BUTTON;
    SELECT_BUTTON = DEFAULT_SELECT_BUTTON;
    LEFT_BUTTON = DEFAULT_LEFT_BUTTON;
    RIGHT_BUTTON = DEFAULT_RIGHT_BUTTON;
    UP_BUTTON = DEFAULT_UP_BUTTON;
    DOWN_BUTTON = DEFAULT_DOWN_BUTTON;
    JUMP_KEY = DEFAULT_JUMP_KEY;
    PAUSE_KEY = DEFAULT_PAUSE_KEY;
    START_KEY = DEFAULT_START_KEY;
    SELECT_KEY = DEFAULT_SELECT_KEY;
    LEFT_KEY = DEFAULT_LEFT_KEY;
    RIGHT_KEY = DEFAULT_RIGHT_KEY;
    UP_KEY = DEFAULT_UP_KEY;
    DOWN_KEY = DEFAULT_DOWN_KEY;
}

int32_t keySymIsOk(int32_t keycode) {
    if (keycode == SDLK_ESCAPE) return 0;
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return 0;
    if (keycode >= SDLK_F13 && keycode <= SDLK_F15) return 0;
    return 1;
}

int32_t keyID(int32_t value, int32_t current) { return value == -1 ? current : value; }

void openFirstPad() {
    closePad();
    if (SDL_NumJoysticks() > 0) openPad(0);
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_GameControllerEventState(SDL_ENABLE);
}

void closePad() {
    if (gamepad) SDL_GameControllerClose(gamepad);
    else if (joystick) SDL_JoystickClose(joystick);
    gamepad = nullptr;
    joystick = nullptr;
}

void I_SaveInput(InputState* s) {
    s->keys = heldKeys;
    s->buttons = heldButtons;
}

void I_RestoreInput(const InputState* s) {
    heldKeys = s->keys;
    heldButtons = s->buttons;
}
