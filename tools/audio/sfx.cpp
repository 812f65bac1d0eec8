#include "sfx.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "params.h"

namespace au {

Effect parseEffect(const std::string& text, const std::string& file) {
    Effect e;
    std::vector<VoiceDraft> drafts;
    for (const Line& line : splitLines(text, file)) {
        const std::string& key = line.words[0];
        if (key == "voice") {
            wordCount(line, 0, 0);
            drafts.emplace_back();
            drafts.back().v.seed = uint32_t(drafts.size());
            drafts.back().line = line.number;
        } else if (drafts.empty()) {
            if (key == "peak" || key == "loudness") {
                wordCount(line, 1, 1);
                (key == "peak" ? e.peak : e.loudness) = number(line, 1, -40, 0);
            } else {
                fail(line, "\"" + key + "\" before the first voice (only loudness and peak belong to the whole effect)");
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
        e.voices.push_back(d.v);
    }
    return e;
}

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

std::vector<int16_t> renderEffect(const Effect& e, int rate) {
    std::vector<float> mix = renderVoices(e.voices, rate);
    const double peak = peakOf(mix), loud = loudestWindow(mix, rate);
    std::vector<int16_t> out;
    if (peak <= 0) return out;
    const double scale = std::min(fromDB(e.loudness) / loud, fromDB(e.peak) / peak) * 32767.0;
    size_t last = 0;
    for (size_t i = 0; i < mix.size(); i++)
        if (std::fabs(mix[i] * scale) >= 1.0) last = i;
    out.reserve(last + 1);
    for (size_t i = 0; i <= last; i++) {
        const double s = std::round(mix[i] * scale);
        out.push_back(int16_t(std::clamp(s, -32767.0, 32767.0)));
    }
    return out;
}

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
