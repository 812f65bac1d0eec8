// Recordings of runs: what -record writes validates to the same state line, a changed hash is
// caught with the frame it belongs to, and damaged or foreign files are refused with a clear
// message and status 2, never a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/g_game.h"
#include "misc/m_state.h"
#include "test_world_support.h"
#include "files_support.h"

namespace {

using ftest::Outcome;

// The real program, headless, from the top of the checkout (where data/ lies).
Outcome glutto(const std::string& args) {
    // a run that blocks ends after a minute, as a failure, not as a hung test
    const std::string cmd = "cd " GLUTTO_SOURCE_DIR " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " GLUTTO_BINARY
                            " " + args + " 2>/dev/null";
    // `timeout` ends the child after 60 seconds and returns a nonzero status of its own, so a
    // replay that blocks fails the test instead of hanging the suite.
    return ftest::runCommand(cmd);
}


// gtest builds a new fixture for each test, so each test has its own `dir` and can reuse names
// like a.rec and x.rec.
class Recordings : public testing::Test {
  protected:
    wtest::TempDir dir;
    std::string path(const char* name) const { return dir.path() + "/" + name; }
    // Counts every entry in the folder, files and subfolders alike. A failed renewal is checked
    // against this count to prove it left nothing behind, such as a half-written temporary file.
    size_t filesInFolder() const {
        return size_t(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator{}));
    }
};

// Where each record of a recording lies, with the frames before it: enough to cut, edit or drop
// one as a crash, a careless edit or a tamperer would.
struct Record {
    // The record's first byte: 'C' a run of controls, 'H' a hash, 'L' the state line, plus 'F' and
    // 'B'. These are the only tags `records` accepts.
    char tag;
    // `at` is the offset of the tag byte and `end` is one past the record's last byte, so [at,
    // end) is what `without` cuts out and `at`/`end` are where the cutting tests truncate.
    size_t at, end;
    // The sum of the run lengths of every 'C' record before this one, which is the frame a
    // recording cut at `at` would end on.
    size_t framesBefore;
    // Only 'H' records set this; every other record keeps 0, which is why `find(rs, 'L')` with its
    // default frame matches the state line.
    uint32_t frame;  // a hash's frame
};

// Reads four bytes little-endian, with no bounds check: the caller must ensure at + 3 < b.size().
// Bytes 78 00 00 00 give 120.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Overwrites four bytes already in the vector and never grows it, so `at` must leave room for all
// four.
void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The header: the magic, the format, the game's version (its length, then its bytes), the
// number of settings and the settings.
size_t settingsCountAt(const std::vector<uint8_t>& b) { return 16 + size_t(le32(b, 12)); }

// Records start after the settings count and its pairs of 8 bytes each. With a 3-byte version and
// 8 settings, the count lies at 16 + 3 = 19, so the first record is at 19 + 4 + 64 = 87. The walk
// stops at the end of the bytes or at the first tag it doesn't know.
std::vector<Record> records(const std::vector<uint8_t>& b) {
    std::vector<Record> out;
    // `frames` accumulates the 'C' run lengths as the walk goes, so each record gets the number of
    // frames played before it.
    size_t at = settingsCountAt(b) + 4 + 8 * size_t(le32(b, settingsCountAt(b))), frames = 0;
    while (at < b.size()) {
        Record r{char(b[at]), at, at + 1, frames, 0};
        switch (r.tag) {
        // A 'C' record is the tag, a 4-byte run length and one Controls; an 'H' record is the tag,
        // a 4-byte frame and 8 more bytes.
        case 'C': r.end += 4 + sizeof(Controls), frames += le32(b, at + 1); break;
        case 'H': r.frame = le32(b, at + 1), r.end += 12; break;
        // The last 4 of the 20 bytes after the tag hold a length, and that many bytes follow.
        case 'F': r.end += 20 + size_t(le32(b, at + 17)); break;
        case 'L':
        case 'B': r.end += 4 + size_t(le32(b, at + 1)); break;
        // An unknown tag fails the test and returns the records parsed so far, because their sizes
        // past this point can't be known.
        default: ADD_FAILURE() << "record " << int(r.tag); return out;
        }
        out.push_back(r);
        at = r.end;
    }
    return out;
}

// Returns the first record with this tag and frame.
const Record& find(const std::vector<Record>& rs, char tag, uint32_t frame = 0) {
    for (const Record& r : rs)
        if (r.tag == tag && r.frame == frame) return r;
    // On a miss the test fails and gets a static zeroed Record (at = end = 0), so the returned
    // reference stays valid and the caller goes on without crashing.
    static const Record none{};
    ADD_FAILURE() << "no record " << tag << " " << frame;
    return none;
}

// The last run of controls before the hash of that frame.
const Record& lastRunBefore(const std::vector<Record>& rs, uint32_t frame) {
    // Keeps the last 'C' seen before the hash of `frame`. If that hash is absent, the result is
    // the last run in the file.
    const Record* run = &rs.front();
    for (const Record& r : rs) {
        if (r.tag == 'H' && r.frame == frame) break;
        if (r.tag == 'C') run = &r;
    }
    return *run;
}

// Copies the bytes before r.at and after r.end, splicing one whole record out while leaving every
// other record byte for byte.
std::vector<uint8_t> without(const std::vector<uint8_t>& b, const Record& r) {
    std::vector<uint8_t> out(b.begin(), b.begin() + std::ptrdiff_t(r.at));
    out.insert(out.end(), b.begin() + std::ptrdiff_t(r.end), b.end());
    return out;
}

TEST_F(Recordings, ARecordedRunValidatesToItsOwnStateLine) {
    // A fixed seed, level and frame count make the run repeatable; `-nopace` lets it run without
    // waiting for frame timing.
    const Outcome rec = glutto("-w -nopace -level 1 -seed 9 -frames 150 -record " + path("a.rec"));
    ASSERT_EQ(rec.status, 0) << rec.out;
    ASSERT_EQ(rec.out.rfind("frames=150 level=1 ", 0), 0u) << rec.out;
    EXPECT_NE(rec.out.find("result=quit"), std::string::npos) << "-frames ends a run like quitting: " << rec.out;

    // Validating replays the file and must print the very line recording printed, which proves the
    // replay reached the same state.
    const Outcome val = glutto("-validate " + path("a.rec"));
    EXPECT_EQ(val.status, 0) << val.out;
    EXPECT_EQ(val.out, rec.out);
}

TEST_F(Recordings, AChangedHashIsReportedWithItsFrame) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 150 -record " + path("a.rec")).status, 0);
    std::vector<uint8_t> b = ftest::slurpBytes(path("a.rec"));
    // the second hash record is the one of frame 120
    size_t at = 0;
    // Looks for an 'H' followed by 120 as a little-endian 32-bit frame, i.e. the bytes 'H' 78 00
    // 00 00, and stops at the first such match.
    for (int seen = 0; at < b.size(); ++at) {
        if (b[at] == 'H' && at + 5 <= b.size() && b[at + 1] == 120 && b[at + 2] == 0 && b[at + 3] == 0 && b[at + 4] == 0) {
            seen++;
            break;
        }
    }
    ASSERT_LT(at, b.size()) << "a hash for frame 120";
    // at + 5 is the first byte after the frame field, so this flips one bit of the stored hash for
    // frame 120.
    b[at + 5] ^= 1;
    ftest::spitBytes(path("b.rec"), b);
    const Outcome val = glutto("-validate " + path("b.rec"));
    EXPECT_EQ(val.status, 1) << val.out;
    EXPECT_NE(val.out.find("replay diverged at frame 120"), std::string::npos) << val.out;
}

TEST_F(Recordings, DamagedOrForeignFilesAreRefused) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 30 -record " + path("a.rec")).status, 0);
    const std::vector<uint8_t> good = ftest::slurpBytes(path("a.rec"));
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    std::vector<uint8_t> badVersion = good;
    // Byte 8 is the low byte of the format field, so the format reads as 99 while the magic stays
    // intact.
    badVersion[8] = 99;
    std::vector<uint8_t> unknownTag = good;
    unknownTag.push_back('Z');
    std::vector<uint8_t> cutControls = good;  // a run of frames whose record stops short
    // A 'C' tag with a run of 5 frames but only one byte of the Controls that should follow,
    // appended after the state line.
    for (uint8_t v : {uint8_t('C'), uint8_t(5), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0x20)}) cutControls.push_back(v);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"garbage", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a Glutto recording"},
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}, "not a Glutto recording"},
        {"cut in the magic", cut(5), "not a Glutto recording"},
        {"cut in the settings", cut(30), "damaged recording"},
        {"another format", badVersion, "another format (99); this is Glutto " GLUTTO_VERSION},
        {"an unknown record", unknownTag, "damaged recording"},
        {"controls cut short", cutControls, "damaged recording"},
        {"empty", {}, "no such recording"},
    };
    // Every refusal here must end with status 2, whatever the damage, and the message must name
    // the damage.
    for (const auto& c : cases) {
        ftest::spitBytes(path("x.rec"), c.bytes);
        const Outcome val = glutto("-validate " + path("x.rec"));
        EXPECT_EQ(val.status, 2) << c.what << ": " << val.out;
        EXPECT_NE(val.out.find(c.says), std::string::npos) << c.what << ": " << val.out;
    }
    const Outcome missing = glutto("-validate " + path("none.rec"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("no such recording"), std::string::npos) << missing.out;
}

// A script of inputs alone, as a search for a level's solution would write it: the header and
// every frame's controls, no hashes and no state line.
std::vector<uint8_t> script(int32_t level, int32_t frames, const std::vector<Controls>& controls) {
    // Writes the 8-byte magic, format 3, the version's length and bytes, then three settings as
    // id/value pairs. Each Controls becomes its own 'C' record with a run length of 1.
    std::vector<uint8_t> b = {'G', 'L', 'U', 'T', 'R', 'E', 'C', 0};
    auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    put32(3);
    put32(uint32_t(std::strlen(GLUTTO_VERSION)));
    b.insert(b.end(), GLUTTO_VERSION, GLUTTO_VERSION + std::strlen(GLUTTO_VERSION));
    put32(3);
    // Three pairs: id 1 with 5, id 4 with the frame count and id 5 with the level.
    for (uint32_t v : {1u, 5u, 4u, uint32_t(frames), 5u, uint32_t(level)}) put32(v);  // seed 5, frames, level
    for (const Controls& c : controls) {
        b.push_back('C');
        put32(1);
        // Copies the Controls out as 32-bit words, which takes its size to be a whole number of
        // int32 fields.
        const int32_t* f = reinterpret_cast<const int32_t*>(&c);
        for (size_t i = 0; i < sizeof c / sizeof *f; ++i) put32(uint32_t(f[i]));
    }
    return b;
}

TEST_F(Recordings, AScriptOfInputsBecomesAWholeRecording) {
    // Frames 0 to 99 press nothing; frame 100 sends the right arrow going down, and frames 101 to
    // 119 keep it held.
    std::vector<Controls> frames(120, NO_CONTROLS);
    frames[100] = {CTRL_RIGHT, CTRL_RIGHT, 0, 0x4000004f, 79, -1, 0, -1, -1, CE_KEY | CE_HELD, 0};  // the right arrow goes down
    for (int i = 101; i < 120; ++i) frames[size_t(i)] = {CTRL_RIGHT, 0, 0, 0, 0, -1, 0, -1, -1, CE_HELD, 0};
    ftest::spitBytes(path("s.rec"), script(1, 120, frames));
    // Validating the bare script while recording fills in the hashes and the state line. The
    // second validation proves the filled-in file replays to the same line.
    const Outcome made = glutto("-validate " + path("s.rec") + " -record " + path("full.rec"));
    ASSERT_EQ(made.status, 0) << made.out;
    ASSERT_EQ(made.out.rfind("frames=120 level=1 ", 0), 0u) << made.out;
    const Outcome again = glutto("-validate " + path("full.rec"));
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out, made.out);
}

}  // namespace

namespace {

// The settings in a recording's header, in the order the recorder writes them.
enum { AT_SEED, AT_50HZ, AT_UP2JUMP, AT_FRAMES, AT_LEVEL, AT_TEST, AT_LAYOUT, AT_HASH };
// The offset of the value in the setting-th id/value pair: 16 + version length reaches the count,
// 4 skips it, 8 per earlier pair, and 4 more skips the id. With a 3-byte version, AT_LEVEL (4)
// gives 16 + 3 + 4 + 32 + 4 = 59.
size_t valueAt(int setting) { return 16 + std::strlen(GLUTTO_VERSION) + 4 + 8 * size_t(setting) + 4; }

TEST_F(Recordings, ASettingNoRunCanHaveIsDamage) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 30 -record " + path("a.rec")).status, 0);
    const std::vector<uint8_t> good = ftest::slurpBytes(path("a.rec"));
    const struct {
        size_t at;
        int32_t value;
        const char* says;
    } cases[] = {
        {valueAt(AT_LEVEL), 35, "level 35 is not from 0 to 34"},
        {valueAt(AT_LEVEL), 99, "level 99 is not"},
        {valueAt(AT_LEVEL), 1000, "level 1000 is not"},
        {valueAt(AT_LEVEL), -1, "level -1 is not"},
        {valueAt(AT_50HZ), 2, "50 Hz 2 is not from 0 to 1"},
        {valueAt(AT_UP2JUMP), -3, "up to jump -3 is not"},
        {valueAt(AT_FRAMES), -2, "frames -2 is not"},
        {valueAt(AT_TEST), 7, "test mode 7 is not"},
        {valueAt(AT_TEST) - 4, 77, "unknown setting 77"},
    };
    // Each case changes one value in a good recording, so the refusal can only come from that
    // value.
    for (const auto& c : cases) {
        std::vector<uint8_t> b = good;
        putLe32(b, c.at, uint32_t(c.value));
        ftest::spitBytes(path("x.rec"), b);
        // valueAt(AT_TEST) - 4 is the id of the test-mode pair, not its value, so that case
        // reports an unknown setting id.
        const Outcome val = glutto("-validate " + path("x.rec"));
        EXPECT_EQ(val.status, 2) << c.says << ": " << val.out;
        EXPECT_NE(val.out.find(std::string("damaged recording (") + c.says), std::string::npos) << val.out;
    }
    // level 0 is what a run that began on the start-up screens stores
    ASSERT_EQ(glutto("-w -nopace -seed 9 -frames 100 -record " + path("menu.rec")).status, 0);
    // A run that started on the start-up screens stores level 0 and validates, so 0 is in range
    // even though -level refuses it.
    EXPECT_EQ(le32(ftest::slurpBytes(path("menu.rec")), valueAt(AT_LEVEL)), 0u);
    const Outcome menu = glutto("-validate " + path("menu.rec"));
    EXPECT_EQ(menu.status, 0) << menu.out;
}

// A recording made before the game state's layout or its hash changed has hashes of another
// state: they cannot be compared, so its state line alone decides, and a changed line is still
// caught.
TEST_F(Recordings, HashesOfAnotherLayoutLeaveTheStateLineToDecide) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 150 -record " + path("a.rec")).status, 0);
    const std::vector<uint8_t> today = ftest::slurpBytes(path("a.rec"));
    const std::vector<Record> rs = records(today);
    std::vector<uint8_t> older;
    // Lowering the layout or hash setting by one makes the recording look older. Its hashes then
    // can't be compared, so the flipped hash at frame 120 must not fail the replay.
    for (const int setting : {AT_LAYOUT, AT_HASH}) {
        older = today;
        putLe32(older, valueAt(setting), le32(older, valueAt(setting)) - 1);
        older[find(rs, 'H', 120).at + 5] ^= 1;  // a hash the state of today would not match
        ftest::spitBytes(path("older.rec"), older);
        const Outcome val = glutto("-validate " + path("older.rec"));
        EXPECT_EQ(val.status, 0) << setting << ": " << val.out;
        EXPECT_EQ(val.out.rfind("frames=150 level=1 ", 0), 0u) << setting << ": " << val.out;
    }

    // `older` still holds the last loop's copy, the one with the hash setting lowered.
    std::vector<uint8_t> changed = older;
    const Record& line = find(rs, 'L');
    // line.at + 5 skips the tag and the 4-byte length to the text's first byte. "frames=" is 7
    // characters, so this flips the '1' of 150 to '0'.
    changed[line.at + 5 + 7] ^= 1;  // a digit of "frames=150"
    ftest::spitBytes(path("changed.rec"), changed);
    const Outcome diverged = glutto("-validate " + path("changed.rec"));
    EXPECT_EQ(diverged.status, 1) << diverged.out;
    EXPECT_NE(diverged.out.find("replay diverged"), std::string::npos) << diverged.out;
}

TEST_F(Recordings, ARecordingThatEndsWithoutItsStateLineIsIncomplete) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 150 -record " + path("a.rec")).status, 0);
    const std::vector<uint8_t> good = ftest::slurpBytes(path("a.rec"));
    const std::vector<Record> rs = records(good);
    // Each cut keeps the records before `n` whole, so the validator sees a recording that simply
    // stops.
    auto cutAt = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int frame;
    } cases[] = {
        {"the state line deleted", without(good, find(rs, 'L')), 150},
        {"cut right after the hash of frame 120", cutAt(find(rs, 'H', 120).end), 120},
        {"cut right before the hash of frame 120", cutAt(find(rs, 'H', 120).at), 120},
        {"cut between two runs of controls", cutAt(lastRunBefore(rs, 120).at), int(lastRunBefore(rs, 120).framesBefore)},
    };
    // The expected frame is where the kept controls run out: 120 for the cuts at the hash, or the
    // last run's `framesBefore` when that run is dropped.
    for (const auto& c : cases) {
        ftest::spitBytes(path("x.rec"), c.bytes);
        const Outcome val = glutto("-validate " + path("x.rec"));
        EXPECT_EQ(val.status, 1) << c.what << ": " << val.out;
        EXPECT_NE(val.out.find("recording ends at frame " + std::to_string(c.frame) + " without its final state"),
                  std::string::npos)
            << c.what << ": " << val.out;
    }
}

TEST_F(Recordings, AHashOutOfItsPlaceIsDamage) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 150 -record " + path("a.rec")).status, 0);
    const std::vector<uint8_t> good = ftest::slurpBytes(path("a.rec"));
    const std::vector<Record> rs = records(good);
    // Rewrites only the frame field of one hash, at + 1, leaving the hash bytes as they were.
    auto hashFrame = [&](uint32_t frame, uint32_t to) {
        std::vector<uint8_t> b = good;
        putLe32(b, find(rs, 'H', frame).at + 1, to);
        return b;
    };
    std::vector<uint8_t> afterLine = good;
    // A byte appended after the state line; the validator must refuse whatever follows that line.
    afterLine.push_back('p');
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"a hash's frame set back", hashFrame(120, 119), "hash of frame 119 out of sequence"},
        {"a hash's frame set ahead", hashFrame(60, 120), "hash of frame 120 out of sequence"},
        {"a hash's frame set far ahead", hashFrame(120, 4000000000u), "out of sequence"},
        {"the first hash deleted", without(good, find(rs, 'H', 60)), "hash of frame 120 out of sequence"},
        {"the last hash deleted", without(good, find(rs, 'H', 120)), "hashes missing after frame 60"},
        {"a poll after the state line", afterLine, "records after the state line"},
    };
    // Misplaced or missing hashes are damage, status 2, not a divergence, status 1.
    for (const auto& c : cases) {
        ftest::spitBytes(path("x.rec"), c.bytes);
        const Outcome val = glutto("-validate " + path("x.rec"));
        EXPECT_EQ(val.status, 2) << c.what << ": " << val.out;
        EXPECT_NE(val.out.find(c.says), std::string::npos) << c.what << ": " << val.out;
    }
}

TEST_F(Recordings, ARecordingThatIsNoFileIsRefusedWithoutWaiting) {
    // A FIFO would block a reader until some writer opens it, so the validator must refuse it
    // before opening it or the run would sit until the timeout.
    ASSERT_EQ(mkfifo(path("pipe.rec").c_str(), 0600), 0);
    std::filesystem::create_directory(path("folder.rec"));
    for (const char* name : {"pipe.rec", "folder.rec"}) {
        const Outcome val = glutto("-validate " + path(name));
        EXPECT_EQ(val.status, 2) << name << ": " << val.out;
        EXPECT_NE(val.out.find("not a recording: it is not a regular file"), std::string::npos) << name << ": " << val.out;
    }
}

TEST_F(Recordings, TheRecordingPlayedIsNeverTheOneWritten) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 30 -record " + path("a.rec")).status, 0);
    const std::vector<uint8_t> good = ftest::slurpBytes(path("a.rec"));
    std::filesystem::create_directory(path("sub"));
    std::filesystem::create_symlink(path("a.rec"), path("link.rec"));
    // The same file named three ways: directly, through sub/.., and through a symlink. Each must
    // be recognised as the recording being played.
    for (const std::string& out : {path("a.rec"), path("sub") + "/../a.rec", path("link.rec")}) {
        for (const char* mode : {"-validate ", "-replay "}) {
            const Outcome val = glutto(mode + path("a.rec") + " -record " + out);
            EXPECT_EQ(val.status, 2) << mode << out << ": " << val.out;
            EXPECT_NE(val.out.find("cannot be played and written at once"), std::string::npos) << out << ": " << val.out;
            // The refused run must leave the original recording byte for byte as it was.
            EXPECT_EQ(ftest::slurpBytes(path("a.rec")), good) << mode << out;
        }
    }
}

TEST_F(Recordings, ARenewedRecordingIsWrittenOnlyWhenTheReplaySucceeds) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 150 -record " + path("a.rec")).status, 0);
    const std::vector<uint8_t> good = ftest::slurpBytes(path("a.rec"));
    const std::vector<Record> rs = records(good);
    std::vector<uint8_t> diverged = good;
    diverged[find(rs, 'H', 60).at + 5] ^= 1;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a replay that diverges", diverged},
        {"a recording without its state line", without(good, find(rs, 'L'))},
    };
    // out.rec already holds these bytes, so a failed renewal is seen to have left it untouched.
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    for (const auto& c : cases) {
        ftest::spitBytes(path("x.rec"), c.bytes);
        ftest::spitBytes(path("out.rec"), old);
        const size_t files = filesInFolder();
        const Outcome val = glutto("-validate " + path("x.rec") + " -record " + path("out.rec"));
        EXPECT_EQ(val.status, 1) << c.what << ": " << val.out;
        EXPECT_NE(val.out.find("out.rec was not written"), std::string::npos) << c.what << ": " << val.out;
        EXPECT_EQ(ftest::slurpBytes(path("out.rec")), old) << c.what;
        EXPECT_EQ(filesInFolder(), files) << c.what << ": nothing is left beside it";
    }
    // Renewing a good recording writes exactly the bytes the original run wrote.
    const Outcome renewed = glutto("-validate " + path("a.rec") + " -record " + path("out.rec"));
    ASSERT_EQ(renewed.status, 0) << renewed.out;
    EXPECT_EQ(ftest::slurpBytes(path("out.rec")), good) << "the same run, recorded again";
}

// A run plays the same only in the game that made it: the header names that game's version, and
// a recording of another version, or of the format that named none, is refused naming both,
// unless it is being renewed.
std::vector<uint8_t> withVersion(const std::vector<uint8_t>& good, uint32_t format, const std::string& version) {
    // Keeps the magic and format field (12 bytes) and rewrites the format. From format 3 on, a
    // version length and its bytes follow; format 2 has none. The rest of the file is copied from
    // the settings count on.
    std::vector<uint8_t> b(good.begin(), good.begin() + 12);
    putLe32(b, 8, format);
    if (format >= 3) {
        b.resize(16);
        putLe32(b, 12, uint32_t(version.size()));
        b.insert(b.end(), version.begin(), version.end());
    }
    b.insert(b.end(), good.begin() + std::ptrdiff_t(settingsCountAt(good)), good.end());
    return b;
}

TEST_F(Recordings, ARecordingOfAnotherVersionIsRefusedNamingBoth) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 90 -record " + path("a.rec")).status, 0);
    const std::vector<uint8_t> good = ftest::slurpBytes(path("a.rec"));
    // Rebuilding a good file with its own format and version must give it back unchanged, which
    // checks the offsets this helper uses.
    ASSERT_EQ(withVersion(good, 3, GLUTTO_VERSION), good) << "the header as the test reads it";
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;  // "" when it plays
    } cases[] = {
        {"this version", good, ""},
        {"another version", withVersion(good, 3, "0.9"), "made by Glutto 0.9; this is Glutto " GLUTTO_VERSION},
        {"a later version", withVersion(good, 3, GLUTTO_VERSION ".1"), "made by Glutto " GLUTTO_VERSION ".1; this is Glutto " GLUTTO_VERSION},
        {"a version that is no text", withVersion(good, 3, std::string("1\x1b[2J", 5)), "made by Glutto 1?[2J; this is Glutto " GLUTTO_VERSION},
        {"no version", withVersion(good, 2, ""), "made by an earlier Glutto (its header names no version); this is Glutto " GLUTTO_VERSION},
        {"an empty version", withVersion(good, 3, ""), "damaged recording (version)"},
        {"a version longer than any", withVersion(good, 3, std::string(33, '1')), "damaged recording (version)"},
    };
    for (const auto& c : cases) {
        // An empty string from G_DemoParse means the header is accepted, and any other string is
        // the refusal message.
        EXPECT_EQ(G_DemoParse(c.bytes.data(), c.bytes.size()), c.says) << c.what;
        const bool versionOnly = std::strstr(c.says, "made by") != nullptr;
        // With the third argument true, as when renewing, only a version mismatch is let through;
        // damage is still refused.
        EXPECT_EQ(G_DemoParse(c.bytes.data(), c.bytes.size(), true).empty(), *c.says == 0 || versionOnly) << c.what;
    }

    // the program says so and ends with the status of any other refusal; renewing it is allowed
    ftest::spitBytes(path("old.rec"), withVersion(good, 3, "0.9"));
    // Refusal for another version ends with status 2, as the other refusals do, and the message
    // begins with the file's path.
    const Outcome refused = glutto("-validate " + path("old.rec"));
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_NE(refused.out.find(path("old.rec") + ": made by Glutto 0.9; this is Glutto " GLUTTO_VERSION), std::string::npos)
        << refused.out;
    const Outcome renewed = glutto("-validate " + path("old.rec") + " -record " + path("new.rec"));
    ASSERT_EQ(renewed.status, 0) << renewed.out;
    EXPECT_EQ(ftest::slurpBytes(path("new.rec")), good) << "renewed, it names this version";
}

}  // namespace
