// Input: the keyboard, the pad and the mouse become one Controls record a frame, made through
// the bindings; and what the game keeps of those records from frame to frame (the held set, the
// latest release, key and click, the per-frame flags). Input reports what was pressed; what it
// means is for the game to decide.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>

#include "misc/m_state.h"

struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

// The pad in use, when one is open: a pad SDL knows is opened as a game controller (its standard
// layout), any other as a raw joystick with the configured buttons; `joystick` is set for both.
inline SDL_Joystick* joystick = nullptr;
inline SDL_GameController* gamepad = nullptr;

inline int32_t cfgUp2Jump = 0;  // "USE UP TO JUMP": holding up jumps too

// --- the bindings: SDL scancodes for keys; button numbers for the pad's buttons and hat masks
// for its directions; -1 binds nothing. One row a control, in the order of the configuration
// file, whose lines are named "k_" and "j_" with the row's name.
enum : int32_t { BIND_JUMP, BIND_PAUSE, BIND_START, BIND_UP, BIND_DOWN, BIND_LEFT, BIND_RIGHT, BIND_SELECT, BINDS };
struct BindingDef {
    int32_t control;  // the CTRL_ bit it holds
    const char* name;
    int32_t defaultKey;
    int32_t defaultButton;
    // The file: a key line and a pad line are written, and read back. Pause keeps its
    // defaults (its pad line is written, never read); select has no line at all.
    bool keyLine;
    bool padLine;
    bool readBack;
};
inline constexpr std::array<BindingDef, BINDS> BINDINGS = {{
    {CTRL_JUMP, "jump", 44, 2, true, true, true},        // space, button 2
    {CTRL_PAUSE, "pause", 43, 8, false, true, false},    // tab, button 8
    {CTRL_START, "start", 40, 9, true, true, true},      // return, button 9
    {CTRL_UP, "up", 82, 1, true, true, true},            // SDL_HAT_UP
    {CTRL_DOWN, "down", 81, 4, true, true, true},        // SDL_HAT_DOWN
    {CTRL_LEFT, "left", 80, 8, true, true, true},        // SDL_HAT_LEFT
    {CTRL_RIGHT, "right", 79, 2, true, true, true},      // SDL_HAT_RIGHT
    {CTRL_SELECT, "select", 7, -1, false, false, false}, // D, no button
}};
inline std::array<int32_t, BINDS> keyBinding = [] {
    std::array<int32_t, BINDS> b{};
    for (int32_t i = 0; i < BINDS; ++i) b[size_t(i)] = BINDINGS[size_t(i)].defaultKey;
    return b;
}();
inline std::array<int32_t, BINDS> padBinding = [] {
    std::array<int32_t, BINDS> b{};
    for (int32_t i = 0; i < BINDS; ++i) b[size_t(i)] = BINDINGS[size_t(i)].defaultButton;
    return b;
}();
// Each binding by its own name too.
inline int32_t& JUMP_KEY = keyBinding[BIND_JUMP];
inline int32_t& PAUSE_KEY = keyBinding[BIND_PAUSE];
inline int32_t& START_KEY = keyBinding[BIND_START];
inline int32_t& SELECT_KEY = keyBinding[BIND_SELECT];
inline int32_t& LEFT_KEY = keyBinding[BIND_LEFT];
inline int32_t& RIGHT_KEY = keyBinding[BIND_RIGHT];
inline int32_t& UP_KEY = keyBinding[BIND_UP];
inline int32_t& DOWN_KEY = keyBinding[BIND_DOWN];
inline int32_t& JUMP_BUTTON = padBinding[BIND_JUMP];
inline int32_t& PAUSE_BUTTON = padBinding[BIND_PAUSE];
inline int32_t& START_BUTTON = padBinding[BIND_START];
inline int32_t& SELECT_BUTTON = padBinding[BIND_SELECT];
inline int32_t& LEFT_BUTTON = padBinding[BIND_LEFT];
inline int32_t& RIGHT_BUTTON = padBinding[BIND_RIGHT];
inline int32_t& UP_BUTTON = padBinding[BIND_UP];
inline int32_t& DOWN_BUTTON = padBinding[BIND_DOWN];
inline constexpr int32_t DEFAULT_JUMP_KEY = BINDINGS[BIND_JUMP].defaultKey;
inline constexpr int32_t DEFAULT_PAUSE_KEY = BINDINGS[BIND_PAUSE].defaultKey;
inline constexpr int32_t DEFAULT_START_KEY = BINDINGS[BIND_START].defaultKey;
inline constexpr int32_t DEFAULT_SELECT_KEY = BINDINGS[BIND_SELECT].defaultKey;
inline constexpr int32_t DEFAULT_LEFT_KEY = BINDINGS[BIND_LEFT].defaultKey;
inline constexpr int32_t DEFAULT_RIGHT_KEY = BINDINGS[BIND_RIGHT].defaultKey;
inline constexpr int32_t DEFAULT_UP_KEY = BINDINGS[BIND_UP].defaultKey;
inline constexpr int32_t DEFAULT_DOWN_KEY = BINDINGS[BIND_DOWN].defaultKey;
inline constexpr int32_t DEFAULT_JUMP_BUTTON = BINDINGS[BIND_JUMP].defaultButton;
inline constexpr int32_t DEFAULT_PAUSE_BUTTON = BINDINGS[BIND_PAUSE].defaultButton;
inline constexpr int32_t DEFAULT_START_BUTTON = BINDINGS[BIND_START].defaultButton;
inline constexpr int32_t DEFAULT_SELECT_BUTTON = BINDINGS[BIND_SELECT].defaultButton;
inline constexpr int32_t DEFAULT_LEFT_BUTTON = BINDINGS[BIND_LEFT].defaultButton;
inline constexpr int32_t DEFAULT_RIGHT_BUTTON = BINDINGS[BIND_RIGHT].defaultButton;
inline constexpr int32_t DEFAULT_UP_BUTTON = BINDINGS[BIND_UP].defaultButton;
inline constexpr int32_t DEFAULT_DOWN_BUTTON = BINDINGS[BIND_DOWN].defaultButton;
void resetDefaultControls();
int32_t keySymIsOk(int32_t keycode);
int32_t keyID(int32_t value, int32_t current);

// --- the devices
// One device event as the input layer sees it (tools and tests make them too).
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

// What a set of devices holds, from their events: the controls as the events set them (whatever
// the game made of them since), and the keys and buttons down. The player's devices have one;
// a tool that plays with devices of its own keeps its own.
constexpr int32_t INPUT_SCANCODES = 512;
struct InputDevices {
    int32_t held = 0;
    std::bitset<INPUT_SCANCODES> keys;
    std::bitset<64> buttons;
};
// One poll's events made into the frame's controls, through the bindings and what the devices
// held before (which the events update).
Controls I_ControlsOf(InputDevices& devices, const InputEvent* events, int32_t count);
// The player's devices hold nothing, as at start-up.
void I_ReleaseDevices();

// Every frame's controls go to `record` when it is set; with `replay` set, a frame's controls
// come from it instead of the devices (0 when the recording ran out).
struct InputTap {
    void (*record)(const Controls& controls);
    int32_t (*replay)(Controls* controls);
};
inline InputTap inputTap{};
inline int32_t inputExhausted = 0;  // a replay has no frames left

// One poll of the devices (or of a recording) into game.controls, taken into the game's
// controls at once. Only the frame loop polls, once a frame.
void checkInput();

// --- what the game keeps of the controls (these read and write the game state only)
// A frame's controls as the game keeps them: the held set, the release, the latest key, button
// and click, the quit request and what may pause.
void takeControls(const Controls& c);
// The events of one poll as a frame would take them (tests and tools without devices).
void applyInputEvents(const InputEvent* events, int32_t count);
// 1 while any key (the lock keys aside) or pad button is held, as the latest poll tells it:
// waits for a release read this, so a replay waits exactly as long as its run did.
int32_t keysHeld();
// The per-frame flags from the held controls (each follows its bit; up jumps with cfgUp2Jump).
void updateControls();
// The flags after the frame loop's poll, where play cannot pause: a quit request becomes escape.
void checkKey();
// Clears the last-event state once nothing is held any more; callers wait while keysHeld is 1.
void waitKeyUp();
// Jump and up come from one key: a release of it means up, never a confirmation.
int32_t jumpIsUp();
int32_t isSpace();
void checkMouseLine(int32_t* x, int32_t* y, int32_t width, int32_t height, int32_t step, int32_t* line);

// Opens the first pad there is (closing any open one); a pad plugged in later is opened by
// the poll that sees it arrive, when none is open.
void openFirstPad();
void closePad();
