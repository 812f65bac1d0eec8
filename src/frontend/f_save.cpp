// The saved game: the last level completed, masked so that it cannot be read or edited at a
// glance, and checked on reading.
#include <array>
#include <cstdlib>

#include "frontend/f_frontend.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"

namespace {

constexpr const char* SAVE_FILE = "savegame";
constexpr const char* SAVE_EXT = "dat";
constexpr int32_t FIRST_LEVEL = 1;
constexpr int32_t LAST_LEVEL = 34;

bool usableMask(int32_t k) { return k != 0 && k != 0xFFFF; }

const char* savePath() { return filename(configFolder, SAVE_FILE, SAVE_EXT); }

}  // namespace

int32_t saveMask(int32_t (*draw)()) {
    for (int32_t i = 0; i < SAVE_MASK_DRAWS; ++i) {
        const int32_t k = draw() & 0xFFFF;
        if (usableMask(k)) return k;
    }
    return SAVE_FALLBACK_MASK;
}

// Bytes: mask high, mask low XOR level, mask low, mask high XOR level. A write that fails is
// skipped silently; `saved` still remembers the level for the rest of the run.
void saveGame() {
    const int32_t k = saveMask(M_Random);
    const int32_t completed = game.level - 1;
    const uint8_t hi = uint8_t(k >> 8), lo = uint8_t(k), l = uint8_t(completed);
    const std::array<uint8_t, SAVE_FILE_SIZE> record = {hi, uint8_t(lo ^ l), lo, uint8_t(hi ^ l)};
    M_WriteFileAtomic(savePath(), record.data(), record.size());
    game.saved = completed;
}

int32_t parseSavedGame(const uint8_t* b, int32_t size) {
    if (!b || size < SAVE_FILE_SIZE) return 0;
    const int32_t k = b[0] << 8 | b[2];
    const int32_t l = b[1] ^ b[2];
    return usableMask(k) && (b[3] ^ b[0]) == l && l >= FIRST_LEVEL && l <= LAST_LEVEL ? l : 0;
}

int32_t loadGame() {
    int32_t size = 0;
    uint8_t* b = loadBINFile(savePath(), &size);
    const int32_t result = parseSavedGame(b, size);
    std::free(b);
    return result;
}
