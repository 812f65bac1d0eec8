// A recording: read as -replay reads it, then every frame's controls taken as a replay takes
// them, with the play controls and the pause rule after each.
#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    if (!G_DemoParse(data, size).empty()) return 0;
    resetDefaultControls();
    game.lastKey = game.lastKeyTyped = 0;
    game.paused = game.done = game.escape = 0;
    for (Controls c; G_DemoReplayControls(&c);) {
        takeControls(c);
        checkKey(1, 1);
    }
    waitKeyUp();
    return 0;
}
