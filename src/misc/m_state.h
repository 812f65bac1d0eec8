// The game flow's shared state: which level is on, whether play is paused, the menu or pause
// line chosen, and the cheat words. The flow owns it; the areas below read it here, so none of
// them has to reach up into the flow.
#pragma once
#include <cstdint>

inline int32_t level = 0;  // 0 the menu, 1..34 play, -1 the test level, 35 briefly: the game is won
inline int32_t paused = 0;

// `workflow` means one thing on the menu level and another during play.
enum : int32_t {
    MENU_TITLE = 0,  // "PRESS START", nothing highlighted
    MENU_NEW_GAME = 1,
    MENU_CONTINUE = 2,
    MENU_HISCORES = 3,
    MENU_OPTIONS = 4,
    MENU_EXIT = 5,
    MENU_SHOW_HISCORES = -3,
    MENU_SHOW_OPTIONS = -4,

    PAUSE_NONE = 0,  // the selected line of the pause menu
    PAUSE_START_OVER = 1,
    PAUSE_GO_ON = 2,
    PAUSE_EXIT = 3,
    PAUSE_SKIP_LEVEL = 4,
};
inline int32_t workflow = 0;

inline int32_t skipLevel = 0;  // the pause menu asks to skip the level

// Cheat words, switched on from the menu and read where they take effect.
enum : int32_t {
    CHEAT_NO_LETHAL = 0,     // lethal blocks load as ground
    CHEAT_SIX_LIVES = 1,
    CHEAT_BIG_BELLY = 2,
    CHEAT_FAST = 3,          // walking speed 4
    CHEAT_SKIP_OPTION = 4,   // the pause menu offers "SKIP LEVEL"
    CHEAT_SKIP_REQUEST = 5,  // the frame loop ends the level
    CHEAT_WORDS = 6,
};
struct CheatStruct {
    int32_t word[CHEAT_WORDS];
    uint8_t position;  // directions of the current attempt matched so far
};
inline CheatStruct cheatStruct{};

// A short line shown for a while over whatever is on, on the play screen's status area and on
// the menu's pages: a save that failed says so there. The frame loop counts it down; drawing
// only reads it.
struct Notice {
    int32_t msg;     // the text's number
    int32_t frames;  // frames it has left on screen; 0: none
};
inline Notice notice{};
