// What the game keeps of the controls from frame to frame: the held set, the release of the
// latest poll, the latest key, pad button and click, the quit request and the per-frame flags.
// Each frame's Controls record is all it reads of the devices, so a replayed record plays the
// same as the devices did.
#include "input/i_input.h"

void takeControls(const Controls& c) {
    game.controls = c;
    game.lastKeyTyped = c.released;
    // a control the game let go of stays let go until it is pressed anew
    game.lastKey = (game.lastKey | c.pressed) & c.held;
    if (c.events & CE_BUTTON) game.lastKeySym = 0;
    if (c.key) {
        game.lastKeySym = c.key;
        game.lastKeyScan = c.keyScan;
    }
    if (c.events & CE_KEY) game.lastJButton = -1;
    if (c.button >= 0) game.lastJButton = c.button;
    if (c.mouse) {
        game.lastMouse = c.mouse;
        game.lastmx = c.mouseX;
        game.lastmy = c.mouseY;
    }
    if (c.events & (CE_QUIT | CE_ESCAPE)) game.done = 1;
    if (c.events & CE_QUIT) game.windowClosed = 1;
    if (c.events & CE_FOCUS_LOST) game.windowFocused = 0;
    if (c.events & CE_FOCUS_GAINED) game.windowFocused = 1;
    if (c.events & CE_PAUSE_ASK) game.pauseRequest = 1;
    if (c.events & CE_PAUSE_DROP) game.pauseRequest = 0;
    if (c.newGame) game.newGameRequest = c.newGame;
}


int32_t keysHeld() { return (game.controls.events & CE_HELD) != 0; }

// Each flag follows its bit, except that a held left keeps right from being raised.
void updateControls() {
    const int32_t held = game.lastKey;
    const bool upJumps = (held & CTRL_UP) && cfgUp2Jump == 1;
    game.space = (held & CTRL_START) != 0;
    if (held & CTRL_LEFT) game.left = 1;
    else if (held & CTRL_RIGHT) game.right = 1;
    if (!(held & CTRL_LEFT)) game.left = 0;
    if (!(held & CTRL_RIGHT)) game.right = 0;
    game.jump = (held & CTRL_JUMP) || upJumps;
    game.up = (held & CTRL_UP) != 0;
    game.crawl = (held & CTRL_DOWN) != 0;
}

void checkKey() {
    updateControls();
    if (game.done) game.escape = 1;
    game.pauseRequest = 0;  // nothing here can pause
}

void waitKeyUp() {
    game.lastKey = 0;
    game.lastKeySym = 0;
    game.lastKeyScan = 0;
    game.lastJButton = -1;
    game.lastKeyTyped = 0;
}

int32_t jumpIsUp() { return JUMP_KEY == UP_KEY; }

int32_t isSpace() {
    const int32_t t = game.lastKeyTyped;
    if (t == CTRL_SELECT || t == CTRL_START || t == CTRL_PAUSE) return 1;
    return t == CTRL_JUMP && !jumpIsUp();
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
