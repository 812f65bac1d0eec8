// ProTracker modules: four channels, 31 samples, 64-row patterns, the "M.K." layout.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace au {

// Amiga periods of the three tracker octaves (finetune 0): index 0 is C-1, 35 is B-3.
inline constexpr std::array<int, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
inline constexpr double kPalClock = 3546894.6;  // a sample at period p plays kPalClock / p samples a second
inline constexpr int kRows = 64;
inline constexpr int kChannels = 4;
inline constexpr uint8_t kProTrackerRestart = 0x7F;  // at byte 951, after the song length

enum ModEffect : uint8_t {
    FX_ARPEGGIO = 0x0,
    FX_VIBRATO = 0x4,
    FX_VOLSLIDE = 0xA,
    FX_JUMP = 0xB,  // to the start of an order position
    FX_VOLUME = 0xC,
    FX_BREAK = 0xD,
    FX_EXTENDED = 0xE,  // EDx: note delay, ECx: note cut
    FX_SPEED = 0xF,     // below 32 the speed in ticks a row, from 32 on the tempo
};

struct ModSample {
    std::string name;
    std::vector<int8_t> data;  // even length
    int volume = 64;           // 0..64
    int finetune = 0;          // -8..7 eighths of a semitone
    size_t loopStart = 0, loopLength = 0;  // bytes, even; length 0 = plays once
};

struct ModCell {
    int period = 0;  // 0: no note
    int sample = 0;  // 1..31, 0: none
    int effect = 0;
    int param = 0;
    bool freeForEffect() const { return effect == 0 && param == 0; }
};

struct ModPattern {
    std::array<std::array<ModCell, kChannels>, kRows> rows{};
};

struct Module {
    std::string title;
    std::vector<ModSample> samples;    // at most 31
    std::vector<ModPattern> patterns;  // at most 64
    std::vector<int> order;            // 1..128 positions
};

std::vector<uint8_t> writeMod(const Module& m);  // throws std::runtime_error on a module out of limits

}  // namespace au
