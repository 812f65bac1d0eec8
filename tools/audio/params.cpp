/*
 * Parses the line-based parameter text. splitLines turns text into numbered word lists without
 * comments, and wordCount, number and integer check a line's values, reporting through fail as
 * "file:line: message" exceptions. voiceSetting applies one line to a VoiceDraft and reports
 * whether its key was a voice setting. sweep reads the one-to-three-value form shared by freq,
 * pitch, duty and filter. VoiceDraft::finish then fills in the gate length and the times of sweeps
 * that follow the gate, so it belongs after the voice's last setting.
 */
#include "params.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace au {

std::vector<Line> splitLines(const std::string& text, const std::string& file) {
    std::vector<Line> out;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        // Every raw line is counted, blank or not, so numbers match the source lines in messages.
        n++;
        // a comment starts with a word that starts with '#', so sharps (f#4) stay notes
        for (size_t i = 0; i < raw.size(); i++)
            if (raw[i] == '#' && (i == 0 || std::isspace(uint8_t(raw[i - 1])))) {
                // Everything from the comment to the end of the line is dropped.
                raw.erase(i);
                break;
            }
        std::istringstream words(raw);
        Line line{file, n, {}};
        for (std::string w; words >> w;) line.words.push_back(w);
        // Lines left without words are skipped, so every Line has a words[0], which the helpers
        // below read.
        if (!line.words.empty()) out.push_back(std::move(line));
    }
    return out;
}

std::string readText(const std::string& path) {
    // Read in binary mode so the text comes back byte for byte.
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void fail(const Line& line, const std::string& what) {
    // Messages read like "song.txt:12: what".
    throw std::runtime_error(line.file + ":" + std::to_string(line.number) + ": " + what);
}

void wordCount(const Line& line, size_t lo, size_t hi) {
    // n counts the values after the key, which is words[0].
    const size_t n = line.words.size() - 1;
    if (n >= lo && n <= hi) return;
    std::string want = lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
    // "env 1 2 3" gives "env takes 4 values, not 3"; a single allowed value reads "1 value".
    fail(line, line.words[0] + " takes " + want + " value" + (hi == 1 ? "" : "s") + ", not " + std::to_string(n));
}

double number(const Line& line, size_t word, double lo, double hi) {
    const std::string& w = line.words.at(word);
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // strtod must use up the whole word, so "3x" fails, and isfinite rejects infinities and NaN.
    if (w.empty() || *end || !std::isfinite(v)) fail(line, line.words[0] + ": \"" + w + "\" is not a number");
    // Both bounds are inclusive.
    if (v < lo || v > hi) {
        std::ostringstream s;
        s << line.words[0] << ": " << w << " is outside " << lo << " to " << hi;
        fail(line, s.str());
    }
    return v;
}

int integer(const Line& line, size_t word, int lo, int hi) {
    // The range is checked on the real value first, so "2.5" inside the range then fails as not
    // whole.
    const double v = number(line, word, lo, hi);
    if (v != std::floor(v)) fail(line, line.words[0] + ": \"" + line.words[word] + "\" is not a whole number");
    return int(v);
}

namespace {

// "key A [B [T]]": a fixed value, or a sweep to B in T seconds (or over the gate).
Sweep sweep(const Line& line, double lo, double hi, bool exponential, bool& followsGate) {
    wordCount(line, 1, 3);
    Sweep s;
    s.exponential = exponential;
    // One value gives a fixed setting, with from and to equal.
    s.from = s.to = number(line, 1, lo, hi);
    followsGate = false;
    // Two values leave the time to the gate, marked through followsGate for VoiceDraft::finish;
    // three give it in seconds, 0.0001 to 60. "freq 800 200" slides from 800 Hz to 200 Hz over the
    // gate.
    if (line.words.size() >= 3) {
        s.to = number(line, 2, lo, hi);
        if (line.words.size() == 4) s.time = number(line, 3, 0.0001, 60);
        else followsGate = true;
    }
    return s;
}

}  // namespace

// Runs once the voice's lines are read, since length, attack and decay may come after the sweep
// lines that need them. With "env 0.01 0.2 0 0.1" and no length, the gate is 0.21 s and "freq 800
// 200" slides over 0.21 s.
void VoiceDraft::finish() {
    if (!hasLength) v.length = v.attack + v.decay;
    if (freqFollowsGate) v.freq.time = v.length;
    if (dutyFollowsGate) v.duty.time = v.length;
    if (cutoffFollowsGate) v.cutoff.time = v.length;
    if (pitchFollowsGate) pitch.time = v.length;
}

bool voiceSetting(const Line& line, VoiceDraft& d) {
    const std::string& key = line.words[0];
    Voice& v = d.v;
    if (key == "wave") {
        wordCount(line, 1, 1);
        const std::string& w = line.words[1];
        if (w == "pulse") v.wave = Wave::Pulse;
        else if (w == "triangle") v.wave = Wave::Triangle;
        else if (w == "saw") v.wave = Wave::Saw;
        else if (w == "sine") v.wave = Wave::Sine;
        else if (w == "noise") v.wave = Wave::Noise;
        else fail(line, "unknown wave \"" + w + "\" (pulse, triangle, saw, sine or noise)");
    } else if (key == "freq") {
        // Hz from 1 to 100000. Frequency and cutoff sweep exponentially; pitch and duty sweep
        // linearly.
        v.freq = sweep(line, 1, 100000, true, d.freqFollowsGate);
        d.hasFreq = true;
    } else if (key == "pitch") {
        // Kept in the draft rather than the Voice, since it is relative to a played note.
        d.pitch = sweep(line, -96, 96, false, d.pitchFollowsGate);
        d.hasPitch = true;
    } else if (key == "duty") {
        v.duty = sweep(line, 0.01, 0.99, false, d.dutyFollowsGate);
    } else if (key == "start") {
        wordCount(line, 1, 1);
        v.start = number(line, 1, 0, 10);
    } else if (key == "length") {
        wordCount(line, 1, 1);
        v.length = number(line, 1, 0, 60);
        d.hasLength = true;
    } else if (key == "env") {
        wordCount(line, 4, 4);
        v.attack = number(line, 1, 0, 10);
        v.decay = number(line, 2, 0, 10);
        v.sustain = number(line, 3, 0, 1);
        v.release = number(line, 4, 0, 10);
    } else if (key == "attack" || key == "decay" || key == "release") {
        wordCount(line, 1, 1);
        (key == "attack" ? v.attack : key == "decay" ? v.decay : v.release) = number(line, 1, 0, 10);
    } else if (key == "sustain") {
        wordCount(line, 1, 1);
        v.sustain = number(line, 1, 0, 1);
    } else if (key == "volume") {
        wordCount(line, 1, 1);
        v.volume = number(line, 1, 0, 4);
    } else if (key == "vibrato" || key == "tremolo") {
        wordCount(line, 2, 2);
        const bool vib = key == "vibrato";
        (vib ? v.vibratoDepth : v.tremoloDepth) = number(line, 1, 0, vib ? 24 : 1);
        (vib ? v.vibratoRate : v.tremoloRate) = number(line, 2, 0, 200);
    } else if (key == "arp") {
        // The step length, then 1 to 15 semitone offsets.
        wordCount(line, 2, 16);
        v.arpStep = number(line, 1, 0.001, 10);
        // A later arp line replaces the earlier list instead of adding to it.
        v.arp.clear();
        for (size_t i = 2; i < line.words.size(); i++) v.arp.push_back(number(line, i, -48, 48));
    } else if (key == "filter") {
        wordCount(line, 2, 4);
        const std::string& k = line.words[1];
        if (k == "low") v.filter = FilterKind::Low;
        else if (k == "high") v.filter = FilterKind::High;
        else if (k == "band") v.filter = FilterKind::Band;
        else fail(line, "unknown filter \"" + k + "\" (low, high or band)");
        // Rebuilds the line as "filter F [F2 [T]]" so sweep reads the cutoff from word 1, while
        // messages keep the original file and line number.
        Line rest{line.file, line.number, {"filter"}};
        rest.words.insert(rest.words.end(), line.words.begin() + 2, line.words.end());
        v.cutoff = sweep(rest, 10, 40000, true, d.cutoffFollowsGate);
    } else if (key == "resonance") {
        wordCount(line, 1, 1);
        v.resonance = number(line, 1, 0.1, 30);
    } else if (key == "repeat") {
        wordCount(line, 2, 2);
        // The count must be a whole number, 1 to 64; the spacing is in seconds.
        v.repeat = integer(line, 1, 1, 64);
        v.every = number(line, 2, 0.001, 10);
    } else if (key == "seed") {
        wordCount(line, 1, 1);
        // A whole number from 0 to 2^30, stored unsigned.
        v.seed = uint32_t(integer(line, 1, 0, 1 << 30));
    } else {
        // Not a voice key: the caller decides what the line means.
        return false;
    }
    return true;
}

}  // namespace au
