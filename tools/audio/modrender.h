// Playing modules back through libmodplug with the game's mixer settings, to hear (measure)
// what the game will play.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace au {

struct Playback {
    int rate = 44100;
    int channels = 2;
    int volume = 128;        // libmodplug's master volume, as the game's music volume sets it
    int plays = 1;           // rewinding to the start after each end, as the game does
    double maxSeconds = 600; // stops a module that would never end
};

struct Rendered {
    bool loaded = false;
    std::vector<int16_t> samples;  // interleaved
    std::vector<size_t> ends;      // frame index at which each play ended
    bool ended = false;            // the last play reached the module's end
};

Rendered renderModule(const std::vector<uint8_t>& mod, const Playback& how);

}  // namespace au
