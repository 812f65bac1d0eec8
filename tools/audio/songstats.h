// What is measured on the songs, by sndcheck for the ear's notes and by the tests for the rules:
// levels as they are heard (a 20 Hz high-pass drops what only moves the speaker's cone), the
// loop's seam, and profiles of the notes a module plays, to tell songs apart by numbers.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "score.h"

namespace au {

// 0..1 of full scale over frames [from, to) of interleaved samples: rms after a 20 Hz high-pass,
// peak and mean as the samples are.
struct Level {
    double rms = 0, peak = 0, mean = 0;
};
Level levelOf(const std::vector<int16_t>& s, int channels, int rate, size_t from, size_t to);

// How a loop joins, around frame `at`: the longest near-silence (below -60 dBFS) within half a
// second on either side, the level after against the level before (a second each, dB), and the
// sharpest step between two samples within 50 ms against the sharpest of the whole render (a
// click would stand out above 1).
struct Seam {
    double gapMs = 0, jumpDb = 0, step = 0;
};
Seam seamAt(const std::vector<int16_t>& s, int channels, int rate, size_t at);
// The longest near-silence (below -60 dBFS) within frames [from, to), in milliseconds.
double quietRunMs(const std::vector<int16_t>& s, int channels, int rate, size_t from, size_t to);

// A song's notes as its module plays them once through (the intro, then the loop once).
struct NoteProfile {
    std::array<double, 12> chroma{};           // rows each pitch class sounds; an arpeggio shares its row out
    std::array<double, 4 * 16> onsets{};       // notes struck by channel and sixteenth of the bar
    std::array<double, 3 * 16> drumOnsets{};   // drums struck by low, mid and high, and sixteenth
    std::map<std::string, double> melody;      // the lead's steps between notes, three at a time
    std::set<std::string> drumBars;            // each bar of drums as steps of low, mid and high hits
    int drumSamples = 0, melodicSamples = 0;   // the instruments it plays
};
NoteProfile profileOf(const Song& song);

// The major or minor key whose tonal profile matches the chroma best ("g major").
std::string keyOf(const std::array<double, 12>& chroma);
double correlation(const double* a, const double* b, size_t n);
double cosine(const std::map<std::string, double>& a, const std::map<std::string, double>& b);
double jaccard(const std::set<std::string>& a, const std::set<std::string>& b);

}  // namespace au
