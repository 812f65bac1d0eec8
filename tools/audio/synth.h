// The synthesizer behind the sound effects and the music instruments: the classic oscillators,
// an ADSR envelope, pitch and pulse-width sweeps, vibrato, tremolo, arpeggio and a resonant
// filter. Nothing here reads a clock or an unseeded generator, so the same parameters always
// give the same samples.
#pragma once
#include <cstdint>
#include <vector>

namespace au {

enum class Wave { Pulse, Triangle, Saw, Sine, Noise };
enum class FilterKind { None, Low, High, Band };

// A value moving from `from` to `to` in `time` seconds, then staying there. Pitches and cutoffs
// move exponentially (equal steps of interval per second), widths and levels linearly.
struct Sweep {
    double from = 0, to = 0, time = 0;
    bool exponential = false;
    double at(double t) const;
    static Sweep fixed(double v, bool exponential = false) { return {v, v, 0, exponential}; }
};

struct Voice {
    Wave wave = Wave::Pulse;
    Sweep freq = Sweep::fixed(440, true);  // Hz; for noise, how often a new random value is drawn
    Sweep duty = Sweep::fixed(0.5);        // share of the period a pulse is high
    double start = 0;                      // seconds into the sound
    double length = 0.1;                   // gate: the release begins after this many seconds
    double attack = 0.002, decay = 0, sustain = 1, release = 0.02;
    double volume = 1;
    double vibratoDepth = 0, vibratoRate = 0;  // semitones, Hz
    double tremoloDepth = 0, tremoloRate = 0;  // share of the level, Hz
    std::vector<double> arp;                   // semitone steps, cycled
    double arpStep = 0.05;                     // seconds per arpeggio step
    FilterKind filter = FilterKind::None;
    Sweep cutoff = Sweep::fixed(2000, true);
    double resonance = 0.7;  // the filter's Q
    int repeat = 1;          // the voice sounds this many times...
    double every = 0.1;      // ...this many seconds apart
    uint32_t seed = 1;       // noise: the same seed draws the same noise

    double duration() const { return start + (repeat - 1) * every + length + release; }
};

// The envelope level `t` seconds after the start of a note held for `gate` seconds.
double envelope(const Voice& v, double t);

// Adds the voice into `into` (grown as needed) at `rate` samples per second.
void renderVoice(const Voice& v, double rate, std::vector<float>& into);
std::vector<float> renderVoices(const std::vector<Voice>& voices, double rate);

// The output stage's DC blocker: a gentle high-pass far below any note, so what is left of an
// offset after the centred waves (an envelope on a sweep, a short burst of noise, a drive that
// rounds one side more than the other) does not shift the sound off the centre line. Give it
// kDcSettle seconds of silence after the sound to settle in.
inline constexpr double kDcCutoff = 10.0;  // Hz
inline constexpr double kDcSettle = 0.08;  // seconds: five time constants
void blockDC(std::vector<float>& s, double rate);

double peakOf(const std::vector<float>& s);
double dB(double amplitude);
double fromDB(double dB);

}  // namespace au
