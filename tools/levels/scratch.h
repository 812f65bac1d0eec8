// What the level tools share around a search: a scratch folder to play in, and turning the
// inputs a run was played with into a recording the game itself has made and validated.
#pragma once
#include <filesystem>
#include <string>

#include "sim.h"

namespace ls {

std::string readText(const std::filesystem::path& p);

// A fresh folder under /tmp with the checkout's data linked in and no player files, removed
// again when done (unless LEVELTOOL_KEEP is set, for a look at what was played).
struct Scratch {
    std::filesystem::path dir;
    bool made = false;
    Scratch(const char* tool, const std::filesystem::path& top);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// From inside the scratch folder: writes the run's inputs as a script, has the game built beside
// this tool play it into a whole recording, validates that again and copies it to `out`. The
// recording must end with result=finished. False with why; *state gets the validated state line.
bool writeRecording(const GameSim& sim, const std::filesystem::path& out, std::string* state, std::string* why);

}  // namespace ls
