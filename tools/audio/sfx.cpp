/*
 * Parses effect text into an Effect, renders it to 16-bit samples and wraps samples in a WAV file.
 * parseEffect sends the lines before the first voice to the whole effect and every later line to
 * the newest voice draft, then finishes and checks each draft. renderEffect draws the voices at
 * kOversample times the rate, filters them down in decimate, optionally rounds the peaks with
 * tanh, pads and DC-blocks the mix, then takes one gain from two targets, the loudest 50 ms
 * measured by loudestWindow and the peak, and trims the faint tail.
 */
#include "sfx.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "params.h"

namespace au {

namespace {
constexpr double kLongest = 10.0;  // seconds
}

Effect parseEffect(const std::string& text, const std::string& file) {
    Effect e;
    std::vector<VoiceDraft> drafts;
    for (const Line& line : splitLines(text, file)) {
        const std::string& key = line.words[0];
        if (key == "voice") {
            wordCount(line, 0, 0);
            drafts.emplace_back();
            // Seeds count from 1 by position, so the first voice gets seed 1, the second 2, and so
            // on.
            drafts.back().v.seed = uint32_t(drafts.size());
            drafts.back().line = line.number;
        } else if (drafts.empty()) {
            if (key == "peak" || key == "loudness") {
                wordCount(line, 1, 1);
                (key == "peak" ? e.peak : e.loudness) = number(line, 1, -40, 0);
            } else if (key == "drive") {
                wordCount(line, 1, 1);
                e.drive = number(line, 1, 0, 10);
            } else {
                fail(line, "\"" + key + "\" before the first voice (only loudness, peak and drive belong to the whole effect)");
            }
        } else if (!voiceSetting(line, drafts.back())) {
            fail(line, "unknown setting \"" + key + "\"");
        } else if (key == "pitch") {
            fail(line, "pitch is for instruments; an effect gives its freq in Hz");
        }
    }
    if (drafts.empty()) throw std::runtime_error(file + ":1: an effect needs at least one voice");
    for (VoiceDraft& d : drafts) {
        d.finish();
        if (d.v.length + d.v.release <= 0)
            throw std::runtime_error(file + ":" + std::to_string(d.line) + ": the voice has no length");
        if (d.v.duration() > kLongest)
            throw std::runtime_error(file + ":" + std::to_string(d.line) + ": the voice lasts " + std::to_string(int(d.v.duration())) +
                                     " s; an effect lasts at most " + std::to_string(int(kLongest)) + " s");
        e.voices.push_back(d.v);
    }
    return e;
}

// Keeps a running sum of squares over the last w = rate / 20 samples (2205 at 44100 Hz), adding
// each new sample and dropping the one that leaves, and returns the RMS of the largest sum. It
// always divides by w, so a sound shorter than 50 ms measures as if it were padded with silence.
double loudestWindow(const std::vector<float>& s, int rate) {
    const size_t w = size_t(rate / 20);
    double sum = 0, best = 0;
    for (size_t i = 0; i < s.size(); i++) {
        sum += double(s[i]) * s[i];
        if (i >= w) sum -= double(s[i - w]) * s[i - w];
        best = std::max(best, sum);
    }
    return std::sqrt(std::max(best, 0.0) / double(w));
}

namespace {

// Effects are drawn at four times the output rate and filtered down, so bright, high sweeps
// do not fold back as whistling mirror images.
constexpr int kOversample = 4;

// Low-pass filters with a 97-tap Blackman-windowed sinc and keeps every kOversample-th position.
// The cutoff, 0.1125 of the oversampled rate, is 0.45 of the output rate, just below its Nyquist
// limit of 0.5. The output length rounds up, so 10 inputs give 3 outputs, centred on 0, 4 and 8.
std::vector<float> decimate(const std::vector<float>& in) {
    constexpr int kHalf = 48;
    constexpr double kPi = 3.14159265358979323846;
    const double cutoff = 0.45 / kOversample;  // of the oversampled rate
    std::vector<double> taps(2 * kHalf + 1);
    double sum = 0;
    for (int i = -kHalf; i <= kHalf; i++) {
        const double x = 2 * kPi * cutoff * i;
        const double sinc = i == 0 ? 1.0 : std::sin(x) / x;
        // Dividing by kHalf + 1 puts the window's zeros at ±49, just outside the outermost taps,
        // so those taps still count.
        const double w = 0.42 + 0.5 * std::cos(kPi * i / (kHalf + 1)) + 0.08 * std::cos(2 * kPi * i / (kHalf + 1));
        taps[size_t(i + kHalf)] = sinc * w;
        sum += sinc * w;
    }
    std::vector<float> out((in.size() + kOversample - 1) / kOversample);
    for (size_t o = 0; o < out.size(); o++) {
        const long centre = long(o) * kOversample;
        double acc = 0;
        for (int i = -kHalf; i <= kHalf; i++) {
            const long at = centre + i;
            if (at >= 0 && at < long(in.size())) acc += taps[size_t(i + kHalf)] * in[size_t(at)];
        }
        // Dividing by the tap sum gives unity gain at DC, and taps that reach past either end were
        // skipped, as if the input were zero there.
        out[o] = float(acc / sum);
    }
    return out;
}

}  // namespace

std::vector<int16_t> renderEffect(const Effect& e, int rate) {
    std::vector<float> mix = decimate(renderVoices(e.voices, double(rate) * kOversample));
    // Drive first normalises the mix to a peak of 1, then divides by tanh(drive) so the peak stays
    // at 1 while lower samples rise: at drive 1 a half-peak sample becomes tanh(0.5) / tanh(1),
    // about 0.61.
    if (e.drive > 0 && peakOf(mix) > 0) {
        const double in = 1.0 / peakOf(mix), out = 1.0 / std::tanh(e.drive);
        for (float& x : mix) x = float(std::tanh(e.drive * x * in) * out);
    }
    // Pads kDcSettle seconds of silence after a non-empty mix, so what blockDC leaves after the
    // last drawn sample is kept until the trim below.
    if (!mix.empty()) mix.resize(mix.size() + size_t(kDcSettle * rate), 0.0f);
    blockDC(mix, rate);
    const double peak = peakOf(mix), loud = loudestWindow(mix, rate);
    std::vector<int16_t> out;
    if (peak <= 0) return out;
    // The smaller gain wins, so neither target is exceeded. With a loudest window of 0.1 and a
    // peak of 0.5, -10 and -1 dB as amplitudes (0.316 and 0.891) ask for 3.16 and 1.78, and the
    // peak's 1.78 is used.
    const double scale = std::min(fromDB(e.loudness) / loud, fromDB(e.peak) / peak) * 32767.0;
    // last ends at the final sample whose scaled size reaches a full step, and the quieter tail
    // after it is dropped. If no sample reaches a step, a single sample remains.
    size_t last = 0;
    for (size_t i = 0; i < mix.size(); i++)
        if (std::fabs(mix[i] * scale) >= 1.0) last = i;
    out.reserve(last + 1);
    for (size_t i = 0; i <= last; i++) {
        const double s = std::round(mix[i] * scale);
        // The clamp is symmetric, so -32768 never appears.
        out.push_back(int16_t(std::clamp(s, -32767.0, 32767.0)));
    }
    return out;
}

// Writes the 44-byte RIFF header and then the samples, all little-endian; the samples must already
// be interleaved by channel. The RIFF size is the file size less its first 8 bytes, hence 36 +
// data.
std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int rate, int channels) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; i++) b.push_back(uint8_t(t[i]));
    };
    const uint32_t data = uint32_t(samples.size() * 2);
    b.reserve(44 + data);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(uint32_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels) * 2);
    u16(uint32_t(channels) * 2);
    u16(16);
    tag("data");
    u32(data);
    for (int16_t s : samples) u16(uint16_t(s));
    return b;
}

}  // namespace au
