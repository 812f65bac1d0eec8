// Music instruments: parameter sets (params.h) rendered into short module samples.
//
//   instrument NAME
//     cycle N      a pitched instrument with N samples (8..256, a power of two) to a period:
//                  32 sounds the written notes c3..b5 in the tracker's three octaves, every
//                  doubling one octave lower; its voices follow the note and take "pitch"
//     drum         one sound at its own pitch (voices give "freq" in Hz), played at a fixed period
//     mix V        its volume in the song, 0..64 (default 48)
//     loop T       seconds of the held part, rounded up to whole periods (default: the shortest)
//     voice ...    as for effects
//
// A pitched instrument whose envelope holds (sustain above 0) is stored as its attack and decay
// followed by a loop of whole periods, cross-faded so the seam cannot click; all others play once.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "modfile.h"
#include "params.h"

namespace au {

inline constexpr int kDrumPeriod = 113;  // drums play at B-3: the highest rate, the brightest sound

struct Instrument {
    std::string name;
    std::string file;
    int line = 0;
    bool drum = false;
    int cycle = 32;
    int mix = 48;
    double loop = 0;
    std::vector<VoiceDraft> voices;

    int lowestNote() const;  // the written note (c4 = 60) that the tracker's C-1 sounds
};

using Bank = std::map<std::string, Instrument>;

// Reads the instrument block that starts at lines[i]; stops at the first line for which
// `ends` is true and returns its index.
size_t parseInstrument(const std::vector<Line>& lines, size_t i, Instrument& out,
                       const std::function<bool(const Line&)>& ends);
// A file of instrument blocks; an instrument defined twice is an error.
Bank parseBank(const std::string& text, const std::string& file);

ModSample renderInstrument(const Instrument& ins);

}  // namespace au
