// The record of a run: the controls of every frame as the game got them, with the seed and the
// settings that change play, a hash of the game state every 60 frames and the final state line.
// A replay hands the controls back in place of the devices, so nothing in the game can tell
// them apart, and checks the hashes as it goes.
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

#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "core/g_game.h"
#include "frontend/f_frontend.h"
#include "resources/d_data.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "render/r_render.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

constexpr char MAGIC[8] = {'G', 'L', 'U', 'T', 'R', 'E', 'C', 0};
// The recording's own format; since format 3 the header names the game that made it, and a
// run plays the same only in the game that made it.
constexpr uint32_t VERSION = 3;
constexpr uint32_t UNNAMED_VERSION = 2;  // the same records, the game's version not named
constexpr uint32_t MADE_BY_MAX = 32;

// A run of frames with the same controls: its length, then the record's fields.
// A level's run begins with the game as it stood when the level began (START) and keeps the
// hero's track before its state line (TRACK), for the ghost of the best run.
enum : uint8_t { TAG_CONTROLS = 'C', TAG_HASH = 'H', TAG_LINE = 'L', TAG_FILES = 'F', TAG_START = 'S', TAG_TRACK = 'T',
                 TAG_BEST = 'B' };
constexpr size_t CONTROLS_FIELDS = sizeof(Controls) / sizeof(int32_t);
static_assert(sizeof(Controls) == CONTROLS_FIELDS * sizeof(int32_t));

// Settings that change play, stored in the header as (id, value) pairs.
enum : uint32_t {
    SET_SEED = 1,
    SET_50HZ,
    SET_UP2JUMP,
    SET_FRAMES,
    SET_LEVEL,
    SET_TEST,
    // The size of the game state the hashes were taken over: a recording made before a field
    // came or went is checked by its state line alone (renew it to check its frames again).
    SET_LAYOUT,
    // How the hashes were taken: a recording hashed another way is checked by its state line
    // alone too. None stored means the byte-by-byte hash of the first recordings.
    SET_HASH,
    // The bindings: the options page's set-up compares offered keys with them, and shows them.
    SET_KEY_BINDING = 100,  // + the binding's row
    SET_PAD_BINDING = 120,
};
constexpr uint32_t BINDING_ROWS = uint32_t(BINDS);
int32_t* bindingOf(uint32_t id) {
    if (id >= SET_KEY_BINDING && id < SET_KEY_BINDING + BINDING_ROWS) return &keyBinding[id - SET_KEY_BINDING];
    if (id >= SET_PAD_BINDING && id < SET_PAD_BINDING + BINDING_ROWS) return &padBinding[id - SET_PAD_BINDING];
    return nullptr;
}
constexpr int32_t STATE_LAYOUT = int32_t(sizeof(GameRecord));
constexpr int32_t BYTE_HASH = 1, WORD_HASH = 2;
constexpr int32_t STATE_HASH = WORD_HASH;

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
    {SET_LAYOUT, "layout", 0, INT32_MAX},
    {SET_HASH, "hash", BYTE_HASH, INT32_MAX},
};

// "" when the setting is one a run can have, else what is wrong with it.
std::string settingFault(const Setting& s) {
    if (bindingOf(s.id)) return "";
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
struct Run {
    Controls controls;
    uint32_t frames;
};
// What the recorded run read from the player's files when the game began, and the generator's
// state right after (reading them draws random names for generated hiscore rows).
struct FilesRecord {
    bool present = false;
    int32_t saved = 0, skipOption = 0;
    uint64_t rng = 0;
    std::array<uint8_t, sizeof(GameRecord::hiscores)> table{};
    // The best times it began with (the tally says whether a finish beat them): none in a
    // recording made before they were kept.
    std::array<uint8_t, sizeof(GameRecord::best)> best{};
};
// The game as a level's run found it when the level began.
struct LevelStart {
    bool present = false;
    GameRecord state{};
    uint64_t rng = 0;
};
struct Recording {
    std::vector<Setting> settings;
    std::vector<Run> runs;
    int64_t frames = 0;  // the frame the run ends on: the start's frame and all the runs
    std::vector<Hash> hashes;
    std::string storedLine;
    std::string madeBy;  // the game version that made it; empty when its header names none
    FilesRecord files;
    LevelStart start;
    std::vector<GhostPose> track;
    // The game recorded it (a script of inputs has only the header and the controls): it must
    // end on its state line.
    bool recordedRun = false;
};
Recording rec;  // the replay's
size_t nextRun = 0, nextHash = 0;
uint32_t usedOfRun = 0;
int64_t divergedAt = -1;
// A level's run replayed: frames with no controls until the level has begun, then the game as
// the recording found it.
bool startApplied = false;
int64_t framesBeforeStart = 0;
constexpr int64_t START_WAIT_MAX = 600;  // a level begins within a frame or two of the release wait

// Where a recording is written: the file of -record as it goes, or bytes kept until a level's
// run is over.
struct Writer {
    std::FILE* file = nullptr;
    std::vector<uint8_t>* bytes = nullptr;
    Run pending{NO_CONTROLS, 0};  // the frames being written that share their controls
};
Writer out;  // -record's
// A replay that records renews its recording beside the target, put in place only when the
// replay succeeded.
PendingFile renewed;

void put(Writer& w, const void* p, size_t n) {
    if (w.bytes) w.bytes->insert(w.bytes->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    else std::fwrite(p, 1, n, w.file);
}
void put8(Writer& w, uint8_t v) { put(w, &v, 1); }
void put32(Writer& w, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    put(w, b, 4);
}
void put64(Writer& w, uint64_t v) {
    put32(w, uint32_t(v));
    put32(w, uint32_t(v >> 32));
}

bool sameControls(const Controls& a, const Controls& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void flushControls(Writer& w) {
    if (w.pending.frames == 0) return;
    put8(w, TAG_CONTROLS);
    put32(w, w.pending.frames);
    const int32_t* f = reinterpret_cast<const int32_t*>(&w.pending.controls);
    for (size_t i = 0; i < CONTROLS_FIELDS; ++i) put32(w, uint32_t(f[i]));
    w.pending.frames = 0;
}

void recordControls(Writer& w, const Controls& c) {
    if (w.pending.frames > 0 && !sameControls(w.pending.controls, c)) flushControls(w);
    w.pending.controls = c;
    w.pending.frames += 1;
}

// --- the run of the level being played, kept until the level is won
struct LevelRun {
    bool active = false;
    bool won = false;      // the level was won this frame: the run is written at its end
    int64_t startFrame = 0;
    std::vector<uint8_t> bytes;
    Writer w;
    std::vector<GhostPose> track;
};
LevelRun levelRun;
bool levelBegan = false;  // a level began afresh this frame (not a restart after a lost life)

// Every frame's controls go to whichever recordings are being written.
void tapControls(const Controls& c) {
    if (out.file) recordControls(out, c);
    if (levelRun.active) recordControls(levelRun.w, c);
}

}  // namespace

int32_t G_DemoReplayControls(Controls* c) {
    if (rec.start.present && !startApplied) {
        // the way into the level (the release wait) takes none of the level's controls
        *c = NO_CONTROLS;
        return ++framesBeforeStart <= START_WAIT_MAX;
    }
    while (nextRun < rec.runs.size() && usedOfRun == rec.runs[nextRun].frames) {
        ++nextRun;
        usedOfRun = 0;
    }
    if (nextRun >= rec.runs.size()) return 0;
    *c = rec.runs[nextRun].controls;
    ++usedOfRun;
    return 1;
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

namespace {

bool settingOf(const Recording& from, uint32_t id, int32_t& value) {
    for (const Setting& s : from.settings)
        if (s.id == id) {
            value = s.value;
            return true;
        }
    return false;
}
bool settingOf(uint32_t id, int32_t& value) { return settingOf(rec, id, value); }

uint64_t recordHash(const GameRecord& r);

// Reads a recording into `to`: "" when it is whole, otherwise what is wrong with it.
// --- a level's start from a run file: another player's file is untrusted, its hash only shows
// it arrived whole. The level's own part (map, hero, monsters, platforms, screens, flow) is
// never taken from it: the replay has just begun that level itself. What a game carries from
// level to level is taken, and only within the ranges the game itself keeps it in.
struct Bound {
    const char* name;
    int64_t value, lo, hi;
};

bool terminated(const char* s, size_t n) { return std::memchr(s, 0, n) != nullptr; }

// "" when every carried field is one the game could have made, else the first that is not.
std::string carriedOutOfRange(const GameRecord& s) {
    const Bound bounds[] = {
        {"gametic", s.gametic, 0, INT64_MAX},
        {"frameTime", s.frameTime, 0, INT32_MAX},
        {"savedTempo", s.savedTempo, 0, INT32_MAX},
        {"flowScreen", s.flowScreen, 0, FLOW_SCREEN_COUNT - 1},
        {"gameOverTime", s.gameOverTime, 0, INT32_MAX},
        {"pooAction", s.pooAction, 0, 1},
        {"t2go", s.t2go, 0, INT32_MAX},
        {"flagInWater", s.flagInWater, 0, 1},
        {"afterScreen", s.afterScreen, STEP_NONE, STEP_CONTINUE_PROMPT},
        {"afterRelease", s.afterRelease, STEP_NONE, STEP_CONTINUE_PROMPT},
        {"notice.msg", s.notice.msg, 0, MESSAGES - 1},
        {"notice.frames", s.notice.frames, 0, INT32_MAX},
        {"workflow", s.workflow, MENU_SHOW_LEVELS, MENU_EXIT},
        {"practice", s.practice, 0, 1},
        {"cheat position", s.cheatStruct.position, 0, CHEAT_WORDS * 8},
        {"bossCircleIndex", s.bossCircleIndex, 0, int64_t(KCirclePoints.size()) - 2},
        {"lives", s.lives, 1, MAX_LIVES},
        {"score", s.score, 0, INT32_MAX},
        {"lastJButton", s.lastJButton, -1, 255},
        {"controls.button", s.controls.button, -1, 255},
        {"lastKeyScan", s.lastKeyScan, 0, INPUT_SCANCODES - 1},
        {"controls.keyScan", s.controls.keyScan, 0, INPUT_SCANCODES - 1},
        {"hsRank", s.hsRank, -1, HISCORE_ROWS - 1},
        {"saved", s.saved, 0, PLAY_LEVELS},
        {"story.page", s.story.page, -1, 1},
        {"entry.pos", s.entry.pos, 0, HISCORE_NAME},
        {"entry.dashAt", s.entry.dashAt, 0, HISCORE_NAME},
        {"scrollidx", s.scrollidx, 0, INT32_MAX},
        {"scrolldx", s.scrolldx, 0, 15},
        {"menuReleaseWait", s.menuReleaseWait, RELEASE_NONE, RELEASE_ESCAPE},
        {"cfgIndex", s.cfgIndex, 0, OPT_ROWS - 1},
        {"cfgRow", s.cfgRow, 0, OPT_ROWS - 1},
        {"cfgStep", s.cfgStep, 0, KEY_STEPS - 1},
        {"curMusic", s.curMusic, 0, MUSIC_COUNT - 1},
        {"levelsRow", s.levelsRow, 0, PLAY_LEVELS},
        {"levelsTop", s.levelsTop, 0, PLAY_LEVELS},
    };
    for (const Bound& b : bounds)
        if (b.value < b.lo || b.value > b.hi) return std::string(b.name) + " " + std::to_string(b.value);
    for (int32_t w = 0; w < CHEAT_WORDS; ++w)
        if (s.cheatStruct.word[w] != 0 && s.cheatStruct.word[w] != 1) return "cheat " + std::to_string(w);
    for (const HiscoreRec& h : s.hiscores)
        if (!terminated(h.name, sizeof h.name) || h.origin > ORIGIN_CHEATER) return "hiscore row";
    if (!terminated(s.messageString, sizeof s.messageString)) return "the message";
    if (!terminated(s.entry.name, sizeof s.entry.name)) return "the name entered";
    // a free monster slot's aux and pose go on into the next monster of a kind that keeps them
    for (const MonsterRec& m : s.monst)
        if (!m.active && (m.pose < -1 || m.pose > 2 || m.aux < -256 || m.aux > 256)) return "a free monster slot";
    for (const BestRec& b : s.best)
        if (b.frames < 0 || b.frames > LEVEL_CLOCK_MAX || b.score < 0) return "best time";
    return "";
}

// The live game, which has just begun the level, with what the run carried into it.
void takeCarried(GameRecord& live, const GameRecord& s) {
    live.rng = s.rng;
    live.gametic = s.gametic;
    live.runFinished = s.runFinished;
    live.runGameOver = s.runGameOver;
    live.frameTime = s.frameTime;
    live.restartMusic = s.restartMusic;
    live.savedTempo = s.savedTempo;
    live.flowScreen = s.flowScreen;
    live.gameOverTime = s.gameOverTime;
    live.afterScreen = s.afterScreen;
    live.afterRelease = s.afterRelease;
    live.notice = s.notice;
    live.workflow = s.workflow;
    live.practice = s.practice;
    live.cheatStruct = s.cheatStruct;
    live.last_right = s.last_right;
    live.last_left = s.last_left;
    live.bossCircleIndex = s.bossCircleIndex;
    live.lives = s.lives;
    // the level's monsters are the ones just loaded; the free slots keep what the run's did
    for (size_t i = 0; i < live.monst.size(); ++i)
        if (!live.monst[i].active && !s.monst[i].active) live.monst[i] = s.monst[i];
    live.pooAction = s.pooAction;
    live.t2go = s.t2go;
    live.flagInWater = s.flagInWater;
    std::memcpy(live.messageString, s.messageString, sizeof live.messageString);
    live.score = s.score;
    // the controls latches, which hold only bits, codes and a click's place
    live.controls = s.controls;
    live.lastKey = s.lastKey;
    live.lastKeyTyped = s.lastKeyTyped;
    live.lastKeySym = s.lastKeySym;
    live.lastKeyScan = s.lastKeyScan;
    live.lastJButton = s.lastJButton;
    live.lastMouse = s.lastMouse;
    live.lastmx = s.lastmx;
    live.lastmy = s.lastmy;
    live.left = s.left;
    live.right = s.right;
    live.up = s.up;
    live.jump = s.jump;
    live.crawl = s.crawl;
    live.space = s.space;
    live.escape = s.escape;
    live.done = s.done;
    live.windowClosed = s.windowClosed;
    live.pauseRequest = s.pauseRequest;
    live.windowFocused = s.windowFocused;
    live.newGameRequest = s.newGameRequest;
    // the front end's records, each set up afresh when its page opens
    std::memcpy(live.hiscores, s.hiscores, sizeof live.hiscores);
    live.hsRank = s.hsRank;
    live.saved = s.saved;
    live.logo = s.logo;
    live.story = s.story;
    live.entry = s.entry;
    live.tally = s.tally;
    live.best = s.best;
    live.scrollidx = s.scrollidx;
    live.scrolldx = s.scrolldx;
    live.menuReleaseWait = s.menuReleaseWait;
    live.menuTitleHeld = s.menuTitleHeld;
    live.indexesToCheck = s.indexesToCheck;
    live.cfgIndex = s.cfgIndex;
    live.cfgCount = s.cfgCount;
    live.cfgChanged = s.cfgChanged;
    live.cfgStatus = s.cfgStatus;
    live.cfgRow = s.cfgRow;
    live.cfgStep = s.cfgStep;
    live.cfgUsed = s.cfgUsed;
    live.key_timeout = s.key_timeout;
    live.curMusic = s.curMusic;
    live.old_inputs = s.old_inputs;
    live.levelsRow = s.levelsRow;
    live.levelsTop = s.levelsTop;
}

std::string parse(Recording& to, const uint8_t* data, size_t size, bool anyVersion) {
    to = Recording{};
    Reader r{data, size};
    char magic[8];
    uint32_t version = 0, count = 0;
    if (!r.get(magic, 8) || std::memcmp(magic, MAGIC, 8) != 0) return "not a Glutto recording";
    if (!r.get32(version) || (version != VERSION && version != UNNAMED_VERSION))
        return "a recording of another format (" + std::to_string(version) + "); this is Glutto " GLUTTO_VERSION " (format " +
               std::to_string(VERSION) + ")";
    if (version == VERSION) {
        uint32_t n = 0;
        if (!r.get32(n) || n == 0 || n > MADE_BY_MAX || n > r.left) return "damaged recording (version)";
        to.madeBy.assign(reinterpret_cast<const char*>(r.p), n);
        r.p += n;
        r.left -= n;
    }
    if (!anyVersion && to.madeBy != GLUTTO_VERSION) return G_DemoVersionFault(to.madeBy);
    if (!r.get32(count) || count > 1000) return "damaged recording (settings)";
    for (uint32_t i = 0; i < count; ++i) {
        Setting s{};
        uint32_t v;
        if (!r.get32(s.id) || !r.get32(v)) return "damaged recording (settings)";
        s.value = int32_t(v);
        const std::string fault = settingFault(s);
        if (!fault.empty()) return fault;
        to.settings.push_back(s);
    }
    int64_t startFrame = 0;
    while (r.left) {
        uint8_t tag = 0;
        r.get8(tag);
        if (!to.storedLine.empty()) return "damaged recording (records after the state line)";
        if (tag == TAG_CONTROLS) {
            Run run{};
            int32_t* f = reinterpret_cast<int32_t*>(&run.controls);
            bool ok = r.get32(run.frames) && run.frames > 0;
            for (size_t k = 0; ok && k < CONTROLS_FIELDS; ++k) {
                uint32_t v = 0;
                ok = r.get32(v);
                f[k] = int32_t(v);
            }
            if (!ok || to.frames + run.frames > INT32_MAX)
                return "damaged recording (controls after frame " + std::to_string(to.frames) + ")";
            to.runs.push_back(run);
            to.frames += run.frames;
        } else if (tag == TAG_HASH) {
            uint32_t frame;
            uint64_t value;
            if (!r.get32(frame) || !r.get64(value)) return "damaged recording (hash)";
            // the recorder hashes every DEMO_HASH_EVERY frames, right after that frame's controls
            const int64_t due = (startFrame / DEMO_HASH_EVERY + 1 + int64_t(to.hashes.size())) * DEMO_HASH_EVERY;
            if (frame != to.frames || frame != due)
                return "damaged recording (hash of frame " + std::to_string(frame) + " out of sequence)";
            to.hashes.push_back(Hash{frame, value});
        } else if (tag == TAG_FILES) {
            uint32_t sv, skip, n;
            if (!r.get32(sv) || !r.get32(skip) || !r.get64(to.files.rng) || !r.get32(n) || n != to.files.table.size() ||
                !r.get(to.files.table.data(), n))
                return "damaged recording (files)";
            to.files.saved = int32_t(sv);
            to.files.skipOption = int32_t(skip);
            to.files.present = true;
        } else if (tag == TAG_BEST) {
            uint32_t n;
            if (!r.get32(n) || n != to.files.best.size() || !r.get(to.files.best.data(), n)) return "damaged recording (best times)";
        } else if (tag == TAG_START) {
            // the game as the level began: first of all, of this game's layout, and whole
            uint32_t n = 0;
            uint64_t check = 0;
            if (!to.runs.empty() || to.start.present || to.files.present || !r.get32(n) || n != sizeof(GameRecord) ||
                !r.get(&to.start.state, n) || !r.get64(to.start.rng) || !r.get64(check) || check != recordHash(to.start.state))
                return "damaged recording (the level's start)";
            int32_t level = 0;
            if (!settingOf(to, SET_LEVEL, level) || level < 1 || to.start.state.level != level)
                return "damaged recording (the level's start is of another level)";
            const std::string bad = carriedOutOfRange(to.start.state);
            if (!bad.empty()) return "damaged recording (the level's start: " + bad + " out of range)";
            to.start.present = true;
            startFrame = to.frames = to.start.state.gametic;
        } else if (tag == TAG_TRACK) {
            uint32_t n = 0;
            if (!r.get32(n) || n > r.left / sizeof(GhostPose)) return "damaged recording (track)";
            to.track.resize(n);
            for (GhostPose& g : to.track) {
                uint32_t x = 0, y = 0, pic = 0;  // the count was checked against what is left
                r.get32(x), r.get32(y), r.get32(pic);
                g = GhostPose{int32_t(x), int32_t(y), int32_t(pic)};
            }
        } else if (tag == TAG_LINE) {
            uint32_t n = 0;
            if (!r.get32(n) || n == 0 || n > 1000 || n > r.left) return "damaged recording (state line)";
            to.storedLine.assign(reinterpret_cast<const char*>(r.p), n);
            r.p += n;
            r.left -= n;
        } else {
            return "damaged recording (unknown record " + std::to_string(tag) + ")";
        }
    }
    to.recordedRun = to.files.present || to.start.present || !to.hashes.empty() || !to.storedLine.empty();
    // none of the hashes due may be missing; the last frame of a run that was quit is not run
    // through, so a run that ends on a multiple of DEMO_HASH_EVERY frames may lack that one
    const size_t due = size_t(to.frames / DEMO_HASH_EVERY - startFrame / DEMO_HASH_EVERY);
    if (to.recordedRun && to.hashes.size() != due && !(to.frames % DEMO_HASH_EVERY == 0 && to.hashes.size() + 1 == due))
        return "damaged recording (hashes missing after frame " +
               std::to_string((startFrame / DEMO_HASH_EVERY + int64_t(to.hashes.size())) * DEMO_HASH_EVERY) + ")";
    return "";
}

}  // namespace

uint64_t G_RecordHash(const GameRecord& r) { return recordHash(r); }

std::string G_DemoParse(const uint8_t* data, size_t size, bool anyVersion) {
    nextRun = nextHash = 0;
    usedOfRun = 0;
    divergedAt = -1;
    startApplied = false;
    framesBeforeStart = 0;
    return parse(rec, data, size, anyVersion);
}

namespace {

// --- the state hash over everything that play changes, a 64-bit word at a time: each step
// (xor, multiply by an odd number, fold the high half down) is one-to-one, so a change in any
// one word always changes the hash
struct WordHash {
    uint64_t h = 1469598103934665603ULL;
    void word(uint64_t w) {
        h = (h ^ w) * 0x9e3779b97f4a7c15ULL;
        h ^= h >> 32;
    }
    void add(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (; n >= 8; n -= 8, b += 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            word(w);
        }
        for (; n; --n) word(*b++);
    }
};

// The map changes in a few cells at a time, if at all: it is hashed in chunks, and a chunk is
// hashed again only when it differs from the copy kept of it at the last hash.
constexpr size_t MAP_CHUNK = 512;  // int32 values: 256 cells
std::vector<int32_t> hashedMap;
std::vector<uint64_t> chunkHashes;

uint64_t mapChunkHash(const int32_t* cells, size_t n) {
    WordHash f;
    for (size_t i = 0; i < n; i += 2) f.word(uint32_t(cells[i]));  // the blocks, not the cells' other half
    return f.h;
}

void addMap(WordHash& f, const std::vector<int32_t>& map) {
    const size_t chunks = (map.size() + MAP_CHUNK - 1) / MAP_CHUNK;
    if (hashedMap.size() != map.size()) {
        hashedMap.assign(map.size(), 0);
        chunkHashes.assign(chunks, 0);
        for (size_t c = 0; c < chunks; ++c) chunkHashes[c] = mapChunkHash(hashedMap.data() + c * MAP_CHUNK,
                                                                           std::min(MAP_CHUNK, map.size() - c * MAP_CHUNK));
    }
    f.word(map.size());
    for (size_t c = 0; c < chunks; ++c) {
        const size_t at = c * MAP_CHUNK, n = std::min(MAP_CHUNK, map.size() - at);
        if (std::memcmp(map.data() + at, hashedMap.data() + at, n * sizeof(int32_t)) != 0) {
            std::memcpy(hashedMap.data() + at, map.data() + at, n * sizeof(int32_t));
            chunkHashes[c] = mapChunkHash(map.data() + at, n);
        }
        f.word(chunkHashes[c]);
    }
}

int32_t resultOf() {
    if (game.runFinished) return RESULT_FINISHED;
    if (game.runGameOver) return RESULT_GAMEOVER;
    if (game.gamestate == GS_QUIT) return RESULT_QUIT;
    return RESULT_END;
}

}  // namespace

std::string G_DemoVersionFault(const std::string& made) {
    if (made == GLUTTO_VERSION) return "";
    if (made.empty()) return "made by an earlier Glutto (its header names no version); this is Glutto " GLUTTO_VERSION;
    std::string shown;  // a damaged name must not write control bytes to the terminal
    for (char c : made) shown += (c >= ' ' && c <= '~') ? c : '?';
    return "made by Glutto " + shown + "; this is Glutto " GLUTTO_VERSION;
}

namespace {

uint64_t recordHash(const GameRecord& r) {
    WordHash f;
    f.add(&r, sizeof r);
    return f.h;
}

std::string stateLine(int32_t result) {
    static const char* const results[] = {"end", "quit", "gameover", "finished"};
    char line[160];
    std::snprintf(line, sizeof line, "frames=%lld level=%d score=%d lives=%d x=%d y=%d result=%s", (long long)game.gametic,
                  game.level, game.score, game.lives, game.player.x, game.player.y, results[result]);
    return line;
}

}  // namespace

uint64_t G_StateHash() {
    WordHash f;
    // Every fixed-size field of the game state, but the three that the machine rather than play
    // decides: which mixer channel a sound got, the song's tempo before a power-up, and the
    // notice of a save that failed.
    GameRecord r = game;
    r.player.fallChannel = 0;
    r.savedTempo = 0;
    r.notice = {};
    f.add(&r, sizeof r);
    addMap(f, game.mapData);
    return f.h;
}

std::string G_StateLine() { return stateLine(resultOf()); }

namespace {

bool recording() { return !options.recordPath.empty(); }

bool hashesComparable() {
    int32_t layout = 0, hash = BYTE_HASH;
    settingOf(SET_HASH, hash);
    return settingOf(SET_LAYOUT, layout) && layout == STATE_LAYOUT && hash == STATE_HASH;
}
bool replaying() { return options.demoMode == DEMO_REPLAY || options.demoMode == DEMO_VALIDATE; }

int32_t openRecording() {
    std::string why;
    if (replaying()) {
        if (M_BeginFile(renewed, options.recordPath.c_str(), &why)) out.file = renewed.file;
    } else {
        out.file = std::fopen(options.recordPath.c_str(), "wb");  // written as it goes: a run cut short leaves what it played
        if (!out.file) why = std::strerror(errno);
    }
    if (!out.file) std::printf("glutto: cannot write the recording %s: %s\n", options.recordPath.c_str(), why.c_str());
    return out.file != nullptr;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa{}, sb{};
    return a == b || (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino);
}

int32_t readReplay() {
    const FileRead r = M_ReadFile(options.demoPath.c_str(), RECORDING_MAX);
    std::string why;
    if (r.status == READ_MISSING || (r.status == READ_OK && r.bytes.empty())) why = "no such recording, or it is empty";
    else if (r.status != READ_OK) why = std::string("not a recording: ") + M_ReadWhy(r);
    else if (r.more) why = "larger than any recording";
    // a replay that records renews the recording for the game as it is now, so it may read one of
    // another version: the renewed file is put in place only when the run ends on the same line
    else why = G_DemoParse(r.bytes.data(), r.bytes.size(), recording());
    // a level's run starts from a game of this very layout: there is nothing to renew
    if (why.empty() && rec.start.present && recording()) why = "a level's run cannot be renewed; play it with -replay or -validate";
    if (why.empty() && rec.madeBy != GLUTTO_VERSION)
        std::fprintf(stderr, "glutto: %s: %s: renewing it\n", options.demoPath.c_str(), G_DemoVersionFault(rec.madeBy).c_str());
    if (!why.empty()) {
        std::printf("glutto: %s: %s\n", options.demoPath.c_str(), why.c_str());
        return 0;
    }
    G_DemoTakeSettings();
    inputTap.replay = G_DemoReplayControls;
    filesFrozen = 1;  // a replay leaves the game.player's settings, game.hiscores and saved game alone
    return 1;
}

void writeHeader(Writer& w, int32_t level, int64_t frames) {
    const Setting header[] = {
        {SET_SEED, int32_t(options.fixedSeed)}, {SET_50HZ, set50HZMode}, {SET_UP2JUMP, cfgUp2Jump},
        {SET_FRAMES, int32_t(std::min<int64_t>(frames, INT32_MAX))}, {SET_LEVEL, level}, {SET_TEST, options.testMode},
        {SET_LAYOUT, STATE_LAYOUT}, {SET_HASH, STATE_HASH},
    };
    put(w, MAGIC, 8);
    put32(w, VERSION);
    put32(w, uint32_t(std::strlen(GLUTTO_VERSION)));
    put(w, GLUTTO_VERSION, std::strlen(GLUTTO_VERSION));
    put32(w, uint32_t(std::size(header) + 2 * BINDS));
    for (const Setting& s : header) {
        put32(w, s.id);
        put32(w, uint32_t(s.value));
    }
    for (uint32_t i = 0; i < uint32_t(BINDS); ++i) {
        put32(w, SET_KEY_BINDING + i);
        put32(w, uint32_t(keyBinding[i]));
        put32(w, SET_PAD_BINDING + i);
        put32(w, uint32_t(padBinding[i]));
    }
}

void writeHash(Writer& w, uint64_t h) {
    flushControls(w);  // a run of controls never reaches past a hash
    put8(w, TAG_HASH);
    put32(w, uint32_t(game.gametic));
    put64(w, h);
}

void writeLine(Writer& w, const std::string& line) {
    flushControls(w);
    put8(w, TAG_LINE);
    put32(w, uint32_t(line.size()));
    put(w, line.data(), line.size());
}

}  // namespace

// A replay that records as well writes what it plays into a recording of its own: a script of
// inputs alone (no hashes, no state line) becomes a whole recording that way.
int32_t G_DemoStart() {
    if (replaying() && recording() && sameFile(options.demoPath, options.recordPath)) {
        std::printf("glutto: %s: a recording cannot be played and written at once; name another file to write\n",
                    options.recordPath.c_str());
        return 0;
    }
    if (replaying() && !readReplay()) return 0;
    return !recording() || openRecording();
}

void G_DemoTakeSettings() {
    int32_t v;
    if (settingOf(SET_SEED, v)) options.fixedSeed = uint32_t(v);
    if (settingOf(SET_50HZ, v)) set50HZMode = v;
    if (settingOf(SET_FRAMES, v)) options.quitAfterFrames = v;
    if (settingOf(SET_LEVEL, v)) options.startLevel = v;
    if (settingOf(SET_TEST, v)) options.testMode = v;
}

void G_DemoSettings() {
    if (replaying()) {
        int32_t v;
        if (settingOf(SET_UP2JUMP, v)) cfgUp2Jump = v;
        for (const Setting& s : rec.settings)
            if (int32_t* b = bindingOf(s.id)) *b = s.value;
    }
    if (recording()) {
        writeHeader(out, options.startLevel, options.quitAfterFrames);
        out.pending.frames = 0;
        inputTap.record = tapControls;
    }
}

// A replay puts back what its recording read; whatever records (a replay too, renewing a
// script of inputs) stores what this run read, so the new recording plays the same in any
// working folder, whatever hiscore or saved game lies there.
void G_DemoFiles() {
    if (options.demoMode == DEMO_NONE) return;
    if (replaying() && rec.files.present) {
        game.saved = rec.files.saved;
        game.cheatStruct.word[CHEAT_SKIP_OPTION] = rec.files.skipOption;
        M_SetRandomState(rec.files.rng);
        std::memcpy(&game.hiscores, rec.files.table.data(), sizeof game.hiscores);
        std::memcpy(&game.best, rec.files.best.data(), sizeof game.best);
    }
    if (!recording()) return;
    put8(out, TAG_FILES);
    put32(out, uint32_t(game.saved));
    put32(out, uint32_t(game.cheatStruct.word[CHEAT_SKIP_OPTION]));
    put64(out, M_RandomState());
    put32(out, uint32_t(sizeof game.hiscores));
    put(out, &game.hiscores, sizeof game.hiscores);
    put8(out, TAG_BEST);
    put32(out, uint32_t(sizeof game.best));
    put(out, &game.best, sizeof game.best);
}

int32_t G_WriteScript(const char* path, const std::vector<Controls>& script) {
    Writer w;
    w.file = std::fopen(path, "wb");
    if (!w.file) return 0;
    writeHeader(w, options.startLevel, options.quitAfterFrames);
    for (const Controls& c : script) recordControls(w, c);
    flushControls(w);
    return std::fclose(w.file) == 0;
}

// --- a level's run, kept per level in the player's folder

void G_DemoLevelBegins(int32_t fresh) {
    if (fresh) levelBegan = true;
}

void G_DemoForgetLevelRun() {
    levelRun = LevelRun{};
    levelBegan = false;
}

void G_DemoLevelWon() {
    if (levelRun.active) levelRun.won = true;
}

namespace {

// The player's runs go to runs/ beside the other files; null when there is no such folder.
std::string runsFolder() {
    if (noPlayerFolder) return "";
    return configFolder && *configFolder ? std::string(configFolder) + "/runs" : std::string("runs");
}

bool levelRunsKept() { return !replaying() && !filesFrozen && !noPlayerFolder; }

void beginLevelRun() {
    levelRun = LevelRun{};
    levelRun.active = true;
    levelRun.startFrame = game.gametic;
    levelRun.w.bytes = &levelRun.bytes;
    Writer& w = levelRun.w;
    writeHeader(w, game.level, -1);
    put8(w, TAG_START);
    const GameRecord& start = game;
    put32(w, uint32_t(sizeof start));
    put(w, &start, sizeof start);
    put64(w, M_RandomState());
    put64(w, recordHash(start));
    inputTap.record = tapControls;
}

// Applies the level's start of the run replayed, once the replay's own level has begun: the game
// as it was then, the generator's state. The level itself is the one just loaded.
void applyLevelStart() {
    startApplied = true;
    takeCarried(game, rec.start.state);
    M_SetRandomState(rec.start.rng);
}

// A free name: levelNN-TIME.rec, or with -2, -3... when that is taken; "" when none is.
std::string freeRunName(const std::string& folder, int32_t level, const char* time) {
    char base[64];
    std::snprintf(base, sizeof base, "level%02d-%s", level, time);
    for (int32_t n = 1; n < 1000; ++n) {
        const std::string name = folder + "/" + base + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".rec";
        struct stat st{};
        if (lstat(name.c_str(), &st) != 0) return errno == ENOENT ? name : "";
    }
    return "";
}

void keepRunFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string why = "no free name";
    if (path.empty() || !M_WriteFileAtomic(path.c_str(), bytes.data(), bytes.size(), &why))
        std::fprintf(stderr, "glutto: the run %s was not saved: %s\n", path.c_str(), why.c_str());
}

// The level was won: the run ends on this frame, written as levelNN-TIME.rec, and kept as the
// level's best when the tally found it the best time.
void finishLevelRun() {
    LevelRun& run = levelRun;
    run.active = false;
    if (game.player.madeIt == MADE_IT_SKIPPED || !levelRunsKept()) return;
    Writer& w = run.w;
    flushControls(w);
    put8(w, TAG_TRACK);
    put32(w, uint32_t(run.track.size()));
    for (const GhostPose& g : run.track) {
        put32(w, uint32_t(g.x));
        put32(w, uint32_t(g.y));
        put32(w, uint32_t(g.picture));
    }
    // replayed alone, the run ends the game it plays: "finished", whatever this game goes on to
    writeLine(w, stateLine(RESULT_FINISHED));
    const std::string folder = runsFolder();
    struct stat st{};
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "glutto: the level's run was not saved: %s: %s\n", folder.c_str(), std::strerror(errno));
        return;
    }
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "glutto: the level's run was not saved: %s is not a folder\n", folder.c_str());
        return;
    }
    char time[32];
    M_FormatTime(game.levelClock, set50HZMode ? 50 : 60, time, sizeof time, TIME_FILE);
    keepRunFile(freeRunName(folder, game.level, time), run.bytes);
    if (game.tally.newBest) keepRunFile(G_BestRunPath(game.level), run.bytes);
}

// The hero as the ghost will show him at this moment of the level's clock.
void trackHero() {
    std::vector<GhostPose>& track = levelRun.track;
    const GhostPose pose{game.player.x, game.player.y, R_FigurePicture(&game.player, game.frameTime)};
    const size_t at = size_t(std::max(game.levelClock, 0));
    if (at >= track.size()) track.resize(at + 1, pose);
    track[at] = pose;
}

void levelRunFrame() {
    if (levelBegan) {
        levelBegan = false;
        if (rec.start.present && !startApplied && replaying()) applyLevelStart();
        else if (levelRunsKept() && game.level > 0) beginLevelRun();
        else levelRun.active = false;
        G_GhostLoad();
    }
    if (!levelRun.active) return;
    if (levelRun.won) {
        finishLevelRun();
        return;
    }
    trackHero();
    // the last frame is never hashed: a level won there ends the run replayed alone, whose state
    // differs from this game's in what the end of a run sets
    if (game.gametic > levelRun.startFrame && game.gametic % DEMO_HASH_EVERY == 0) writeHash(levelRun.w, G_StateHash());
}

}  // namespace

std::string G_BestRunPath(int32_t level) {
    char name[32];
    std::snprintf(name, sizeof name, "best-level%02d.rec", level);
    const std::string folder = runsFolder();
    return folder.empty() ? "" : folder + "/" + name;
}

std::vector<GhostPose> G_GhostTrackOf(const uint8_t* data, size_t size, int32_t level) {
    Recording best;
    int32_t stored = 0;
    if (!parse(best, data, size, false).empty() || !best.start.present || !settingOf(best, SET_LEVEL, stored) ||
        stored != level)
        return {};
    return std::move(best.track);
}

void G_GhostLoad() {
    std::vector<GhostPose> track;
    const std::string path = game.level > 0 && cfgGhost == GHOST_BEST_RUN ? G_BestRunPath(game.level) : "";
    if (!path.empty()) {
        const FileRead r = M_ReadFile(path.c_str(), RECORDING_MAX);
        if (r.status == READ_OK && !r.more) track = G_GhostTrackOf(r.bytes.data(), r.bytes.size(), game.level);
        // a best run that is there but shows nothing is said once; a missing one is no news
        if (r.status != READ_MISSING && track.empty())
            std::fprintf(stderr, "glutto: %s is no run of level %d of this game: no ghost\n", path.c_str(), game.level);
    }
    R_SetGhostTrack(std::move(track));
}

void G_DemoFrame() {
    levelRunFrame();
    if ((!recording() && !replaying()) || game.gametic % DEMO_HASH_EVERY) return;
    const uint64_t h = G_StateHash();
    if (recording()) {
        writeHash(out, h);
        std::fflush(out.file);
    }
    if (!replaying() || divergedAt >= 0 || !hashesComparable()) return;
    // the reader saw to it that the hashes stand one every DEMO_HASH_EVERY frames, in order
    if (nextHash >= rec.hashes.size() || rec.hashes[nextHash].frame != game.gametic) return;
    if (rec.hashes[nextHash++].value != h) {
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
        if (!rec.hashes.empty() && !hashesComparable())
            std::fprintf(stderr, "glutto: %s holds hashes of another layout or hash of the game state: only its state line is compared\n",
                         options.demoPath.c_str());
        // a script of inputs stores no line: there is nothing to compare it with
        if (divergedAt < 0 && !rec.storedLine.empty() && line != rec.storedLine) divergedAt = game.gametic;
        if (divergedAt >= 0) {
            std::printf("replay diverged at frame %lld\n", (long long)divergedAt);
            status = 1;
        } else if (rec.recordedRun && rec.storedLine.empty()) {
            // what a run cut short by a crash or a kill leaves behind
            std::printf("recording ends at frame %lld without its final state\n", (long long)game.gametic);
            status = 1;
        }
    }
    if (recording()) {
        writeLine(out, line);
        inputTap.record = nullptr;
        std::FILE* written = std::exchange(out.file, nullptr);
        std::string why;
        if (renewed.file) {
            // a renewed recording takes the place of the file named only when the replay succeeded
            if (status != 0) {
                M_AbandonFile(renewed);
                std::printf("glutto: %s was not written: the replay of %s did not succeed\n", options.recordPath.c_str(),
                            options.demoPath.c_str());
            } else if (!M_CommitFile(renewed, &why)) {
                std::printf("glutto: the recording %s could not be written: %s\n", options.recordPath.c_str(), why.c_str());
                status = 1;
            }
        } else if (std::fclose(written) != 0) {
            std::printf("glutto: the recording %s could not be written whole\n", options.recordPath.c_str());
            status = 1;
        }
    }
    return status;
}
