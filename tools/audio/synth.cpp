/*
 * Renders Voice descriptions into mono float samples. For each repeat, renderVoice builds a fresh
 * oscillator and filter. Per sample, it applies vibrato and arpeggio to the swept pitch, steps the
 * oscillator, optionally filters, scales by envelope, volume and tremolo, and adds the result into
 * the buffer. blockDC, peakOf and the dB helpers then work on the finished buffer.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace au {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds off the corner of a jump in the waveform, so pulses and saws do not alias into hiss.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Rng {
    uint32_t s;
    // The state is forced non-zero because xorshift started from zero stays at zero.
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) {
        if (!s) s = 1;
    }
    double next() {  // xorshift32, in [-1, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dividing the 32-bit state by 2^31 gives [0, 2); subtracting 1 gives [-1, 1).
        return double(s) / 2147483648.0 - 1.0;
    }
};

// Zero-delay state-variable filter: stays stable while its cutoff sweeps.
struct Svf {
    // Integrator states carried between samples; a fresh Svf starts from rest.
    double ic1 = 0, ic2 = 0;
    double run(FilterKind kind, double in, double cutoff, double q, double rate) {
        // Clamping keeps tan finite below Nyquist, and the q floor caps k at 20.
        const double fc = std::clamp(cutoff, 10.0, rate * 0.45);
        const double g = std::tan(kPi * fc / rate);
        const double k = 1.0 / std::max(q, 0.05);
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = in - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        // Even with None, the state advances and the input passes through unchanged.
        switch (kind) {
            case FilterKind::Low: return v2;
            case FilterKind::High: return in - k * v1 - v2;
            case FilterKind::Band: return v1;
            case FilterKind::None: break;
        }
        return in;
    }
};

struct Osc {
    double phase = 0;
    double held = 0;
    Rng rng;
    explicit Osc(uint32_t seed) : rng(seed) { held = rng.next(); }

    double step(const Voice& v, double freq, double duty, double rate) {
        // dt is capped at 0.5 so that the two blep regions of a period never overlap.
        const double dt = std::min(freq / rate, 0.5);
        const double p = phase;
        double out = 0;
        switch (v.wave) {
            case Wave::Pulse: {
                duty = std::clamp(duty, 0.01, 0.99);
                // centred: a narrow pulse spends most of its period low, and that average is
                // no sound, only an offset that eats headroom and thumps where notes start
                out = (p < duty ? 1.0 : -1.0) + blep(p, dt) - blep(std::fmod(p + 1.0 - duty, 1.0), dt) - (2.0 * duty - 1.0);
                break;
            }
            case Wave::Saw: out = 2.0 * p - 1.0 - blep(p, dt); break;
            // Starts at 0, peaks at 1 at a quarter period, and bottoms at -1 at three quarters.
            case Wave::Triangle: out = p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4; break;
            case Wave::Sine: out = std::sin(2 * kPi * p); break;
            // Holds one random value per period, so freq sets how often it changes.
            case Wave::Noise: out = held; break;
        }
        phase += freq / rate;
        if (phase >= 1.0) {
            // floor rather than -1, since freq at or above rate can carry phase past 2.
            phase -= std::floor(phase);
            if (v.wave == Wave::Noise) held = rng.next();
        }
        return out;
    }
};

}  // namespace

double Sweep::at(double t) const {
    // With no time, the value is `to` from t=0 on. Exponential needs both ends positive and
    // otherwise falls back to linear. For example, 100 to 400 over 1 s gives 200 at 0.5 s.
    if (time <= 0 || t >= time) return t >= time ? to : from;
    const double x = std::max(t, 0.0) / time;
    if (exponential && from > 0 && to > 0) return from * std::pow(to / from, x);
    return from + (to - from) * x;
}

double envelope(const Voice& v, double t) {
    auto held = [&](double at) {
        if (at < 0) return 0.0;
        // A zero attack skips this branch, because `at` is never below 0 here, so nothing divides
        // by zero.
        if (at < v.attack) return at / v.attack;
        at -= v.attack;
        if (at < v.decay) {
            const double x = 1.0 - at / v.decay;
            // Quadratic fall from 1 to sustain over the decay.
            return v.sustain + (1.0 - v.sustain) * x * x;
        }
        return v.sustain;
    };
    if (t < v.length) return held(t);
    const double r = t - v.length;
    if (r >= v.release) return 0.0;
    const double x = 1.0 - r / v.release;
    // Release falls quadratically from whatever level the gate reached; a zero release ends the
    // note at once.
    return held(v.length) * x * x;
}

void renderVoice(const Voice& v, double rate, std::vector<float>& into) {
    // Covers every repeat, plus one sample for rounding.
    const size_t need = size_t(std::ceil(v.duration() * rate)) + 1;
    if (into.size() < need) into.resize(need, 0.0f);
    for (int k = 0; k < std::max(v.repeat, 1); k++) {
        // Each repeat gets its own seed and a fresh filter, so repeated noise differs and no
        // filter state carries over.
        Osc osc(v.seed + uint32_t(k) * 7919u);
        Svf svf;
        const size_t first = size_t(std::llround((v.start + k * v.every) * rate));
        const size_t count = size_t(std::ceil((v.length + v.release) * rate));
        // Samples past the buffer's end are dropped.
        for (size_t i = 0; i < count && first + i < into.size(); i++) {
            const double t = double(i) / rate;
            double semis = 0;
            if (v.vibratoDepth > 0) semis += v.vibratoDepth * std::sin(2 * kPi * v.vibratoRate * t);
            // For example, arp {0,4,7} with 0.05 s steps at t=0.12 picks index 2, which is +7.
            if (!v.arp.empty() && v.arpStep > 0) semis += v.arp[size_t(t / v.arpStep) % v.arp.size()];
            const double freq = v.freq.at(t) * std::pow(2.0, semis / 12.0);
            double s = osc.step(v, freq, v.duty.at(t), rate);
            if (v.filter != FilterKind::None) s = svf.run(v.filter, s, v.cutoff.at(t), v.resonance, rate);
            double level = envelope(v, t) * v.volume;
            // Dips from full level to 1-depth and back once per tremolo cycle.
            if (v.tremoloDepth > 0) level *= 1.0 - v.tremoloDepth * (0.5 - 0.5 * std::cos(2 * kPi * v.tremoloRate * t));
            into[first + i] += float(s * level);
        }
    }
}

std::vector<float> renderVoices(const std::vector<Voice>& voices, double rate) {
    std::vector<float> out;
    // Sums into one buffer, grown to the longest voice.
    for (const Voice& v : voices) renderVoice(v, rate, out);
    return out;
}

void blockDC(std::vector<float>& s, double rate) {
    // One-pole DC blocker with r just below 1; at 48000 Hz, r is about 0.99869. The state starts
    // at zero.
    const double r = std::exp(-2 * kPi * kDcCutoff / rate);
    double lastIn = 0, lastOut = 0;
    for (float& x : s) {
        const double y = x - lastIn + r * lastOut;
        lastIn = x;
        lastOut = y;
        x = float(y);
    }
}

double peakOf(const std::vector<float>& s) {
    double p = 0;
    // An empty buffer gives 0.
    for (float x : s) p = std::max(p, double(std::fabs(x)));
    return p;
}

// Silence maps to -200 rather than minus infinity.
double dB(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude) : -200.0; }
double fromDB(double d) { return std::pow(10.0, d / 20.0); }

}  // namespace au
