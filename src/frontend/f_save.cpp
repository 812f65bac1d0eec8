// The saved game: the last level completed, masked so that it cannot be read or edited at a
// glance, and checked on reading.
#include <array>

#include "frontend/f_frontend.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "world/w_world.h"

namespace {

constexpr int32_t FIRST_LEVEL = 1;

bool usableMask(int32_t k) { return k != 0 && k != 0xFFFF; }

}  // namespace

int32_t saveMask(int32_t (*draw)()) {
    for (int32_t i = 0; i < SAVE_MASK_DRAWS; ++i) {
        const int32_t k = draw() & 0xFFFF;
        if (usableMask(k)) return k;
    }
    return SAVE_FALLBACK_MASK;
}

// Bytes: mask high, mask low XOR level, mask low, mask high XOR level. A write that fails is
// said; `saved` still remembers the level for the rest of the run.
void saveGame() {
    const int32_t k = saveMask(M_Random);
    const int32_t completed = game.level - 1;
    const uint8_t hi = uint8_t(k >> 8), lo = uint8_t(k), l = uint8_t(completed);
    const std::array<uint8_t, SAVE_FILE_SIZE> record = {hi, uint8_t(lo ^ l), lo, uint8_t(hi ^ l)};
    keepPlayerFile(playerFile(FILE_SAVE), record.data(), record.size(), MSG_PROGRESS_NOT_SAVED);
    game.saved = completed;
}

int32_t parseSavedGame(const uint8_t* b, int32_t size) {
    if (!b || size < SAVE_FILE_SIZE) return 0;
    const int32_t k = b[0] << 8 | b[2];
    const int32_t l = b[1] ^ b[2];
    return usableMask(k) && (b[3] ^ b[0]) == l && l >= FIRST_LEVEL && l <= PLAY_LEVELS ? l : 0;
}

// Only the record's four bytes are read: anything after them is no part of it.
int32_t loadGame() {
    const FileRead r = M_ReadFile(playerFile(FILE_SAVE), SAVE_FILE_SIZE);
    return r.status == READ_OK ? parseSavedGame(r.bytes.data(), int32_t(r.bytes.size())) : 0;
}
