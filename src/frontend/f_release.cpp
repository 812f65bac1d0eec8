// A press the menu has acted on must not act again: frames go by without menu input until
// nothing is held, then the press and its release are forgotten.
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_state.h"

void menuWaitRelease(int32_t kind) {
    if (keysHeld()) {
        game.menuReleaseWait = kind;
        return;
    }
    waitKeyUp();
    game.menuReleaseWait = RELEASE_NONE;
}

int32_t menuReleasePending() {
    if (!game.menuReleaseWait) return 0;
    // after Escape, a held Escape key's repeats are the same press, not a new request to leave
    if (game.menuReleaseWait == RELEASE_ESCAPE) game.escape = game.done = 0;
    if (!keysHeld()) {
        waitKeyUp();  // the release reported by this poll goes with the press
        game.menuReleaseWait = RELEASE_NONE;
    }
    return 1;
}
