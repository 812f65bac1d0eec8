// Playing modules back through the game's own music player: its mixer settings, its loops and
// its fill routine, called buffer by buffer as the mixer calls it, so what is measured here is
// what the game plays, seams included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace au {

struct Playback {
    int rate = 44100;
    int channels = 2;
    int volume = 128;        // the music volume on the mixer's scale, 0..128 (the game's default is 102)
    int plays = 1;           // the game's loop count: each play after the first goes on from the loop
    double maxSeconds = 600; // stops a module that would never end
    int bufferFrames = 1024; // as the game opens the device
};

struct Rendered {
    bool loaded = false;
    std::vector<int16_t> samples;  // interleaved
    std::vector<size_t> ends;      // frame index at which each play ended: the end of the buffer in
                                   // which the player went back to the loop, and the last sample
    bool ended = false;            // the last play reached the module's end
};

Rendered renderModule(const std::vector<uint8_t>& mod, const Playback& how);

}  // namespace au
