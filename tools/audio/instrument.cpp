/*
 * Parses instrument definitions from a bank text and renders each one into a tracker module
 * sample. parseBank walks the lines and hands each "instrument NAME" block to parseInstrument,
 * which reads settings up to the next head and finishes each voice. renderInstrument renders the
 * voices at a fixed rate: a one-shot sample for drums and for instruments with no sustaining
 * voice, or else a looped sample whose loop end is crossfaded into the samples just before its
 * start. Every sample is scaled so its peak reaches 127.
 */
#include "instrument.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace au {

namespace {

constexpr double kLongGate = 1000.0;  // held instruments: the loop takes over long before this

// Drums render at the rate given by kDrumPeriod; pitched instruments use kPeriods[12], so one
// cycle of ins.cycle samples at that rate sounds the instrument's base frequency.
double renderRate(const Instrument& ins) { return kPalClock / (ins.drum ? kDrumPeriod : kPeriods[12]); }

Voice resolve(const Instrument& ins, const VoiceDraft& d) {
    Voice v = d.v;
    if (ins.drum) return v;
    // Pitch sweeps are in semitones from the base: frequency = base × 2^(p/12), so p = 12 doubles
    // it, and a voice with no pitch stays at the base. Drums keep the freq given in Hz.
    const double base = renderRate(ins) / ins.cycle;
    const Sweep p = d.hasPitch ? d.pitch : Sweep::fixed(0);
    v.freq = {base * std::pow(2.0, p.from / 12.0), base * std::pow(2.0, p.to / 12.0), p.time, true};
    return v;
}

// Only a pitched instrument with at least one voice whose sustain is above zero gets a looped
// sample.
bool holds(const Instrument& ins) {
    if (ins.drum) return false;
    return std::any_of(ins.voices.begin(), ins.voices.end(), [](const VoiceDraft& d) { return d.v.sustain > 0; });
}

std::vector<int8_t> quantise(const std::vector<float>& s, const std::string& name) {
    const double peak = peakOf(s);
    if (peak <= 0) throw std::runtime_error("instrument " + name + " is silent");
    std::vector<int8_t> out;
    out.reserve(s.size() + 1);
    // Scaled so the largest magnitude maps to ±127: with a peak of 0.5, −0.5 becomes −127. The
    // reserve leaves room for the padding byte added in renderInstrument.
    for (float x : s) out.push_back(int8_t(std::clamp(std::lround(x * 127.0 / peak), -127L, 127L)));
    return out;
}

}  // namespace

// Each doubling of cycle lowers the note by an octave: cycle 32 gives 48, 64 gives 36, and 8 gives
// 72.
int Instrument::lowestNote() const { return 48 - 12 * int(std::lround(std::log2(cycle / 32.0))); }

// Returns the index of the first line after this instrument, where ends held or the lines ran out.
size_t parseInstrument(const std::vector<Line>& lines, size_t i, Instrument& out,
                       const std::function<bool(const Line&)>& ends) {
    const Line& head = lines[i];
    wordCount(head, 1, 1);
    out = Instrument{};
    out.name = head.words[1];
    out.file = head.file;
    out.line = head.number;
    if (out.name.size() > 22) fail(head, "instrument names have at most 22 characters");
    bool cycleSet = false;
    for (i++; i < lines.size() && !ends(lines[i]); i++) {
        const Line& line = lines[i];
        const std::string& key = line.words[0];
        if (key == "voice") {
            wordCount(line, 0, 0);
            out.voices.emplace_back();
            // Seeds are numbered from 1 in voice order, so each voice of an instrument gets its
            // own seed.
            out.voices.back().v.seed = uint32_t(out.voices.size());
            out.voices.back().line = line.number;
        } else if (!out.voices.empty() && voiceSetting(line, out.voices.back())) {
            VoiceDraft& d = out.voices.back();
            if (key == "freq" && !out.drum) fail(line, "a pitched instrument's voices follow the note: use pitch, not freq");
            if (key == "pitch" && out.drum) fail(line, "a drum's voices give freq in Hz, not pitch");
            (void)d;
        } else if (key == "cycle") {
            wordCount(line, 1, 1);
            out.cycle = integer(line, 1, 8, 256);
            // x & (x − 1) is zero only for powers of two; the range check has already limited
            // cycle to 8..256.
            if (out.cycle & (out.cycle - 1)) fail(line, "cycle must be a power of two (8, 16, 32, 64, 128 or 256)");
            cycleSet = true;
        } else if (key == "drum") {
            wordCount(line, 0, 0);
            if (!out.voices.empty()) fail(line, "drum goes before the voices");
            out.drum = true;
        } else if (key == "mix") {
            wordCount(line, 1, 1);
            out.mix = integer(line, 1, 0, 64);
        } else if (key == "loop") {
            wordCount(line, 1, 1);
            out.loop = number(line, 1, 0, 2);
        } else {
            fail(line, "unknown setting \"" + key + "\" in instrument " + out.name);
        }
    }
    if (out.voices.empty()) fail(head, "instrument " + out.name + " has no voice");
    if (out.drum && cycleSet) fail(head, "instrument " + out.name + " is a drum: it takes no cycle");
    for (VoiceDraft& d : out.voices) {
        // Each voice is finished before the drum check, which reads hasFreq.
        d.finish();
        if (out.drum && !d.hasFreq) fail(head, "drum " + out.name + ": every voice needs a freq");
    }
    return i;
}

Bank parseBank(const std::string& text, const std::string& file) {
    const std::vector<Line> lines = splitLines(text, file);
    Bank bank;
    auto isHead = [](const Line& l) { return l.words[0] == "instrument"; };
    for (size_t i = 0; i < lines.size();) {
        if (!isHead(lines[i])) fail(lines[i], "expected \"instrument NAME\"");
        Instrument ins;
        const size_t next = parseInstrument(lines, i, ins, isHead);
        // A duplicate name is reported at the head line of its second definition.
        if (bank.count(ins.name)) fail(lines[i], "instrument " + ins.name + " is defined twice");
        bank[ins.name] = ins;
        i = next;
    }
    return bank;
}

ModSample renderInstrument(const Instrument& ins) {
    const double rate = renderRate(ins);
    ModSample s;
    s.name = ins.name;
    s.volume = ins.mix;
    // A cycle of a power of two at the tracker's rates lands 17.5 cents flat of concert pitch;
    // an eighth of a semitone up brings them within 5 cents of it, where the effects are tuned.
    if (!ins.drum) s.finetune = 1;
    std::vector<float> mix;
    if (!holds(ins)) {
        for (const VoiceDraft& d : ins.voices) renderVoice(resolve(ins, d), rate, mix);
        // Appends kDcSettle seconds of silence before blockDC, so the filter has room after the
        // last voice ends.
        mix.resize(mix.size() + size_t(kDcSettle * rate), 0.0f);
        blockDC(mix, rate);
        s.data = quantise(mix, ins.name);
        while (s.data.size() > 2 && s.data.back() == 0 && s.data[s.data.size() - 2] == 0) s.data.pop_back();
        if (s.data.size() % 2) s.data.push_back(0);
    } else {
        const size_t cycle = size_t(ins.cycle);
        double body = 0;
        std::vector<Voice> voices;
        for (const VoiceDraft& d : ins.voices) {
            Voice v = resolve(ins, d);
            body = std::max(body, v.start + v.attack + v.decay);
            // A long gate with no release keeps every voice sounding through the rendered span, so
            // the loop holds a steady tone.
            v.length = kLongGate;
            v.release = 0;
            voices.push_back(v);
        }
        // The loop is rounded up to whole cycles, at least one: if loop × rate is 100 and the
        // cycle is 32, ceil(3.125) = 4 cycles, or 128 samples.
        const size_t loop = cycle * std::max<size_t>(1, size_t(std::ceil(ins.loop * rate / cycle)));
        const size_t fade = loop / 2;
        // The loop starts after the longest attack and decay plus the fade, rounded up to a whole
        // cycle: a body of 1000 samples, fade 64 and cycle 32 give (1064 + 31) / 32 × 32 = 1088,
        // so the crossfade source lies past the envelope.
        const size_t start = (size_t(std::ceil(body * rate)) + fade + cycle - 1) / cycle * cycle;
        for (const Voice& v : voices) {
            std::vector<float> one(start + loop, 0.0f);
            Voice cut = v;
            cut.length = double(start + loop) / rate;
            renderVoice(cut, rate, one);
            // Trims anything renderVoice wrote past start + loop, so every voice adds over the
            // same span.
            one.resize(start + loop);
            if (mix.empty()) mix.assign(start + loop, 0.0f);
            for (size_t i = 0; i < mix.size(); i++) mix[i] += one[i];
        }
        blockDC(mix, rate);
        // The loop's last samples blend into those just before its start, so the jump back
        // continues the wave exactly where it left off.
        for (size_t i = 0; i < fade; i++) {
            // The weight rises from 1/(fade + 1) to fade/(fade + 1), so the last loop sample is
            // almost entirely the sample just before the loop start.
            const double w = double(i + 1) / double(fade + 1);
            float& end = mix[start + loop - fade + i];
            end = float(end * (1.0 - w) + mix[start - fade + i] * w);
        }
        s.data = quantise(mix, ins.name);
        s.loopStart = start;
        s.loopLength = loop;
    }
    // The module sample limit is 131070 bytes, an even count like the padded one-shot lengths.
    if (s.data.size() > 131070)
        throw std::runtime_error(ins.file + ":" + std::to_string(ins.line) + ": instrument " + ins.name +
                                 " is too long for a module sample (" + std::to_string(s.data.size()) + " bytes, at most 131070)");
    return s;
}

}  // namespace au
