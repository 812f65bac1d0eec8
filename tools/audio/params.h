// Readable parameter sets: the text that describes a sound effect or an instrument.
//
// One setting a line, "key value..."; a word starting with '#' starts a comment. "voice"
// starts a voice; the lines after it set that voice:
//   wave pulse|triangle|saw|sine|noise
//   freq F [F2 [T]]        Hz, sliding to F2 in T seconds (T left out: over the whole gate)
//   pitch P [P2 [T]]       instruments: semitones from the note played, sliding likewise
//   duty D [D2 [T]]        pulse width 0..1, sweeping likewise
//   start T                seconds into the sound
//   length T               gate: seconds before the release begins (left out: attack + decay,
//                          for a struck sound that dies away by itself)
//   env A D S R            attack, decay (seconds), sustain level (0..1), release (seconds)
//   attack|decay|sustain|release X
//   volume V               0..1
//   vibrato DEPTH RATE     semitones, Hz
//   tremolo DEPTH RATE     share of the level 0..1, Hz
//   arp STEP N...          seconds per step, then the semitone steps, cycled
//   filter low|high|band F [F2 [T]]    cutoff in Hz, sweeping likewise
//   resonance Q            the filter's Q (0.7 flat, higher rings)
//   repeat N EVERY         the voice sounds N times, EVERY seconds apart
//   seed N                 which noise the voice draws
#pragma once
#include <string>
#include <vector>

#include "synth.h"

namespace au {

struct Line {
    std::string file;
    int number = 0;
    std::vector<std::string> words;
};

// Splits text into lines of words, without comments and blank lines.
std::vector<Line> splitLines(const std::string& text, const std::string& file);
std::string readText(const std::string& path);  // throws when missing

[[noreturn]] void fail(const Line& line, const std::string& what);
double number(const Line& line, size_t word, double lo, double hi);
int integer(const Line& line, size_t word, int lo, int hi);
void wordCount(const Line& line, size_t lo, size_t hi);

// A voice under construction: the sweeps whose time was left out follow the gate.
struct VoiceDraft {
    Voice v;
    Sweep pitch;  // semitones from the note, for instruments
    bool hasFreq = false, hasPitch = false, hasLength = false;
    bool freqFollowsGate = false, dutyFollowsGate = false, cutoffFollowsGate = false, pitchFollowsGate = false;
    int line = 0;
    void finish();
};

// Applies one voice setting; false when the key is not a voice setting.
bool voiceSetting(const Line& line, VoiceDraft& d);

}  // namespace au
