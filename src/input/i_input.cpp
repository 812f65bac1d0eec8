// The devices: keyboard, first pad and mouse, polled once a frame and made into the frame's
// controls through the bindings.
#include "input/i_input.h"

#include <SDL.h>

#include <array>
#include <bitset>

#include "video/v_video.h"

namespace {

static_assert(SDL_NUM_SCANCODES == INPUT_SCANCODES);

InputDevices player;    // the player's own devices
// Keys whose press the window took (full screen, screenshot): their repeats and their release
// are the window's too, so Alt+Return never ends as a start released.
std::bitset<INPUT_SCANCODES> windowKeys;
InputDevices* devices;  // those of the poll being read, and the controls it makes
Controls made;

// The lock keys stay down as long as their lock is on, so they never count.
void trackKey(int32_t scancode, bool down) {
    if (scancode == SDL_SCANCODE_CAPSLOCK || scancode == SDL_SCANCODE_SCROLLLOCK || scancode == SDL_SCANCODE_NUMLOCKCLEAR)
        return;
    if (scancode >= 0 && scancode < SDL_NUM_SCANCODES) devices->keys[size_t(scancode)] = down;
}

void trackButton(int32_t button, bool down) {
    if (button >= 0 && button < int32_t(devices->buttons.size())) devices->buttons[size_t(button)] = down;
}

// Up and down exclude each other, and so do left and right.
void hold(int32_t bit, int32_t opposite) {
    devices->held = (devices->held | bit) & ~opposite;
    made.pressed |= bit;
}

void release(int32_t bit) {
    devices->held &= ~bit;
    made.released = bit;
}

// A key press after a pad button's, or a button's after a key's, is the latest of the two.
void keyEvent() {
    made.events |= CE_KEY;
    made.button = -1;
}

void buttonEvent() {
    made.events |= CE_BUTTON;
    made.key = made.keyScan = 0;
}

void onKeyDown(int32_t scancode, int32_t keycode) {
    keyEvent();
    if (scancode == UP_KEY) hold(CTRL_UP, CTRL_DOWN);
    else if (scancode == DOWN_KEY) hold(CTRL_DOWN, CTRL_UP);
    else if (scancode == RIGHT_KEY) hold(CTRL_RIGHT, CTRL_LEFT);
    else if (scancode == LEFT_KEY) hold(CTRL_LEFT, CTRL_RIGHT);
    made.key = keycode;
    made.keyScan = scancode;
    if (scancode == JUMP_KEY) hold(CTRL_JUMP, 0);
    else if (scancode == PAUSE_KEY) hold(CTRL_PAUSE, 0);
    else if (scancode == START_KEY) hold(CTRL_START, 0);
    else if (scancode == SELECT_KEY) hold(CTRL_SELECT, 0);
    else if (scancode == SDL_SCANCODE_ESCAPE) made.events |= CE_ESCAPE;
}

void onKeyUp(int32_t scancode) {
    keyEvent();
    if (scancode == UP_KEY) release(CTRL_UP);
    else if (scancode == DOWN_KEY) release(CTRL_DOWN);
    else if (scancode == RIGHT_KEY) release(CTRL_RIGHT);
    else if (scancode == LEFT_KEY) release(CTRL_LEFT);
    if (scancode == JUMP_KEY) release(CTRL_JUMP);
    else if (scancode == PAUSE_KEY) release(CTRL_PAUSE);
    else if (scancode == START_KEY) release(CTRL_START);
    else if (scancode == SELECT_KEY) release(CTRL_SELECT);
}

void centreVertical() {
    if (devices->held & CTRL_DOWN) release(CTRL_DOWN);
    else if (devices->held & CTRL_UP) release(CTRL_UP);
}

void centreHorizontal() {
    if (devices->held & CTRL_RIGHT) release(CTRL_RIGHT);
    else if (devices->held & CTRL_LEFT) release(CTRL_LEFT);
}

// The thresholds are strict: a stick resting at exactly +-31000 counts as centred.
void onAxis(int32_t axis, int32_t value) {
    if (axis == 1) {
        if (value < -31000) {
            hold(CTRL_UP, CTRL_DOWN);
            if (JUMP_BUTTON == -1) hold(CTRL_JUMP, 0);
        } else if (value > 31000) {
            hold(CTRL_DOWN, CTRL_UP);
        } else {
            centreVertical();
            if (JUMP_BUTTON == -1 && (devices->held & CTRL_JUMP)) release(CTRL_JUMP);
        }
    } else if (axis == 0) {
        if (value > 31000) hold(CTRL_RIGHT, CTRL_LEFT);
        else if (value < -31000) hold(CTRL_LEFT, CTRL_RIGHT);
        else centreHorizontal();
    }
}

void onHat(int32_t v) {
    if (v & UP_BUTTON) hold(CTRL_UP, CTRL_DOWN);
    else if (v & DOWN_BUTTON) hold(CTRL_DOWN, CTRL_UP);
    if (v & LEFT_BUTTON) hold(CTRL_LEFT, CTRL_RIGHT);
    else if (v & RIGHT_BUTTON) hold(CTRL_RIGHT, CTRL_LEFT);
    else if (v == 0) {
        centreVertical();
        centreHorizontal();
    }
}

void onButtonDown(int32_t b) {
    buttonEvent();
    made.button = b;
    if (b == JUMP_BUTTON) hold(CTRL_JUMP, 0);
    else if (b == START_BUTTON) hold(CTRL_START, 0);
    else if (b == PAUSE_BUTTON) hold(CTRL_PAUSE, 0);
    else if (b == SELECT_BUTTON) hold(CTRL_SELECT, 0);
}

void onButtonUp(int32_t b) {
    buttonEvent();
    if (b == JUMP_BUTTON) release(CTRL_JUMP);
    else if (b == START_BUTTON) release(CTRL_START);
    else if (b == PAUSE_BUTTON) release(CTRL_PAUSE);
    else if (b == SELECT_BUTTON) release(CTRL_SELECT);
}

// A known pad's standard layout: A (south) jumps, Start starts, Back pauses, the d-pad moves;
// its other buttons only count as "a button was pressed".
int32_t padButtonBit(int32_t b) {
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

int32_t oppositeOf(int32_t bit) {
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
void onPadButton(int32_t b, int32_t raw, bool down) {
    buttonEvent();
    const int32_t bit = padButtonBit(b);
    if (down) {
        made.button = raw;
        if (bit) hold(bit, oppositeOf(bit));
    } else if (bit) {
        release(bit);
    }
}

// The left stick moves as the raw pad's first two axes do; it never jumps.
void onPadAxis(int32_t axis, int32_t value) {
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

void askPause(bool ask) {
    made.events &= ~(CE_PAUSE_ASK | CE_PAUSE_DROP);
    made.events |= ask ? CE_PAUSE_ASK : CE_PAUSE_DROP;
}

// Nothing held on the pad can be let go any more: every control it may hold is dropped.
void onPadRemoved() {
    devices->held = 0;
    devices->buttons.reset();
    askPause(true);
}

// A player back before the game could pause has nothing to come back to.
void onFocus(int32_t gained) {
    made.events &= ~(CE_FOCUS_LOST | CE_FOCUS_GAINED);
    made.events |= gained ? CE_FOCUS_GAINED : CE_FOCUS_LOST;
    askPause(!gained);
}

void applyEvent(const InputEvent& e) {
    switch (e.type) {
    case IE_QUIT: made.events |= CE_QUIT; break;
    case IE_KEYDOWN:
        trackKey(e.a, true);
        onKeyDown(e.a, e.b);
        break;
    case IE_KEYUP:
        trackKey(e.a, false);
        onKeyUp(e.a);
        break;
    case IE_MOUSEDOWN:
        made.mouse = e.a + 1;
        made.mouseX = e.b;
        made.mouseY = e.c;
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
    case IE_NEWGAME: made.newGame = e.a; break;
    default: break;
    }
}

}  // namespace

Controls I_ControlsOf(InputDevices& d, const InputEvent* events, int32_t count) {
    devices = &d;
    made = NO_CONTROLS;
    for (int32_t i = 0; i < count; ++i) applyEvent(events[i]);
    made.held = devices->held;
    if (devices->keys.any() || devices->buttons.any()) made.events |= CE_HELD;
    return made;
}

void I_ReleaseDevices() {
    player = InputDevices{};
    windowKeys.reset();
}

namespace {

SDL_JoystickID padInstance() { return joystick ? SDL_JoystickInstanceID(joystick) : -1; }

void openPad(int32_t index) {
    if (SDL_IsGameController(index)) {
        gamepad = SDL_GameControllerOpen(index);
        joystick = gamepad ? SDL_GameControllerGetJoystick(gamepad) : nullptr;
    }
    if (!joystick) joystick = SDL_JoystickOpen(index);
}

int32_t rawButton(SDL_GameControllerButton b) {
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(gamepad, b);
    return bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON ? bind.value.button : -1;
}

// A known pad speaks through its game-controller events; its raw ones would say it twice.
bool fromGamepad(SDL_JoystickID which) { return gamepad && which == padInstance(); }

// Pads come and go between polls: one plugged in while none is open is taken at once; the one
// in use going away is reported to the game, and another pad still there takes over.
int32_t padArrivedOrLeft(const SDL_Event& ev, InputEvent& out) {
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
int32_t translate(const SDL_Event& ev, InputEvent& out) {
    switch (ev.type) {
    case SDL_QUIT: out = {IE_QUIT, 0, 0, 0}; return 1;
    case SDL_KEYDOWN: {
        const size_t sc = size_t(ev.key.keysym.scancode) % INPUT_SCANCODES;
        if (ev.key.repeat && windowKeys[sc]) return 0;
        if (!ev.key.repeat) windowKeys[sc] = gfxHotkey(ev.key.keysym.scancode, ev.key.keysym.mod) != 0;
        if (windowKeys[sc]) return 0;
        out = {IE_KEYDOWN, ev.key.keysym.scancode, ev.key.keysym.sym, 0};
        return 1;
    }
    case SDL_KEYUP: {
        const size_t sc = size_t(ev.key.keysym.scancode) % INPUT_SCANCODES;
        if (windowKeys[sc]) {
            windowKeys[sc] = false;
            return 0;
        }
        out = {IE_KEYUP, ev.key.keysym.scancode, 0, 0};
        return 1;
    }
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

int32_t readDevices(InputEvent* events, int32_t capacity) {
    int32_t n = 0;
    SDL_Event ev;
    while (n < capacity && SDL_PollEvent(&ev))
        if (translate(ev, events[n])) ++n;
    return n;
}

}  // namespace

void checkInput() {
    Controls c;
    if (inputTap.replay) {
        // the window stays responsive, but what the player does to it is not the recording's input
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // a recording that ran out has no frame left: the frame does not run, and is not recorded
        if (!inputTap.replay(&c)) {
            inputExhausted = 1;
            return;
        }
    } else {
        std::array<InputEvent, MAX_POLL_EVENTS> events;
        c = I_ControlsOf(player, events.data(), readDevices(events.data(), MAX_POLL_EVENTS));
    }
    if (inputTap.record) inputTap.record(c);
    takeControls(c);
}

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

void resetDefaultControls() {
    for (int32_t i = 0; i < BINDS; ++i) {
        keyBinding[size_t(i)] = BINDINGS[size_t(i)].defaultKey;
        padBinding[size_t(i)] = BINDINGS[size_t(i)].defaultButton;
    }
}

int32_t keySymIsOk(int32_t keycode) {
    if (keycode == SDLK_ESCAPE) return 0;
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return 0;
    if (keycode >= SDLK_F13 && keycode <= SDLK_F15) return 0;
    return 1;
}

int32_t keyID(int32_t value, int32_t current) { return value == -1 ? current : value; }

void applyInputEvents(const InputEvent* events, int32_t count) { takeControls(I_ControlsOf(player, events, count)); }
