// Sound effects: a parameter set (see params.h) in, a WAV file out.
//
// Settings before the first "voice" line belong to the whole effect:
//   loudness DB  the loudest 50 ms of the effect sit at this RMS level in dBFS (default -10)
//   peak DB      ...unless that would lift a sample above this level (default -1)
//   drive D      rounds off the sharpest peaks first (0 none, 1..10 more and more), so a clicky
//                sound can reach its loudness
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

namespace au {

// The game's mixer runs at this rate, so effects need no resampling on the way in.
inline constexpr int kEffectRate = 44100;

struct Effect {
    double loudness = -10.0;
    double peak = -1.0;
    double drive = 0;
    std::vector<Voice> voices;
};

Effect parseEffect(const std::string& text, const std::string& file);  // throws with file:line
std::vector<int16_t> renderEffect(const Effect& e, int rate = kEffectRate);
// 16-bit PCM in a RIFF WAVE file; several channels are interleaved.
// The RMS level of the loudest 50 ms (0..1 of full scale), how loud a short sound seems.
double loudestWindow(const std::vector<float>& s, int rate);

std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int rate, int channels = 1);

}  // namespace au
