// A recording: read as -replay reads it, then every poll applied through the input layer as a
// replay applies it, with the play controls and the pause rule after each.
#include <array>

#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    if (!G_DemoParse(data, size).empty()) return 0;
    resetDefaultControls();
    game.lastKey = game.lastKeyTyped = 0;
    game.paused = game.done = game.escape = 0;
    static std::array<InputEvent, MAX_POLL_EVENTS> events;
    for (int32_t n; (n = G_DemoReplayPoll(events.data(), MAX_POLL_EVENTS)) >= 0;) {
        game.lastKeyTyped = 0;
        for (int32_t i = 0; i < n; ++i) applyInputEvent(events[size_t(i)]);
        checkKey(1, 1);
    }
    waitKeyUp();
    return 0;
}
