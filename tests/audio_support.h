// Shared by the audio tests: tiny ProTracker songs and WAV effects made on the spot.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codecs.h"

namespace audiotest {

constexpr int32_t RATE = 44100;
constexpr int BUFFER_BYTES = 1024 * 4;  // one mixer buffer: 1024 stereo 16-bit samples
constexpr uint16_t PERIOD_C2 = 428;

struct Song {
    std::string title = "test";
    int32_t speed = 1;          // ticks per row
    int32_t tempo = 125;        // ticks last 2.5 s / tempo
    int32_t rows = 64;          // rows played per pattern (a break ends it early)
    int32_t orders = 1;         // times the one pattern is played
    bool notePerRow = false;    // a note on every row, else only on the first
    int32_t sampleBytes = 32;   // a square wave, eight bytes per half period
    bool looped = true;         // a looped sample sounds until the song ends
    bool intro = false;         // a pattern before the one above, an octave higher, played once:
                                // the other one ends in a jump back to itself (then orders is 1)
};

inline void putNote(uint8_t* cell, uint16_t period, uint8_t sample, uint8_t effect, uint8_t param) {
    cell[0] = uint8_t((sample & 0xF0) | (period >> 8));
    cell[1] = uint8_t(period);
    cell[2] = uint8_t((sample & 0x0F) << 4 | effect);
    cell[3] = param;
}

// A four-channel "M.K." module with one pattern (two with an intro) and one sample.
inline tk::Bytes makeModule(const Song& song) {
    constexpr size_t HEADER = 1084, PATTERN = 1024;
    const size_t patterns = song.intro ? 2 : 1;
    tk::Bytes m(HEADER + patterns * PATTERN, 0);
    std::memcpy(m.data(), song.title.data(), std::min<size_t>(song.title.size(), 20));
    uint8_t* sample = &m[20];
    const uint16_t words = uint16_t(song.sampleBytes / 2);
    sample[22] = uint8_t(words >> 8);
    sample[23] = uint8_t(words);
    sample[25] = 64;
    sample[29] = song.looped ? uint8_t(words) : 1;  // a loop of one word means no loop
    sample[28] = song.looped ? uint8_t(words >> 8) : 0;
    m[950] = uint8_t(song.intro ? 2 : song.orders);
    m[951] = 127;
    if (song.intro) m[953] = 1;
    std::memcpy(&m[1080], "M.K.", 4);
    for (size_t p = 0; p < patterns; p++) {
        uint8_t* pattern = &m[HEADER + p * PATTERN];
        const bool introHere = song.intro && p == 0, jumps = song.intro && p == 1;
        for (int32_t row = 0; row < song.rows; row++) {
            uint8_t* cells = pattern + row * 16;
            if (row == 0 || song.notePerRow) putNote(cells, introHere ? PERIOD_C2 / 2 : PERIOD_C2, 1, 0, 0);
            if (row == song.rows - 1 && jumps) putNote(cells + 8, 0, 0, 0xB, 1);  // back to the second position
            else if (row == song.rows - 1 && song.rows < 64) putNote(cells + 8, 0, 0, 0xD, 0);  // pattern break
        }
    }
    uint8_t* pattern = &m[HEADER];
    putNote(pattern + 4, 0, 0, 0xF, uint8_t(song.speed));
    if (song.tempo != 125) putNote(pattern + 12, 0, 0, 0xF, uint8_t(song.tempo));  // 125 without a command
    for (int32_t i = 0; i < song.sampleBytes; i++) m.push_back(i % 16 < 8 ? 0x50 : 0xB0);
    return m;
}

// A 16-bit mono PCM WAV of n frames, all of the given value.
inline tk::Bytes makeWav(int32_t frames, int16_t value = 1000) {
    tk::Bytes w;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) w.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        w.push_back(uint8_t(v));
        w.push_back(uint8_t(v >> 8));
    };
    const uint32_t data = uint32_t(frames) * 2;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    put32(36 + data);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(1);
    put32(RATE);
    put32(RATE * 2);
    put16(2);
    put16(16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put32(data);
    for (int32_t i = 0; i < frames; i++) put16(uint16_t(value));
    return w;
}

}  // namespace audiotest
