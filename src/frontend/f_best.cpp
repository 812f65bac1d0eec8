// Best times: the fastest finish of each level and the best score a finish ended with, in a
// small checked file beside the hiscores. A file that fails any check is not half-believed: it
// is ignored whole, and the player's next best replaces it.
#include <cstdio>
#include <cstring>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "world/w_world.h"

// The file is built as magic, version, level count, one frames/score pair per play level and a
// checksum, every number 32 bits with the low byte first. Reading checks these in that order and
// only then replaces game.best, so a rejected file never leaves a half-filled table. Slots run
// from 1 to PLAY_LEVELS, and slot 0 stays unused. A finish that betters either figure writes the
// whole table again.
static_assert(PLAY_LEVELS < BEST_SLOTS, "the best-times table needs a slot for every play level");

namespace {

constexpr uint8_t MAGIC[4] = {'G', 'L', 'B', 'T'};

// Each byte is XORed in and then multiplied by the prime, wrapping modulo 2^32.
uint32_t fnv1a(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int32_t b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
}

// A level never finished holds 0/0 and passes; frames 0 with score 500 fails.
bool recordPasses(const BestRec& r) {
    if (r.frames < 0 || r.frames > LEVEL_CLOCK_MAX || r.score < 0 || r.score > MAX_SCORE) return false;
    return r.frames > 0 || r.score == 0;  // a score without a finish was never earned
}

void saveBestTimes() {
    const std::vector<uint8_t> bytes = packBestTimes();
    // bestLeftAlone is set when the file exists but could not be read; then a null path goes to
    // keepPlayerFile instead of the player's file.
    keepPlayerFile(bestLeftAlone ? nullptr : playerFile(FILE_BEST), bytes.data(), bytes.size(), MSG_BEST_NOT_SAVED);
}

bool playLevel(int32_t level) { return level >= 1 && level <= PLAY_LEVELS; }

}  // namespace

std::vector<uint8_t> packBestTimes() {
    std::vector<uint8_t> out(MAGIC, MAGIC + 4);
    put32(out, BEST_VERSION);
    put32(out, uint32_t(PLAY_LEVELS));
    for (int32_t level = 1; level <= PLAY_LEVELS; ++level) {
        put32(out, uint32_t(game.best[size_t(level)].frames));
        put32(out, uint32_t(game.best[size_t(level)].score));
    }
    // The checksum covers every byte before it, header included.
    put32(out, fnv1a(out.data(), out.size()));
    return out;
}

std::string unpackBestTimes(const uint8_t* data, size_t size) {
    if (size < size_t(BEST_HEADER) + 4) return "too short";
    if (std::memcmp(data, MAGIC, 4) != 0) return "not a best-times file";
    if (readLE32(data + 4) != BEST_VERSION) return "version " + std::to_string(readLE32(data + 4)) + " is not this game's";
    const uint32_t levels = readLE32(data + 8);
    if (levels < 1 || levels > uint32_t(PLAY_LEVELS)) return "it counts " + std::to_string(levels) + " levels";
    const size_t want = size_t(BEST_HEADER) + 8 * size_t(levels) + 4;
    if (size != want) return size < want ? "too short" : "too long";
    // Size is checked before the checksum, so want - 4 always lies inside the data.
    if (readLE32(data + want - 4) != fnv1a(data, want - 4)) return "bad checksum";
    // Filled aside and copied only at the end: any record out of range returns before game.best is
    // touched.
    std::array<BestRec, BEST_SLOTS> table{};
    for (uint32_t k = 0; k < levels; ++k) {
        const uint8_t* p = data + BEST_HEADER + 8 * k;
        BestRec r{int32_t(readLE32(p)), int32_t(readLE32(p + 4))};
        if (!recordPasses(r)) return "level " + std::to_string(k + 1) + " holds a time or score out of range";
        table[k + 1] = r;
    }
    game.best = table;
    return "";
}

void loadBestTimes() {
    // Cleared first, so a missing or rejected file leaves no best times at all.
    game.best = {};
    bestLeftAlone = 0;
    const char* path = playerFile(FILE_BEST);
    // Asking for one byte beyond the largest valid file lets r.more mark one that is too long.
    const FileRead r = M_ReadFile(path, size_t(BEST_FILE_MAX) + 1);
    if (r.status == READ_MISSING) return;
    if (r.status != READ_OK) {
        bestLeftAlone = 1;
        std::fprintf(stderr, "glutto: %s cannot be read (%s): it is left as it is, and this run's best times are not kept\n",
                     path, M_ReadWhy(r));
        return;
    }
    const std::string why = r.more ? "too long" : unpackBestTimes(r.bytes.data(), r.bytes.size());
    if (!why.empty()) std::fprintf(stderr, "glutto: %s is ignored (%s): the next best time replaces it\n", path, why.c_str());
}

int32_t bestTimeOf(int32_t level) { return playLevel(level) ? game.best[size_t(level)].frames : 0; }

int32_t bestScoreOf(int32_t level) { return playLevel(level) ? game.best[size_t(level)].score : 0; }

int32_t noteLevelFinished(int32_t level, int32_t frames, int32_t score) {
    if (!playLevel(level) || frames < 1) return 0;
    frames = frames < LEVEL_CLOCK_MAX ? frames : LEVEL_CLOCK_MAX;
    score = score < 0 ? 0 : score > MAX_SCORE ? MAX_SCORE : score;
    BestRec& best = game.best[size_t(level)];
    // A stored 0 means no finish yet, so any finish counts as faster; 900 frames against 1000 is
    // faster too. A slower finish with a higher score still saves.
    const int32_t faster = best.frames == 0 || frames < best.frames;
    const bool higher = score > best.score;
    if (faster) best.frames = frames;
    if (higher) best.score = score;
    if (faster || higher) saveBestTimes();
    // Reports only a better time, never a better score alone.
    return faster;
}
