/*
 * Measures rendered audio and module scores so that songs can be checked and told apart by
 * numbers. levelOf passes each channel through its own 20 Hz high-pass before taking rms. seamAt
 * combines quietRunMs, two levelOf calls and a scan of sample-to-sample steps around one frame.
 * profileOf walks the module's order once, keeping each channel's last sample and sounding note,
 * and fills a NoteProfile. keyOf, correlation, cosine and jaccard then turn chroma, melody counts
 * and drum-bar sets into scores.
 */
#include "songstats.h"

#include <algorithm>
#include <cmath>

namespace au {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A second-order Butterworth high-pass, one per channel.
struct HighPass {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Biquad high-pass with Q of 1/sqrt(2), since alpha is sin(w)/(2Q). Every coefficient is
    // pre-divided by a0. At 20 Hz and 44100 Hz, w is about 0.00285 and b0 comes out near 0.998.
    HighPass(double cutoff, double rate) {
        const double w = 2 * kPi * cutoff / rate, c = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0);
        const double a0 = 1 + alpha;
        b0 = (1 + c) / 2 / a0;
        b1 = -(1 + c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    // Direct form I. The input and output histories shift only after y is computed, and they
    // persist across calls, so each object serves one channel for one pass.
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The 1e-9 floor keeps silence finite, so dBOf(0) is -180.
double dBOf(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

// Low, mid or high: how often a drum's wave crosses zero tells a kick or tom from a snare or
// clap, and those from a hat.
char drumBand(const ModSample& s) {
    // Only the first 4000 samples are counted, and zero counts as non-negative. For example, 100
    // crossings over 4000 samples gives a rate of 100/3999, about 0.025, which is 'L'. Empty or
    // one-sample data gives rate 0, which is also 'L'.
    size_t crossings = 0, n = std::min<size_t>(s.data.size(), 4000);
    for (size_t i = 1; i < n; i++) crossings += (s.data[i - 1] < 0) != (s.data[i] < 0);
    const double rate = n > 1 ? double(crossings) / double(n - 1) : 0;
    return rate < 0.05 ? 'L' : rate < 0.3 ? 'M' : 'H';
}

// Linear search; returns -1 when the period is not in kPeriods.
int noteIndex(int period) {
    for (size_t i = 0; i < kPeriods.size(); i++)
        if (kPeriods[i] == period) return int(i);
    return -1;
}

}  // namespace

Level levelOf(const std::vector<int16_t>& s, int channels, int rate, size_t from, size_t to) {
    Level l;
    // Partial frames at the end are dropped, and `to` is clamped to them. An empty range returns
    // all zeros.
    const size_t frames = s.size() / size_t(channels);
    to = std::min(to, frames);
    if (to <= from) return l;
    double sum = 0, total = 0;
    for (int c = 0; c < channels; c++) {
        // A fresh filter for each channel keeps one channel's history out of the next.
        HighPass hp(20, rate);
        // the filter settles on the second before the stretch, where there is one
        const size_t warm = from > size_t(rate) ? from - size_t(rate) : 0;
        for (size_t i = warm; i < to; i++) {
            const double x = s[i * size_t(channels) + size_t(c)] / 32768.0;
            const double y = hp.run(x);
            // Warm-up frames feed the filter but stay out of the sums.
            if (i < from) continue;
            sum += y * y;
            // Mean and peak use the unfiltered sample, and only rms uses the filtered one.
            total += x;
            l.peak = std::max(l.peak, std::fabs(x));
        }
    }
    // Counts samples over all channels, so stereo over 100 frames divides by 200.
    const double n = double(to - from) * channels;
    l.rms = std::sqrt(sum / n);
    l.mean = total / n;
    return l;
}

Seam seamAt(const std::vector<int16_t>& s, int channels, int rate, size_t at) {
    Seam m;
    const size_t ch = size_t(channels), frames = s.size() / ch;
    // Largest absolute change on any channel from frame f-1 to f; f must be at least 1.
    auto stepAt = [&](size_t f) {
        int v = 0;
        for (size_t c = 0; c < ch; c++) v = std::max(v, std::abs(int(s[f * ch + c]) - int(s[(f - 1) * ch + c])));
        return v;
    };
    // At 44100 Hz: half is 22050 frames, near is 2205 (50 ms), and second is 44100.
    const size_t half = size_t(rate) / 2, near = size_t(rate) / 20, second = size_t(rate);
    m.gapMs = quietRunMs(s, channels, rate, at > half ? at - half : 0, at + half);
    const Level before = levelOf(s, channels, rate, at > second ? at - second : 0, at);
    const Level after = levelOf(s, channels, rate, at, at + second);
    m.jumpDb = dBOf(after.rms) - dBOf(before.rms);
    // sharpest starts at 1 so the ratio never divides by zero; an all-silent render gives step 0.
    int sharpest = 1, nearSeam = 0;
    // Scans the whole render on every call, so the cost grows with its length.
    for (size_t f = 1; f < frames; f++) sharpest = std::max(sharpest, stepAt(f));
    // The window is [at-near, at+near), starting no lower than frame 1.
    for (size_t f = std::max<size_t>(1, at > near ? at - near : 0); f < std::min(frames, at + near); f++) nearSeam = std::max(nearSeam, stepAt(f));
    m.step = double(nearSeam) / sharpest;
    return m;
}

double quietRunMs(const std::vector<int16_t>& s, int channels, int rate, size_t from, size_t to) {
    const size_t ch = size_t(channels);
    size_t run = 0, longest = 0;
    // Any channel at 33 or above ends the run. For example, 4410 quiet frames at 44100 Hz give 100
    // ms, and an empty range gives 0.
    for (size_t f = from; f < std::min(to, s.size() / ch); f++) {
        int loudest = 0;
        for (size_t c = 0; c < ch; c++) loudest = std::max(loudest, std::abs(int(s[f * ch + c])));
        run = loudest < 33 ? run + 1 : 0;  // 33 of 32768: -60 dBFS
        longest = std::max(longest, run);
    }
    return 1000.0 * double(longest) / rate;
}

NoteProfile profileOf(const Song& song) {
    NoteProfile p;
    const Module& m = song.module;
    std::vector<char> band(m.samples.size());
    for (size_t i = 0; i < m.samples.size(); i++) {
        // A negative lowest note marks a drum sample; lowestNotes is read at every sample index.
        // Only drum samples get a band.
        const bool drum = song.lowestNotes[i] < 0;
        if (drum) band[i] = drumBand(m.samples[i]);
        (drum ? p.drumSamples : p.melodicSamples)++;
    }
    std::array<int, kChannels> sounding;  // written note, or -1
    sounding.fill(-1);
    // Each channel's last sample number, where 0 means none yet, so notes without a sample column
    // reuse it.
    std::array<int, kChannels> sample{};
    // Sentinel for no lead note yet.
    int lastLead = -1000;
    std::vector<int> steps;  // the lead's intervals
    // Clamped so that the modulo and division below never see zero.
    const int bar = std::max(song.bar, 1);
    std::string drums(size_t(bar), '.');
    bool drumsHeard = false;
    for (size_t pos = 0; pos < m.order.size(); pos++) {
        const ModPattern& pat = m.patterns[size_t(m.order[pos])];
        for (int row = 0; row < kRows; row++) {
            bool ends = false;
            // Maps a row within the bar onto sixteenths. With bar 16, step is row%16; with bar 8,
            // row 3 maps to step 6.
            const int step = (row % bar) * 16 / bar;
            for (size_t c = 0; c < kChannels; c++) {
                const ModCell& cell = pat.rows[size_t(row)][c];
                if (cell.sample) sample[c] = cell.sample;
                // Zero-based sample index, or -1 when the channel has had no sample.
                const int s = sample[c] - 1;
                if (cell.period && s >= 0 && size_t(s) < m.samples.size()) {
                    p.onsets[c * 16 + size_t(step)] += 1;
                    if (song.lowestNotes[size_t(s)] < 0) {
                        drums[size_t(row % bar)] = band[size_t(s)];
                        const size_t b = band[size_t(s)] == 'L' ? 0 : band[size_t(s)] == 'M' ? 1 : 2;
                        p.drumOnsets[b * 16 + size_t(step)] += 1;
                        drumsHeard = true;
                        // Drum hits clear the sounding note, so drums add nothing to chroma.
                        sounding[c] = -1;
                    } else {
                        sounding[c] = song.lowestNotes[size_t(s)] + noteIndex(cell.period);
                        // Channel 0 is taken as the lead. Each lead note after the first adds its
                        // interval from the one before.
                        if (c == 0) {
                            if (lastLead > -1000) steps.push_back(sounding[c] - lastLead);
                            lastLead = sounding[c];
                        }
                    }
                }
                // These two effect settings end the sounding note.
                if ((cell.effect == FX_VOLSLIDE && cell.param == 0x0F) || (cell.effect == FX_VOLUME && cell.param == 0)) sounding[c] = -1;
                // Adds once per row while a note sounds, so held notes weigh by their length.
                if (sounding[c] >= 0) {
                    if (cell.effect == FX_ARPEGGIO && cell.param) {
                        // Shares one row among the note and its two nibble offsets. For example,
                        // note 0 with param 0x47 adds 1/3 each to classes 0, 4 and 7.
                        for (int off : {0, cell.param >> 4, cell.param & 15}) p.chroma[size_t((sounding[c] + off) % 12)] += 1.0 / 3;
                    } else {
                        p.chroma[size_t(sounding[c] % 12)] += 1;
                    }
                }
                ends = ends || cell.effect == FX_BREAK || cell.effect == FX_JUMP;
            }
            // A bar is closed at its last row or at a pattern break. Only bars with a drum hit are
            // stored, and the set keeps repeated bars once.
            if (row % bar == bar - 1 || ends) {
                if (drumsHeard) p.drumBars.insert(drums);
                drums.assign(size_t(bar), '.');
                drumsHeard = false;
            }
            if (ends) break;
        }
    }
    // Counts interval triples, keyed like "2,-1,3"; fewer than three steps leave melody empty.
    for (size_t i = 2; i < steps.size(); i++)
        p.melody[std::to_string(steps[i - 2]) + "," + std::to_string(steps[i - 1]) + "," + std::to_string(steps[i])] += 1;
    return p;
}

std::string keyOf(const std::array<double, 12>& chroma) {
    // the tonal hierarchies of major and minor keys, as listeners rate each degree's fit
    static const double major[12] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    static const double minor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
    static const char* const names[12] = {"c", "c#", "d", "eb", "e", "f", "f#", "g", "ab", "a", "bb", "b"};
    // Tries 24 keys, rotating each profile so that degree i lands on pitch class tonic+i. Because
    // -2 is below any correlation, the first key always replaces it, and strict > keeps the
    // earliest key on ties. A flat chroma therefore gives "c major".
    double best = -2;
    std::string key;
    for (int tonic = 0; tonic < 12; tonic++) {
        for (int mode = 0; mode < 2; mode++) {
            double profile[12];
            for (int i = 0; i < 12; i++) profile[(tonic + i) % 12] = (mode ? minor : major)[i];
            const double r = correlation(chroma.data(), profile, 12);
            if (r > best) {
                best = r;
                key = std::string(names[tonic]) + (mode ? " minor" : " major");
            }
        }
    }
    return key;
}

// Pearson correlation. It returns 0 when either side is constant.
double correlation(const double* a, const double* b, size_t n) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; i++) {
        ma += a[i];
        mb += b[i];
    }
    ma /= double(n);
    mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; i++) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Keys missing from one map count as zero there; an empty map gives 0.
double cosine(const std::map<std::string, double>& a, const std::map<std::string, double>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (const auto& [k, v] : a) {
        aa += v * v;
        auto it = b.find(k);
        if (it != b.end()) ab += v * it->second;
    }
    for (const auto& [k, v] : b) bb += v * v;
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Two empty sets give 0. For example, {a,b} and {b,c} share 1 of 3, which gives 0.333.
double jaccard(const std::set<std::string>& a, const std::set<std::string>& b) {
    size_t both = 0;
    for (const std::string& x : a) both += b.count(x);
    const size_t either = a.size() + b.size() - both;
    return either ? double(both) / double(either) : 0;
}

}  // namespace au
