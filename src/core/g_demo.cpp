// The record of a run: every poll of the input layer as the game got it, with the seed and the
// settings that change play, a hash of the game state every 60 frames and the final state line.
// A replay feeds the polls back through the same path as the devices, so nothing in the game
// can tell them apart, and checks the hashes as it goes.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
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

// What each setting may hold: what the command line accepts for it. A binding may hold any
// number (one that matches no key or button binds nothing), like a binding in glutto.cfg.
struct SettingRange {
    uint32_t id;
    const char* name;
    int64_t lo, hi;
};
constexpr SettingRange SETTING_RANGES[] = {
    {SET_SEED, "seed", INT32_MIN, INT32_MAX},  // the seed's 32 bits, whatever they are
    {SET_50HZ, "50 Hz", 0, 1},
    {SET_UP2JUMP, "up to jump", 0, 1},
    {SET_FRAMES, "frames", -1, INT32_MAX},     // -1: no limit
    {SET_LEVEL, "level", 0, PLAY_LEVELS},      // 0: the start-up screens and the menu
    {SET_TEST, "test mode", 0, 1},
};

// "" when the setting is one a run can have, else what is wrong with it.
std::string settingFault(const Setting& s) {
    if (s.id >= SET_BINDING && s.id < SET_BINDING + BINDINGS) return "";
    for (const SettingRange& r : SETTING_RANGES)
        if (r.id == s.id) {
            if (s.value >= r.lo && s.value <= r.hi) return "";
            return "damaged recording (" + std::string(r.name) + " " + std::to_string(s.value) + " is not from " +
                   std::to_string(r.lo) + " to " + std::to_string(r.hi) + ")";
        }
    return "damaged recording (unknown setting " + std::to_string(s.id) + ")";
}

constexpr size_t RECORDING_MAX = size_t(256) << 20;  // hours of play: anything larger is no recording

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
    std::array<uint8_t, sizeof hiscores> table{};
} files;
// The game recorded it (a script of inputs has only the header and the polls): it must end on
// its state line.
bool recordedRun = false;
size_t nextPoll = 0, nextHash = 0;
int64_t divergedAt = -1;

std::FILE* out = nullptr;  // the recording being written
// A replay that records renews its recording beside the target, put in place only when the
// replay succeeded.
PendingFile renewed;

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
    recordedRun = false;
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
        const std::string fault = settingFault(s);
        if (!fault.empty()) return fault;
        settings.push_back(s);
    }
    while (r.left) {
        uint8_t tag = 0;
        r.get8(tag);
        if (!storedLine.empty()) return "damaged recording (records after the state line)";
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
            // the recorder hashes every DEMO_HASH_EVERY frames, right after that frame's poll
            if (frame != pollEnds.size() || frame != (hashes.size() + 1) * DEMO_HASH_EVERY)
                return "damaged recording (hash of frame " + std::to_string(frame) + " out of sequence)";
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
            if (!r.get32(n) || n == 0 || n > 1000 || n > r.left) return "damaged recording (state line)";
            storedLine.assign(reinterpret_cast<const char*>(r.p), n);
            r.p += n;
            r.left -= n;
        } else {
            return "damaged recording (unknown record " + std::to_string(tag) + ")";
        }
    }
    recordedRun = files.present || !hashes.empty() || !storedLine.empty();
    // none of the hashes due may be missing; the last poll of a run that was quit is no frame,
    // so a run that ends on a multiple of DEMO_HASH_EVERY polls may lack that one
    const size_t polls = pollEnds.size(), due = polls / size_t(DEMO_HASH_EVERY);
    if (recordedRun && hashes.size() != due && !(polls % size_t(DEMO_HASH_EVERY) == 0 && hashes.size() + 1 == due))
        return "damaged recording (hashes missing after frame " + std::to_string(hashes.size() * DEMO_HASH_EVERY) + ")";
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
    if (runFinished) return RESULT_FINISHED;
    if (runGameOver) return RESULT_GAMEOVER;
    if (gamestate == GS_QUIT) return RESULT_QUIT;
    return RESULT_END;
}

}  // namespace

uint64_t G_StateHash() {
    Fnv f;
    for (int32_t v : {gamestate, level, paused, workflow, levelTime, lives, score, energyLeft, airLeft, flagInWater, t2go,
                      pooAction, drawBackground, step, startx, starty, startf, endx, mapLength, pcount, lastKey, escape,
                      last_right, last_left})
        f.add32(v);
    f.add(cheatStruct.word, sizeof cheatStruct.word);
    const uint64_t rng = M_RandomState();
    f.add(&rng, sizeof rng);
    // the fall channel only says which mixer channel a sound got: it depends on the sound
    // device, not on play
    Figure hero = player;
    hero.fallChannel = 0;
    f.add(&hero, sizeof hero);
    f.add(aos.data(), sizeof aos);
    f.add(monst.data(), sizeof monst);
    f.add(platforms.data(), sizeof(Platform) * size_t(pcount));
    for (int32_t v : {boss_state, bossCircleIndex, bossEnergy}) f.add32(v);
    f.add(&bossMonster, sizeof bossMonster);
    for (int32_t i = 0; mapData && i < mapLength * MAP_ROWS; ++i) f.add32(mapData[2 * i]);
    return f.h;
}

std::string G_StateLine() {
    static const char* const results[] = {"end", "quit", "gameover", "finished"};
    char line[160];
    std::snprintf(line, sizeof line, "frames=%lld level=%d score=%d lives=%d x=%d y=%d result=%s", (long long)gametic,
                  level, score, lives, player.x, player.y, results[resultOf()]);
    return line;
}

namespace {

bool recording() { return !recordPath.empty(); }
bool replaying() { return demoMode == DEMO_REPLAY || demoMode == DEMO_VALIDATE; }

int32_t openRecording() {
    std::string why;
    if (replaying()) {
        if (M_BeginFile(renewed, recordPath.c_str(), &why)) out = renewed.file;
    } else {
        out = std::fopen(recordPath.c_str(), "wb");  // written as it goes: a run cut short leaves what it played
        if (!out) why = std::strerror(errno);
    }
    if (!out) std::printf("glutto: cannot write the recording %s: %s\n", recordPath.c_str(), why.c_str());
    return out != nullptr;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa{}, sb{};
    return a == b || (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino);
}

int32_t readReplay() {
    const FileRead r = M_ReadFile(demoPath.c_str(), RECORDING_MAX);
    std::string why;
    if (r.status == READ_MISSING || (r.status == READ_OK && r.bytes.empty())) why = "no such recording, or it is empty";
    else if (r.status != READ_OK) why = std::string("not a recording: ") + M_ReadWhy(r);
    else if (r.more) why = "larger than any recording";
    else why = G_DemoParse(r.bytes.data(), r.bytes.size());
    if (!why.empty()) {
        std::printf("glutto: %s: %s\n", demoPath.c_str(), why.c_str());
        return 0;
    }
    G_DemoTakeSettings();
    inputTap.replay = G_DemoReplayPoll;
    filesFrozen = 1;  // a replay leaves the player's settings, hiscores and saved game alone
    return 1;
}

void writeHeader() {
    const Setting header[] = {
        {SET_SEED, int32_t(fixedSeed)}, {SET_50HZ, set50HZMode}, {SET_UP2JUMP, cfgUp2Jump},
        {SET_FRAMES, int32_t(std::min<int64_t>(quitAfterFrames, INT32_MAX))}, {SET_LEVEL, startLevel}, {SET_TEST, testMode},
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
    if (replaying() && recording() && sameFile(demoPath, recordPath)) {
        std::printf("glutto: %s: a recording cannot be played and written at once; name another file to write\n",
                    recordPath.c_str());
        return 0;
    }
    if (replaying() && !readReplay()) return 0;
    return !recording() || openRecording();
}

void G_DemoTakeSettings() {
    int32_t v;
    if (settingOf(SET_SEED, v)) fixedSeed = uint32_t(v);
    if (settingOf(SET_50HZ, v)) set50HZMode = v;
    if (settingOf(SET_FRAMES, v)) quitAfterFrames = v;
    if (settingOf(SET_LEVEL, v)) startLevel = v;
    if (settingOf(SET_TEST, v)) testMode = v;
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
        saved = files.saved;
        cheatStruct.word[CHEAT_SKIP_OPTION] = files.skipOption;
        M_SetRandomState(files.rng);
        std::memcpy(&hiscores, files.table.data(), sizeof hiscores);
    }
    if (!recording()) return;
    put8(TAG_FILES);
    put32(uint32_t(saved));
    put32(uint32_t(cheatStruct.word[CHEAT_SKIP_OPTION]));
    put64(M_RandomState());
    put32(uint32_t(sizeof hiscores));
    put(&hiscores, sizeof hiscores);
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
    if ((!recording() && !replaying()) || gametic % DEMO_HASH_EVERY) return;
    const uint64_t h = G_StateHash();
    if (recording()) {
        put8(TAG_HASH);
        put32(uint32_t(gametic));
        put64(h);
        std::fflush(out);
    }
    if (!replaying() || divergedAt >= 0) return;
    // the reader saw to it that the hashes stand one every DEMO_HASH_EVERY frames, in order
    if (nextHash >= hashes.size() || hashes[nextHash].frame != gametic) return;
    if (hashes[nextHash++].value != h) {
        divergedAt = gametic;
        // nothing after a divergence can be compared; a replay that records goes on, since it is
        // renewing the recording for the game as it plays now
        if (!recording()) gamestate = GS_QUIT;
    }
}

int32_t G_DemoFinish() {
    const std::string line = G_StateLine();
    std::printf("%s\n", line.c_str());
    int32_t status = 0;
    if (replaying()) {
        inputTap.replay = nullptr;
        // a script of inputs stores no line: there is nothing to compare it with
        if (divergedAt < 0 && !storedLine.empty() && line != storedLine) divergedAt = gametic;
        if (divergedAt >= 0) {
            std::printf("replay diverged at frame %lld\n", (long long)divergedAt);
            status = 1;
        } else if (recordedRun && storedLine.empty()) {
            // what a run cut short by a crash or a kill leaves behind
            std::printf("recording ends at frame %lld without its final state\n", (long long)gametic);
            status = 1;
        }
    }
    if (recording()) {
        put8(TAG_LINE);
        put32(uint32_t(line.size()));
        put(line.data(), line.size());
        inputTap.record = nullptr;
        std::FILE* written = std::exchange(out, nullptr);
        std::string why;
        if (renewed.file) {
            // a renewed recording takes the place of the file named only when the replay succeeded
            if (status != 0) {
                M_AbandonFile(renewed);
                std::printf("glutto: %s was not written: the replay of %s did not succeed\n", recordPath.c_str(),
                            demoPath.c_str());
            } else if (!M_CommitFile(renewed, &why)) {
                std::printf("glutto: the recording %s could not be written: %s\n", recordPath.c_str(), why.c_str());
                status = 1;
            }
        } else if (std::fclose(written) != 0) {
            std::printf("glutto: the recording %s could not be written whole\n", recordPath.c_str());
            status = 1;
        }
    }
    return status;
}
