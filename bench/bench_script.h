// Scripts of inputs for the benchmarks that run the real program: written through the game's
// own writer, so they are recordings the game takes as they are.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_state.h"

// Seed 1, straight into the level given (1 unless said), frames long; eventAt(f) gives frame f's key event (type 0 for
// none). The script's path, or "" when it could not be written.
template <class EventAt>
std::string writeBenchScript(const char* name, int frames, EventAt eventAt, int32_t level = 1) {
    const RunOptions keep = options;
    options.fixedSeed = 1;
    options.startLevel = level;
    options.quitAfterFrames = frames;
    resetDefaultControls();
    InputDevices devices;
    std::vector<Controls> script;
    for (int f = 0; f < frames; ++f) {
        InputEvent e = eventAt(f);
        script.push_back(I_ControlsOf(devices, &e, e.type ? 1 : 0));
    }
    const std::string path = "/tmp/glutto-bench-" + std::to_string(getpid()) + "-" + name + ".rec";
    const int32_t written = G_WriteScript(path.c_str(), script);
    options = keep;
    return written ? path : "";
}
