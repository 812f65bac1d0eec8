/*
 * Serializes a Module into a four-channel ProTracker "M.K." file: a 20-byte title, 31 sample
 * headers of 30 bytes, song length and restart bytes, 128 order bytes, the tag, each pattern as 64
 * rows of four 4-byte cells, then the sample data in header order. 16-bit fields are big-endian
 * counts of 2-byte words, so lengths and loop points must be even. A module out of limits throws
 * std::runtime_error and no bytes are returned.
 */
#include "modfile.h"

#include <stdexcept>

namespace au {

namespace {

// Writes exactly width bytes: s is cut to width or padded with zero bytes.
void text(std::vector<uint8_t>& b, const std::string& s, size_t width) {
    for (size_t i = 0; i < width; i++) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
}

// Appends v as a big-endian 16-bit value; any bits above 16 are dropped.
void word(std::vector<uint8_t>& b, size_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

}  // namespace

std::vector<uint8_t> writeMod(const Module& m) {
    if (m.samples.size() > 31) throw std::runtime_error("a module holds at most 31 samples");
    if (m.patterns.empty() || m.patterns.size() > 64) throw std::runtime_error("a module holds 1 to 64 patterns");
    if (m.order.empty() || m.order.size() > 128) throw std::runtime_error("a module's order list holds 1 to 128 positions");
    std::vector<uint8_t> b;
    text(b, m.title, 20);
    for (size_t i = 0; i < 31; i++) {
        // An unused slot is written as an empty sample, with the same one-word loop length a
        // sample without a loop gets.
        if (i >= m.samples.size()) {
            text(b, "", 22);
            word(b, 0);
            b.push_back(0);
            b.push_back(0);
            word(b, 0);
            word(b, 1);
            continue;
        }
        const ModSample& s = m.samples[i];
        // 131070 bytes is 65535 words, the most the 16-bit length field holds.
        if (s.data.size() % 2 || s.data.size() > 131070) throw std::runtime_error("sample " + s.name + " has a bad length");
        if (s.loopLength && (s.loopStart % 2 || s.loopLength % 2 || s.loopStart + s.loopLength > s.data.size()))
            throw std::runtime_error("sample " + s.name + " has a bad loop");
        text(b, s.name, 22);
        word(b, s.data.size() / 2);
        // Finetune -8..7 is stored as a two's-complement nibble: -1 becomes 0x0F and 7 stays 0x07.
        b.push_back(uint8_t(s.finetune & 0x0F));
        b.push_back(uint8_t(s.volume));
        word(b, s.loopLength ? s.loopStart / 2 : 0);
        word(b, s.loopLength ? s.loopLength / 2 : 1);
    }
    b.push_back(uint8_t(m.order.size()));
    // 0x7F in the restart byte marks a ProTracker module: with any other value players take it for
    // an older tracker's file, which knows no tempo command, and play every song at 125
    b.push_back(kProTrackerRestart);
    // Positions past the song length are padded with pattern 0.
    for (size_t i = 0; i < 128; i++) b.push_back(i < m.order.size() ? uint8_t(m.order[i]) : 0);
    text(b, "M.K.", 4);
    for (const ModPattern& p : m.patterns) {
        for (const auto& row : p.rows) {
            for (const ModCell& c : row) {
                // A cell packs into 4 bytes: the sample's high nibble with period bits 8..11, the
                // period's low byte, the sample's low nibble with the effect, then the parameter.
                // Sample 17, period 428, effect C and param 0x30 give 11 AC 1C 30.
                b.push_back(uint8_t((c.sample & 0xF0) | ((c.period >> 8) & 0x0F)));
                b.push_back(uint8_t(c.period));
                b.push_back(uint8_t(((c.sample & 0x0F) << 4) | (c.effect & 0x0F)));
                b.push_back(uint8_t(c.param));
            }
        }
    }
    // Each int8_t sample value is stored as its byte.
    for (const ModSample& s : m.samples)
        for (int8_t v : s.data) b.push_back(uint8_t(v));
    return b;
}

}  // namespace au
