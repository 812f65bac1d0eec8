// Input: SDL events turned into the logical controls every screen reads, and the key and pad
// bindings. Input reports what was pressed; what it means is for the game to decide.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>

struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

// Bits of the held-control set `lastKey`; a release reports the same value in `lastKeyTyped`.
enum : int32_t {
    CTRL_UP = 0x80,
    CTRL_DOWN = 0x40,
    CTRL_RIGHT = 0x20,
    CTRL_LEFT = 0x10,
    CTRL_JUMP = 0x08,
    CTRL_PAUSE = 0x04,
    CTRL_START = 0x02,
    CTRL_SELECT = 0x01,
};



// The pad in use, when one is open: a pad SDL knows is opened as a game controller (its standard
// layout), any other as a raw joystick with the configured buttons; `joystick` is set for both.
inline SDL_Joystick* joystick = nullptr;
inline SDL_GameController* gamepad = nullptr;


inline int32_t cfgUp2Jump = 0;   // "USE UP TO JUMP"

// Default bindings: SDL scancodes for keys, button numbers and hat masks for the pad.
inline constexpr int32_t DEFAULT_JUMP_BUTTON = 2;
inline constexpr int32_t DEFAULT_PAUSE_BUTTON = 8;
inline constexpr int32_t DEFAULT_START_BUTTON = 9;
inline constexpr int32_t DEFAULT_SELECT_BUTTON = -1;
inline constexpr int32_t DEFAULT_LEFT_BUTTON = 8;   // SDL_HAT_LEFT
inline constexpr int32_t DEFAULT_RIGHT_BUTTON = 2;  // SDL_HAT_RIGHT
inline constexpr int32_t DEFAULT_UP_BUTTON = 1;     // SDL_HAT_UP
inline constexpr int32_t DEFAULT_DOWN_BUTTON = 4;   // SDL_HAT_DOWN
inline constexpr int32_t DEFAULT_JUMP_KEY = 44;     // space
inline constexpr int32_t DEFAULT_PAUSE_KEY = 43;    // tab
inline constexpr int32_t DEFAULT_START_KEY = 40;    // return
inline constexpr int32_t DEFAULT_SELECT_KEY = 7;    // D
inline constexpr int32_t DEFAULT_LEFT_KEY = 80;
inline constexpr int32_t DEFAULT_RIGHT_KEY = 79;
inline constexpr int32_t DEFAULT_UP_KEY = 82;
inline constexpr int32_t DEFAULT_DOWN_KEY = 81;

inline int32_t JUMP_BUTTON = DEFAULT_JUMP_BUTTON;
inline int32_t PAUSE_BUTTON = DEFAULT_PAUSE_BUTTON;
inline int32_t START_BUTTON = DEFAULT_START_BUTTON;
inline int32_t SELECT_BUTTON = DEFAULT_SELECT_BUTTON;
inline int32_t LEFT_BUTTON = DEFAULT_LEFT_BUTTON;
inline int32_t RIGHT_BUTTON = DEFAULT_RIGHT_BUTTON;
inline int32_t UP_BUTTON = DEFAULT_UP_BUTTON;
inline int32_t DOWN_BUTTON = DEFAULT_DOWN_BUTTON;
inline int32_t JUMP_KEY = DEFAULT_JUMP_KEY;
inline int32_t PAUSE_KEY = DEFAULT_PAUSE_KEY;
inline int32_t START_KEY = DEFAULT_START_KEY;
inline int32_t SELECT_KEY = DEFAULT_SELECT_KEY;
inline int32_t LEFT_KEY = DEFAULT_LEFT_KEY;
inline int32_t RIGHT_KEY = DEFAULT_RIGHT_KEY;
inline int32_t UP_KEY = DEFAULT_UP_KEY;
inline int32_t DOWN_KEY = DEFAULT_DOWN_KEY;

// One input event as the game sees it, whether it came from a device or from a recording.
enum : int32_t {
    IE_QUIT = 1,
    IE_KEYDOWN,         // a scancode, b keycode
    IE_KEYUP,           // a scancode
    IE_MOUSEDOWN,       // a button, b x, c y (game-surface pixels)
    IE_JOYAXIS,         // a axis, b value
    IE_JOYHAT,          // a value
    IE_JOYBUTTONDOWN,   // a button
    IE_JOYBUTTONUP,     // a button
    IE_PADBUTTONDOWN,   // a button of a known pad in SDL's game-controller numbering, b the pad's raw
                        // number for it (-1: none)
    IE_PADBUTTONUP,     // a button, b its raw number
    IE_PADAXIS,         // a axis (game-controller numbering), b value
    IE_PADREMOVED,      // the pad in use was unplugged
    IE_FOCUS,           // a: 1 the window gained the focus, 0 it lost it
    IE_NEWGAME,         // a: the level a new game starts at
    IE_LAST = IE_NEWGAME,
};
struct InputEvent {
    int32_t type, a, b, c;
};
constexpr int32_t MAX_POLL_EVENTS = 256;  // more wait for the next poll

// Every poll hands its events to `record` when it is set; with `replay` set, polls take their
// events from it instead of the devices (it returns the count, -1 when the recording ran out).
struct InputTap {
    void (*record)(const InputEvent* events, int32_t count);
    int32_t (*replay)(InputEvent* events, int32_t capacity);
};
inline InputTap inputTap{};
inline int32_t inputExhausted = 0;  // a replay has no polls left
// 1 while any key (the lock keys aside) or pad button is held, as the events of the polls so far
// tell it: waits for a release read this, so a replay waits exactly as long as its run did.
int32_t keysHeld();
// 1 while that key is down, as the events so far tell it.
int32_t keyIsDown(int32_t scancode);

// One poll of the devices (or of a recording). Only the frame loop polls, once a frame.
void checkInput();
void applyInputEvent(const InputEvent& e);
// The per-frame flags from the held controls (each follows its bit; up jumps with cfgUp2Jump).
void updateControls();
// The flags after the frame loop's poll, where play cannot pause: a quit request becomes escape.
void checkKey();
// Clears the last-event state once nothing is held any more; callers wait while keysHeld is 1.
void waitKeyUp();
int32_t isSpace();
void checkMouseLine(int32_t* x, int32_t* y, int32_t width, int32_t height, int32_t step, int32_t* line);
void resetDefaultControls();

// Everything input keeps between polls, for tools that save a moment of play and come back
// to it: the held controls and keys, the latest events, the per-frame flags.
constexpr int32_t INPUT_SCANCODES = 512;
struct InputState {
    std::bitset<INPUT_SCANCODES> keys;
    std::bitset<64> buttons;
};
void I_SaveInput(InputState* s);
void I_RestoreInput(const InputState* s);
int32_t keySymIsOk(int32_t keycode);
int32_t keyID(int32_t value, int32_t current);
// Opens the first pad there is (closing any open one); a pad plugged in later is opened by
// the poll that sees it arrive, when none is open.
void openFirstPad();
void closePad();
