// The configuration file: the volumes, the pad and key bindings, the module player's settings and
// "USE UP TO JUMP", as lines of name=value. A name counts wherever it stands in the file, so a
// hand-edited file with odd line breaks still reads; every comparison and number stays inside
// the file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "audio/s_audio.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "resources/d_data.h"

namespace {


// How a number read for a setting is taken.
enum Rule : int32_t {
    VOLUME,    // 0..100, anything else 100
    RESAMPLE,  // 0..3, anything else 1
    CLAMP,     // bounded to lo..hi
    FLAG,      // 1 sets the bit `lo` of mpFlags, 0 clears it, anything else leaves it
    YES_NO,    // above 0 is 1, anything else 0
};

struct Setting {
    const char* name;
    int32_t* value;
    Rule rule;
    int32_t lo, hi;
};

// In the order of the file; the bindings go between the volumes and the rest.
const Setting settings[] = {
    {"mus_volume=", &_mus_volume_100_, VOLUME, 0, 100},
    {"sfx_volume=", &_sfx_volume_100_, VOLUME, 0, 100},
    {"mpFlagsOVERSAMPLING=", &mpFlags, FLAG, 1, 0},
    {"mpResamplingMode=", &mpResamplingMode, RESAMPLE, 0, 3},
    {"mpFlagsNOISE_REDUCTION=", &mpFlags, FLAG, 2, 0},
    {"mpFlagsREVERB=", &mpFlags, FLAG, 4, 0},
    {"mpReverbDepth=", &mpReverbDepth, CLAMP, 0, 100},
    {"mpReverbDelay=", &mpReverbDelay, CLAMP, 40, 200},
    {"mpFlagsMEGABASS=", &mpFlags, FLAG, 8, 0},
    {"mpBassAmount=", &mpBassAmount, CLAMP, 0, 100},
    {"mpBassRange=", &mpBassRange, CLAMP, 10, 100},
    {"mpFlagsSURROUND=", &mpFlags, FLAG, 16, 0},
    {"mpSurroundDepth=", &mpSurroundDepth, CLAMP, 0, 100},
    {"mpSurroundDelay=", &mpSurroundDelay, CLAMP, 5, 40},
    {"up2jump=", &cfgUp2Jump, YES_NO, 0, 1},
    {"leveltime=", &cfgLevelTime, YES_NO, 0, 1},
    {"ghost=", &cfgGhost, YES_NO, 0, 1},  // 0 off, 1 the best run
};
constexpr int32_t VOLUME_SETTINGS = 2;

void apply(const Setting& s, int32_t v) {
    switch (s.rule) {
    case VOLUME: *s.value = v >= s.lo && v <= s.hi ? v : 100; break;
    case RESAMPLE: *s.value = v >= s.lo && v <= s.hi ? v : 1; break;
    case CLAMP: *s.value = v < s.lo ? s.lo : v > s.hi ? s.hi : v; break;
    case FLAG:
        if (v == 1) *s.value |= s.lo;
        else if (v == 0) *s.value &= ~s.lo;
        break;
    case YES_NO: *s.value = v > 0 ? 1 : 0; break;
    }
}

int32_t stored(const Setting& s) { return s.rule == FLAG ? (*s.value & s.lo) != 0 : *s.value; }

// The file's bytes: nothing is read outside them.
struct Text {
    const uint8_t* data;
    int32_t size;

    bool has(int32_t p, const char* word, int32_t len) const {
        return p >= 0 && len <= size - p && std::memcmp(data + p, word, size_t(len)) == 0;
    }
    bool isSpace(int32_t p) const {
        const uint8_t c = data[p];
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    // A decimal number as strtol reads it (blanks, a sign, digits; none give 0), bounded to
    // the file and to 32 bits.
    int32_t number(int32_t p) const {
        while (p < size && isSpace(p)) ++p;
        bool negative = false;
        if (p < size && (data[p] == '+' || data[p] == '-')) negative = data[p++] == '-';
        int64_t v = 0;
        for (; p < size && data[p] >= '0' && data[p] <= '9'; ++p)
            if (v <= INT32_MAX) v = v * 10 + (data[p] - '0');
        if (negative) v = -v;
        return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
    }
    // A key's value: a lower-case letter stands for its own code.
    int32_t keyValue(int32_t p) const {
        if (p < size && data[p] >= 'a' && data[p] <= 'z') return data[p];
        return number(p);
    }
};

// One binding's lines: the scan stops once both its key and its pad value have been found;
// until then a later line replaces an earlier one.
void readBinding(const Text& text, int32_t row, int32_t& key, int32_t& pad) {
    char keyName[16], padName[16];
    std::snprintf(keyName, sizeof keyName, "k_%s=", BINDINGS[size_t(row)].name);
    std::snprintf(padName, sizeof padName, "j_%s=", BINDINGS[size_t(row)].name);
    const int32_t len = int32_t(std::strlen(keyName));
    for (int32_t p = 0; p + len <= text.size && !(key >= 0 && pad >= 0); ++p) {
        if (text.has(p, keyName, len)) key = text.keyValue(p + len);
        else if (text.has(p, padName, len)) pad = text.number(p + len);
    }
}

void line(std::string& out, const char* name, int32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%d\n", name, value);
    out += text;
}

}  // namespace

void parseConfig(const uint8_t* data, int32_t size) {
    if (!data || size <= 0) return;
    const Text text{data, size};
    int32_t keys[BINDS], pads[BINDS];
    for (int32_t row = 0; row < BINDS; ++row) {
        keys[row] = pads[row] = -1;
        if (BINDINGS[size_t(row)].readBack) readBinding(text, row, keys[row], pads[row]);
    }
    // every occurrence counts, in file order: the last one wins
    for (int32_t p = 0; p < size; ++p)
        for (const Setting& s : settings) {
            const int32_t len = int32_t(std::strlen(s.name));
            if (text.has(p, s.name, len)) apply(s, text.number(p + len));
        }
    for (int32_t row = 0; row < BINDS; ++row) {
        if (!BINDINGS[size_t(row)].readBack) continue;
        keyBinding[size_t(row)] = keyID(keys[row], keyBinding[size_t(row)]);
        if (pads[row] >= 0) padBinding[size_t(row)] = pads[row];
    }
}

// Only a regular file is read, and only as much of it as a settings file could need: a pipe or
// a huge file there neither holds up nor slows the start.
void loadConfig() {
    const FileRead r = M_ReadFile(playerFile(FILE_CONFIG), CONFIG_FILE_MAX);
    if (r.status == READ_OK) parseConfig(r.bytes.data(), int32_t(r.bytes.size()));
}

void dumpKey(const char* name, int32_t value, std::string& out) {
    char text[64];
    if (value >= 'a' && value <= 'z') std::snprintf(text, sizeof text, "k_%s=%c\n", name, char(value));
    else std::snprintf(text, sizeof text, "k_%s=%d\n", name, value);
    out += text;
}

std::string configText() {
    std::string out;
    for (int32_t i = 0; i < VOLUME_SETTINGS; ++i) line(out, settings[i].name, stored(settings[i]));
    for (int32_t row = 0; row < BINDS; ++row) {
        if (!BINDINGS[size_t(row)].padLine) continue;
        char name[16];
        std::snprintf(name, sizeof name, "j_%s=", BINDINGS[size_t(row)].name);
        line(out, name, padBinding[size_t(row)]);
    }
    for (int32_t row = 0; row < BINDS; ++row)
        if (BINDINGS[size_t(row)].keyLine) dumpKey(BINDINGS[size_t(row)].name, keyBinding[size_t(row)], out);
    for (size_t i = VOLUME_SETTINGS; i < std::size(settings); ++i) line(out, settings[i].name, stored(settings[i]));
    return out;
}

void dumpConfig() {
    const std::string text = configText();
    keepPlayerFile(playerFile(FILE_CONFIG), text.data(), text.size(), MSG_SETTINGS_NOT_SAVED);
}
