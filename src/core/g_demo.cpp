// The record of a run: every poll of the input layer as the game got it, with the seed and the
// settings that change play, a hash of the game state every 60 frames and the final state line.
// A replay feeds the polls back through the same path as the devices, so nothing in the game
// can tell them apart, and checks the hashes as it goes.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/g_game.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

constexpr char MAGIC[8] = {'G', 'L', 'U', 'T', 'R', 'E', 'C', 0};
constexpr uint32_t VERSION = 1;

enum : uint8_t { TAG_POLL = 'P', TAG_EMPTY_POLL = 'p', TAG_HASH = 'H', TAG_LINE = 'L', TAG_FILES = 'F' };

// Settings that change play, stored in the header as (id, value) pairs.
enum : uint32_t {
    SET_SEED = 1,
    SET_50HZ,
    SET_UP2JUMP,
    SET_FRAMES,
    SET_LEVEL,
    SET_TEST,
    SET_BINDING = 100,  // + the binding's index in `bindings`
};
int32_t* const bindings[] = {&JUMP_BUTTON, &PAUSE_BUTTON, &START_BUTTON, &SELECT_BUTTON, &LEFT_BUTTON, &RIGHT_BUTTON,
                             &UP_BUTTON,   &DOWN_BUTTON,  &JUMP_KEY,     &PAUSE_KEY,     &START_KEY,   &SELECT_KEY,
                             &LEFT_KEY,    &RIGHT_KEY,    &UP_KEY,       &DOWN_KEY};
constexpr uint32_t BINDINGS = sizeof bindings / sizeof bindings[0];

struct Setting {
    uint32_t id;
    int32_t value;
};

struct Hash {
    int64_t frame;
    uint64_t value;
};

// --- what a replay was read into
std::vector<Setting> settings;
std::vector<InputEvent> events;     // all polls' events, one after the other
std::vector<uint32_t> pollEnds;     // end of each poll in `events`
std::vector<Hash> hashes;
std::string storedLine;
// What the recorded run read from the player's files when the game began, and the generator's
// state right after (reading them draws random names for generated hiscore rows).
struct FilesRecord {
    bool present = false;
    int32_t saved = 0, skipOption = 0;
    uint64_t rng = 0;
    std::array<uint8_t, sizeof game.hiscores> table{};
} files;
size_t nextPoll = 0, nextHash = 0;
int64_t divergedAt = -1;

std::FILE* out = nullptr;  // the recording being written

void put(const void* p, size_t n) { std::fwrite(p, 1, n, out); }
void put8(uint8_t v) { put(&v, 1); }
void put32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    put(b, 4);
}
void put64(uint64_t v) {
    put32(uint32_t(v));
    put32(uint32_t(v >> 32));
}

void recordPoll(const InputEvent* e, int32_t n) {
    if (n == 0) {
        put8(TAG_EMPTY_POLL);
        return;
    }
    put8(TAG_POLL);
    put32(uint32_t(n));
    for (int32_t i = 0; i < n; ++i) {
        put8(uint8_t(e[i].type));
        put32(uint32_t(e[i].a));
        put32(uint32_t(e[i].b));
        put32(uint32_t(e[i].c));
    }
}

}  // namespace

int32_t G_DemoReplayPoll(InputEvent* dst, int32_t capacity) {
    if (nextPoll >= pollEnds.size()) return -1;
    const uint32_t begin = nextPoll ? pollEnds[nextPoll - 1] : 0, end = pollEnds[nextPoll++];
    const int32_t n = int32_t(end - begin);
    if (n > capacity) return -1;  // cannot happen: the reader refuses such polls
    if (n > 0) std::memcpy(dst, events.data() + begin, sizeof(InputEvent) * size_t(n));  // an empty list may have no storage
    return n;
}

namespace {

// --- reading, with every length checked against what is left
struct Reader {
    const uint8_t* p;
    size_t left;
    bool get(void* dst, size_t n) {
        if (n > left) return false;
        std::memcpy(dst, p, n);
        p += n;
        left -= n;
        return true;
    }
    bool get8(uint8_t& v) { return get(&v, 1); }
    bool get32(uint32_t& v) {
        uint8_t b[4];
        if (!get(b, 4)) return false;
        v = readLE32(b);
        return true;
    }
    bool get64(uint64_t& v) {
        uint32_t lo, hi;
        if (!get32(lo) || !get32(hi)) return false;
        v = uint64_t(hi) << 32 | lo;
        return true;
    }
};

}  // namespace

std::string G_DemoParse(const uint8_t* data, size_t size) {
    settings.clear();
    events.clear();
    pollEnds.clear();
    hashes.clear();
    storedLine.clear();
    files = FilesRecord{};
    nextPoll = nextHash = 0;
    divergedAt = -1;
    Reader r{data, size};
    char magic[8];
    uint32_t version = 0, count = 0;
    if (!r.get(magic, 8) || std::memcmp(magic, MAGIC, 8) != 0) return "not a Glutto recording";
    if (!r.get32(version) || version != VERSION) return "a recording of another version (" + std::to_string(version) + ")";
    if (!r.get32(count) || count > 1000) return "damaged recording (settings)";
    for (uint32_t i = 0; i < count; ++i) {
        Setting s{};
        uint32_t v;
        if (!r.get32(s.id) || !r.get32(v)) return "damaged recording (settings)";
        s.value = int32_t(v);
        settings.push_back(s);
    }
    while (r.left) {
        uint8_t tag = 0;
        r.get8(tag);
        if (tag == TAG_EMPTY_POLL) {
            pollEnds.push_back(uint32_t(events.size()));
        } else if (tag == TAG_POLL) {
            uint32_t n = 0;
            if (!r.get32(n) || n == 0 || n > uint32_t(MAX_POLL_EVENTS)) return "damaged recording (poll " + std::to_string(pollEnds.size()) + ")";
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t type = 0;
                uint32_t a, b, c;
                if (!r.get8(type) || !r.get32(a) || !r.get32(b) || !r.get32(c) || type < IE_QUIT || type > IE_LAST)
                    return "damaged recording (poll " + std::to_string(pollEnds.size()) + ")";
                events.push_back(InputEvent{type, int32_t(a), int32_t(b), int32_t(c)});
            }
            pollEnds.push_back(uint32_t(events.size()));
        } else if (tag == TAG_HASH) {
            uint32_t frame;
            uint64_t value;
            if (!r.get32(frame) || !r.get64(value)) return "damaged recording (hash)";
            hashes.push_back(Hash{frame, value});
        } else if (tag == TAG_FILES) {
            uint32_t sv, skip, n;
            if (!r.get32(sv) || !r.get32(skip) || !r.get64(files.rng) || !r.get32(n) || n != files.table.size() ||
                !r.get(files.table.data(), n))
                return "damaged recording (files)";
            files.saved = int32_t(sv);
            files.skipOption = int32_t(skip);
            files.present = true;
        } else if (tag == TAG_LINE) {
            uint32_t n = 0;
            if (!r.get32(n) || n > 1000 || n > r.left) return "damaged recording (state line)";
            storedLine.assign(reinterpret_cast<const char*>(r.p), n);
            r.p += n;
            r.left -= n;
        } else {
            return "damaged recording (unknown record " + std::to_string(tag) + ")";
        }
    }
    return "";
}

namespace {

bool settingOf(uint32_t id, int32_t& value) {
    for (const Setting& s : settings)
        if (s.id == id) {
            value = s.value;
            return true;
        }
    return false;
}

// --- the state hash: FNV-1a over everything that play changes
struct Fnv {
    uint64_t h = 1469598103934665603ULL;
    void add(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
    }
    void add32(int32_t v) { add(&v, sizeof v); }
};

int32_t resultOf() {
    if (game.runFinished) return RESULT_FINISHED;
    if (game.runGameOver) return RESULT_GAMEOVER;
    if (game.gamestate == GS_QUIT) return RESULT_QUIT;
    return RESULT_END;
}

}  // namespace

uint64_t G_StateHash() {
    Fnv f;
    for (int32_t v : {game.gamestate, game.level, game.paused, game.workflow, game.levelTime, game.lives, game.score, game.energyLeft, game.airLeft, game.flagInWater, game.t2go,
                      game.pooAction, game.drawBackground, game.step, game.startx, game.starty, game.startf, game.endx, game.mapLength, game.pcount, game.lastKey, game.escape,
                      game.last_right, game.last_left})
        f.add32(v);
    f.add(game.cheatStruct.word, sizeof game.cheatStruct.word);
    const uint64_t rng = M_RandomState();
    f.add(&rng, sizeof rng);
    // the fall channel only says which mixer channel a sound got: it depends on the sound
    // device, not on play
    Figure hero = game.player;
    hero.fallChannel = 0;
    f.add(&hero, sizeof hero);
    f.add(game.aos.data(), sizeof game.aos);
    f.add(game.monst.data(), sizeof game.monst);
    f.add(game.platforms.data(), sizeof(Platform) * size_t(game.pcount));
    for (int32_t v : {game.boss_state, game.bossCircleIndex, game.bossEnergy}) f.add32(v);
    f.add(&game.bossMonster, sizeof game.bossMonster);
    for (int32_t i = 0; i < game.mapLength * MAP_ROWS; ++i) f.add32(game.mapData[2 * i]);
    return f.h;
}

std::string G_StateLine() {
    static const char* const results[] = {"end", "quit", "gameover", "finished"};
    char line[160];
    std::snprintf(line, sizeof line, "frames=%lld level=%d score=%d lives=%d x=%d y=%d result=%s", (long long)game.gametic,
                  game.level, game.score, game.lives, game.player.x, game.player.y, results[resultOf()]);
    return line;
}

namespace {

bool recording() { return !recordPath.empty(); }
bool replaying() { return demoMode == DEMO_REPLAY || demoMode == DEMO_VALIDATE; }

int32_t openRecording() {
    out = std::fopen(recordPath.c_str(), "wb");
    if (!out) std::printf("glutto: cannot write the recording %s\n", recordPath.c_str());
    return out != nullptr;
}

int32_t readReplay() {
    int32_t size = 0;
    uint8_t* data = loadBINFile(demoPath.c_str(), &size);
    if (!data) {
        std::printf("glutto: %s: no such recording, or it is empty\n", demoPath.c_str());
        return 0;
    }
    const std::string why = G_DemoParse(data, size_t(size));
    std::free(data);
    if (!why.empty()) {
        std::printf("glutto: %s: %s\n", demoPath.c_str(), why.c_str());
        return 0;
    }
    int32_t v;
    if (settingOf(SET_SEED, v)) fixedSeed = uint32_t(v);
    if (settingOf(SET_50HZ, v)) set50HZMode = v;
    if (settingOf(SET_FRAMES, v)) quitAfterFrames = v;
    if (settingOf(SET_LEVEL, v)) startLevel = v;
    if (settingOf(SET_TEST, v)) testMode = v;
    inputTap.replay = G_DemoReplayPoll;
    filesFrozen = 1;  // a replay leaves the player's settings, hiscores and saved game alone
    return 1;
}

void writeHeader() {
    const Setting header[] = {
        {SET_SEED, int32_t(fixedSeed)}, {SET_50HZ, set50HZMode}, {SET_UP2JUMP, cfgUp2Jump},
        {SET_FRAMES, int32_t(quitAfterFrames)}, {SET_LEVEL, startLevel}, {SET_TEST, testMode},
    };
    put(MAGIC, 8);
    put32(VERSION);
    put32(uint32_t(std::size(header) + BINDINGS));
    for (const Setting& s : header) {
        put32(s.id);
        put32(uint32_t(s.value));
    }
    for (uint32_t i = 0; i < BINDINGS; ++i) {
        put32(SET_BINDING + i);
        put32(uint32_t(*bindings[i]));
    }
}

}  // namespace

// A replay that records as well writes what it plays into a recording of its own: a script of
// inputs alone (no hashes, no state line) becomes a whole recording that way.
int32_t G_DemoStart() {
    if (replaying() && !readReplay()) return 0;
    return !recording() || openRecording();
}

void G_DemoSettings() {
    if (replaying()) {
        int32_t v;
        if (settingOf(SET_UP2JUMP, v)) cfgUp2Jump = v;
        for (uint32_t i = 0; i < BINDINGS; ++i)
            if (settingOf(SET_BINDING + i, v)) *bindings[i] = v;
    }
    if (recording()) {
        writeHeader();
        inputTap.record = recordPoll;
    }
}

// A replay puts back what its recording read; whatever records (a replay too, renewing a
// script of inputs) stores what this run read, so the new recording plays the same in any
// working folder, whatever hiscore or saved game lies there.
void G_DemoFiles() {
    if (demoMode == DEMO_NONE) return;
    if (replaying() && files.present) {
        game.saved = files.saved;
        game.cheatStruct.word[CHEAT_SKIP_OPTION] = files.skipOption;
        M_SetRandomState(files.rng);
        std::memcpy(&game.hiscores, files.table.data(), sizeof game.hiscores);
    }
    if (!recording()) return;
    put8(TAG_FILES);
    put32(uint32_t(game.saved));
    put32(uint32_t(game.cheatStruct.word[CHEAT_SKIP_OPTION]));
    put64(M_RandomState());
    put32(uint32_t(sizeof game.hiscores));
    put(&game.hiscores, sizeof game.hiscores);
}

int32_t G_WriteScript(const char* path, const std::vector<std::vector<InputEvent>>& polls) {
    out = std::fopen(path, "wb");
    if (!out) return 0;
    writeHeader();
    for (const auto& p : polls) recordPoll(p.data(), int32_t(p.size()));
    const bool ok = std::fclose(out) == 0;
    out = nullptr;
    return ok;
}

void G_DemoFrame() {
    if ((!recording() && !replaying()) || game.gametic % DEMO_HASH_EVERY) return;
    const uint64_t h = G_StateHash();
    if (recording()) {
        put8(TAG_HASH);
        put32(uint32_t(game.gametic));
        put64(h);
        std::fflush(out);
    }
    if (!replaying() || divergedAt >= 0) return;
    while (nextHash < hashes.size() && hashes[nextHash].frame < game.gametic) ++nextHash;
    if (nextHash < hashes.size() && hashes[nextHash].frame == game.gametic && hashes[nextHash].value != h) {
        divergedAt = game.gametic;
        // nothing after a divergence can be compared; a replay that records goes on, since it is
        // renewing the recording for the game as it plays now
        if (!recording()) game.gamestate = GS_QUIT;
    }
}

int32_t G_DemoFinish() {
    const std::string line = G_StateLine();
    std::printf("%s\n", line.c_str());
    int32_t status = 0;
    if (replaying()) {
        inputTap.replay = nullptr;
        // a script of inputs stores no line: there is nothing to compare it with
        if (divergedAt < 0 && !storedLine.empty() && line != storedLine) divergedAt = game.gametic;
        if (divergedAt >= 0) {
            std::printf("replay diverged at frame %lld\n", (long long)divergedAt);
            status = 1;
        }
    }
    if (recording()) {
        put8(TAG_LINE);
        put32(uint32_t(line.size()));
        put(line.data(), line.size());
        const bool ok = std::fclose(out) == 0;
        out = nullptr;
        inputTap.record = nullptr;
        if (!ok) {
            std::printf("glutto: the recording %s could not be written whole\n", recordPath.c_str());
            status = 1;
        }
    }
    return status;
}
