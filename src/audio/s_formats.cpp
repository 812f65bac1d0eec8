// What the sound libraries are handed: only the two formats the game ships, each checked
// against its own length first. SDL_mixer and libmodplug each try a dozen formats on whatever
// bytes they get, and a damaged file should be refused here, not explored there.
#include <cstring>

#include "audio/s_audio.h"
#include "misc/m_misc.h"

namespace {

constexpr int32_t WAV_HEADER = 12;  // "RIFF", its size, "WAVE"
constexpr int32_t CHUNK_HEADER = 8;
constexpr uint32_t WAV_PCM = 1;
constexpr uint32_t WAV_MAX_RATE = 192000;

bool tagAt(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

bool fmtPlausible(const uint8_t* f, uint32_t size) {
    if (size < 16) return false;
    const uint32_t format = readLE16(f), channels = readLE16(f + 2), rate = readLE32(f + 4), bits = readLE16(f + 14);
    return format == WAV_PCM && channels >= 1 && channels <= 2 && rate >= 1 && rate <= WAV_MAX_RATE &&
           (bits == 8 || bits == 16);
}

// ProTracker's 31-sample layout: title, 31 sample records, song length, restart, 128 orders, tag.
constexpr int32_t MOD_TITLE = 20;
constexpr int32_t MOD_SAMPLE_RECORD = 30;
constexpr int32_t MOD_SAMPLES = 31;
constexpr int32_t MOD_ORDERS = 128;
constexpr int32_t MOD_SONG_LENGTH_AT = MOD_TITLE + MOD_SAMPLES * MOD_SAMPLE_RECORD;  // 950
constexpr int32_t MOD_ORDERS_AT = MOD_SONG_LENGTH_AT + 2;
constexpr int32_t MOD_TAG_AT = MOD_ORDERS_AT + MOD_ORDERS;                         // 1080
constexpr int32_t MOD_HEADER = MOD_TAG_AT + 4;                                     // 1084
constexpr int32_t MOD_PATTERN_BYTES = 64 * 4 * 4;                                  // rows x channels x cell
constexpr int32_t MOD_MAX_PATTERNS = 64;

uint32_t readBE16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

}  // namespace

bool S_WavPlausible(const uint8_t* data, int32_t size) {
    if (!data || size < WAV_HEADER || !tagAt(data, "RIFF") || !tagAt(data + 8, "WAVE")) return false;
    bool fmt = false;
    int64_t at = WAV_HEADER;
    while (at + CHUNK_HEADER <= size) {
        const uint8_t* chunk = data + at;
        const uint32_t length = readLE32(chunk + 4);
        if (int64_t(length) > size - at - CHUNK_HEADER) return false;  // a chunk past the end
        if (tagAt(chunk, "fmt ")) {
            if (!fmtPlausible(chunk + CHUNK_HEADER, length)) return false;
            fmt = true;
        } else if (tagAt(chunk, "data")) {
            return fmt && length > 0;  // the samples come after their format
        }
        at += CHUNK_HEADER + int64_t(length) + (length & 1);  // chunks are padded to even sizes
    }
    return false;
}

bool S_ModPlausible(const uint8_t* data, int32_t size) {
    if (!data || size < MOD_HEADER) return false;
    const uint8_t* tag = data + MOD_TAG_AT;
    if (!tagAt(tag, "M.K.") && !tagAt(tag, "M!K!") && !tagAt(tag, "4CHN")) return false;
    const int32_t songLength = data[MOD_SONG_LENGTH_AT];
    if (songLength < 1 || songLength > MOD_ORDERS) return false;
    int32_t patterns = 0;
    for (int32_t i = 0; i < MOD_ORDERS; ++i) {
        const int32_t p = data[MOD_ORDERS_AT + i];
        if (p >= MOD_MAX_PATTERNS) return false;
        if (p + 1 > patterns) patterns = p + 1;
    }
    int64_t sampleBytes = 0;
    for (int32_t s = 0; s < MOD_SAMPLES; ++s) {
        const uint8_t* rec = data + MOD_TITLE + s * MOD_SAMPLE_RECORD;
        const uint32_t length = readBE16(rec + 22), finetune = rec[24], volume = rec[25];
        const uint32_t loopStart = readBE16(rec + 26), loopLength = readBE16(rec + 28);
        if (finetune > 15 || volume > 64) return false;
        if (loopLength > 1 && loopStart + loopLength > length) return false;
        sampleBytes += int64_t(length) * 2;
    }
    return int64_t(size) >= int64_t(MOD_HEADER) + int64_t(patterns) * MOD_PATTERN_BYTES + sampleBytes;
}
