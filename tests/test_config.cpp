// The configuration file: what each line does to the settings, a round trip of every setting,
// and a write that fails leaving the old file as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/s_audio.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "temp_support.h"

namespace {

// SetUp puts every setting the tests read at a known value. It makes the working folder a new
// temporary one, because the configuration is read from and written to the working folder. Several
// tests call SetUp and TearDown themselves, once for each case.
class Config : public testing::Test {
  protected:
    void SetUp() override {
        resetDefaultControls();
        _mus_volume_100_ = 80;
        _sfx_volume_100_ = 60;
        cfgUp2Jump = 0;
        mpFlags = 3;
        mpResamplingMode = 1;
        // Zeroing these makes a limit visible: "mpReverbDelay=0" reads as 40, not as the 0 it
        // already was.
        mpReverbDepth = mpReverbDelay = mpBassAmount = mpBassRange = mpSurroundDepth = mpSurroundDelay = 0;
        folder = ttest::makeTempFolder("cfg");
        ASSERT_FALSE(folder.empty());
        home = std::filesystem::current_path();
        std::filesystem::current_path(folder);  // the file goes to the working folder
    }
    void TearDown() override {
        // Moves back before removing, so the process is never left inside a deleted folder.
        std::filesystem::current_path(home);
        // Uses the error_code overload, so a failed removal does not throw from TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The bytes exactly, in a buffer of their size: a read past them is a read past the heap block.
    static void parse(const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        parseConfig(bytes.data(), int32_t(bytes.size()));
    }
    std::string path() const { return folder + "/glutto.cfg"; }
    // Reads the file as raw bytes, so newlines are compared exactly as they were written.
    std::string fileText() const {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string folder;
    std::filesystem::path home;
};

// INT32_MIN is a value no case uses as a real starting value, so it can mean "leave the setting as
// SetUp made it".
constexpr int32_t NO_CHANGE = INT32_MIN;

TEST_F(Config, EachLineAndItsLimits) {
    const struct {
        const char* text;
        int32_t* setting;
        int32_t expected;
        int32_t before = NO_CHANGE;  // the setting's value before the file is read, if not its default
    } cases[] = {
        {"mus_volume=55\n", &_mus_volume_100_, 55},
        {"mus_volume=150\n", &_mus_volume_100_, 100},
        {"mus_volume=-3\n", &_mus_volume_100_, 100},
        {"mus_volume=99999999999\n", &_mus_volume_100_, 100},
        {"sfx_volume=0\n", &_sfx_volume_100_, 0},
        {"mus_volume=40\nmus_volume=60\n", &_mus_volume_100_, 60},  // the last one wins
        {"k_left=a\n", &LEFT_KEY, 97},
        {"k_left=97\n", &LEFT_KEY, 97},
        {"k_left=-1\n", &LEFT_KEY, DEFAULT_LEFT_KEY},
        {"k_start=-5\n", &START_KEY, -5},
        {"j_start=-5\n", &START_BUTTON, DEFAULT_START_BUTTON},
        {"j_start=4\n", &START_BUTTON, 4},
        {"k_left=5\nk_left=6\n", &LEFT_KEY, 6},             // until both of its lines are found, a later one replaces
        {"k_left=5\nj_left=1\nk_left=6\n", &LEFT_KEY, 5},  // then the scan stops
        {"# keys: k_right=15 (mid-line)\n", &RIGHT_KEY, 15},  // a name counts wherever it stands
        {"k_pause=5\n", &PAUSE_KEY, DEFAULT_PAUSE_KEY},
        {"j_pause=5\n", &PAUSE_BUTTON, DEFAULT_PAUSE_BUTTON},
        {"k_up=a", &UP_KEY, 97},  // at the very end of a file without a final newline
        {"j_down=3", &DOWN_BUTTON, 3},
        {"up2jump=1", &cfgUp2Jump, 1},
        {"up2jump=2\n", &cfgUp2Jump, 1},
        {"up2jump=x\n", &cfgUp2Jump, 0, 1},
        {"up2jump=0\n", &cfgUp2Jump, 0, 1},
        {"leveltime=1\n", &cfgLevelTime, 1},
        {"leveltime=-1\n", &cfgLevelTime, 0, 1},
        {"ghost=0\n", &cfgGhost, GHOST_OFF, GHOST_BEST_RUN},
        {"ghost=7\n", &cfgGhost, GHOST_BEST_RUN, GHOST_OFF},
        {"mpReverbDelay=0\n", &mpReverbDelay, 40},
        {"mpReverbDelay=201\n", &mpReverbDelay, 200},
        {"mpReverbDepth=-1\n", &mpReverbDepth, 0},
        {"mpBassRange=5\n", &mpBassRange, 10},
        {"mpBassAmount=101\n", &mpBassAmount, 100},
        {"mpSurroundDelay=4\n", &mpSurroundDelay, 5},
        {"mpSurroundDelay=41\n", &mpSurroundDelay, 40},
        {"mpSurroundDepth=33\n", &mpSurroundDepth, 33},
        {"mpResamplingMode=3\n", &mpResamplingMode, 3},
        {"mpResamplingMode=4\n", &mpResamplingMode, 1},
        {"mpFlagsREVERB=1\n", &mpFlags, 3 | 4},
        {"mpFlagsOVERSAMPLING=0\n", &mpFlags, 2},
        {"mpFlagsNOISE_REDUCTION=7\n", &mpFlags, 3},
        {"mpFlagsSURROUND=1", &mpFlags, 3 | 16},
        {"", &_mus_volume_100_, 80},
    };
    // Each case gets a fresh SetUp and its own folder, and only its own text is parsed. The last
    // matching line in a case decides the result, as in "mus_volume=40" followed by
    // "mus_volume=60", which ends at 60.
    for (const auto& c : cases) {
        SetUp();
        // A starting value lets a case show a change that the default would hide. For example,
        // "up2jump=x" starting from 1 ends at 0, so an unreadable value counts as 0 rather than
        // being skipped.
        if (c.before != NO_CHANGE) *c.setting = c.before;
        parse(c.text);
        EXPECT_EQ(*c.setting, c.expected) << c.text;
        TearDown();
    }
}

TEST_F(Config, ALineOnItsOwnChangesNothingElse) {
    parse("up2jump=1");
    EXPECT_EQ(cfgUp2Jump, 1);
    EXPECT_EQ(_mus_volume_100_, 80);
    EXPECT_EQ(_sfx_volume_100_, 60);
    EXPECT_EQ(mpFlags, 3);
    EXPECT_EQ(mpResamplingMode, 1);
    EXPECT_EQ(mpReverbDelay, 0);
    EXPECT_EQ(JUMP_KEY, DEFAULT_JUMP_KEY);
    EXPECT_EQ(UP_KEY, DEFAULT_UP_KEY);
    EXPECT_EQ(JUMP_BUTTON, DEFAULT_JUMP_BUTTON);
}

// A setting cut anywhere at the file's end is read from what is there, and never past it.
TEST_F(Config, EveryCutOfAFileStaysInsideIt) {
    SetUp();
    const std::string whole = "k_up=100\nmus_volume=45\nmpSurroundDelay=12\nup2jump=1";
    // Parses every prefix of the text, from empty to whole, each one the exact size of its buffer.
    // A line cut short, such as "k_up=1", must be read only up to its last byte.
    for (size_t n = 0; n <= whole.size(); ++n) parse(whole.substr(0, n));
    // The last prefix parsed is the whole text, so its values remain: k_up=100 and up2jump=1.
    EXPECT_EQ(UP_KEY, 100);
    EXPECT_EQ(cfgUp2Jump, 1);
}

// Every global the file stores, in one list, so a round trip compares them all.
int32_t* const stored[] = {&_mus_volume_100_, &_sfx_volume_100_, &JUMP_BUTTON, &START_BUTTON, &UP_BUTTON,
                           &DOWN_BUTTON, &LEFT_BUTTON, &RIGHT_BUTTON, &JUMP_KEY, &START_KEY, &UP_KEY, &DOWN_KEY,
                           &LEFT_KEY, &RIGHT_KEY, &mpFlags, &mpResamplingMode, &mpReverbDepth, &mpReverbDelay,
                           &mpBassAmount, &mpBassRange, &mpSurroundDepth, &mpSurroundDelay, &cfgUp2Jump,
                           &cfgLevelTime, &cfgGhost};

// Reads the settings in the order of stored, so comparing two snapshots compares all 25 settings
// at once.
std::vector<int32_t> snapshot() {
    std::vector<int32_t> v;
    for (int32_t* p : stored) v.push_back(*p);
    return v;
}

TEST_F(Config, EverySettingSurvivesAWriteAndARead) {
    const struct {
        std::vector<int32_t> values;
    } cases[] = {
        // letters and the codes next to them, flags off, the ends of every range
        {{35, 100, 0, 11, 8, 2, 1, 4, 'x', 225, 'a', 'z', 96, 123, 0, 3, 55, 40, 100, 10, 7, 40, 1, 1, 0}},
        {{0, 5, 15, 0, 1, 4, 8, 2, 'q', 40, 82, 81, 80, 79, 31, 0, 0, 200, 0, 100, 100, 5, 0, 0, 1}},
    };
    // Each list gives one value for each of the 25 entries in stored, in the same order. The first
    // list has mpFlags 0, so every flag line is written off; the second has 31.
    for (const auto& c : cases) {
        SetUp();
        // Catches a list that has one value too many or too few for stored.
        ASSERT_EQ(c.values.size(), std::size(stored));
        for (size_t i = 0; i < std::size(stored); ++i) *stored[i] = c.values[i];
        // Sets pause to a value other than its default, so the read below can show that the pause
        // button is never read.
        PAUSE_BUTTON = 6;
        const std::string text = configText();
        dumpConfig();
        EXPECT_EQ(fileText(), text);

        // These are the 30 line names in writing order. That is more than the 25 stored settings,
        // because mpFlags is written as five flag lines and j_pause also gets a line of its own.
        const char* names[] = {"mus_volume=", "sfx_volume=", "j_jump=", "j_pause=", "j_start=", "j_up=", "j_down=",
                               "j_left=", "j_right=", "k_jump=", "k_start=", "k_up=", "k_down=", "k_left=",
                               "k_right=", "mpFlagsOVERSAMPLING=", "mpResamplingMode=", "mpFlagsNOISE_REDUCTION=",
                               "mpFlagsREVERB=", "mpReverbDepth=", "mpReverbDelay=", "mpFlagsMEGABASS=",
                               "mpBassAmount=", "mpBassRange=", "mpFlagsSURROUND=", "mpSurroundDepth=",
                               "mpSurroundDelay=", "up2jump=", "leveltime=", "ghost="};
        std::istringstream lines(text);
        std::string line;
        size_t i = 0;
        for (; std::getline(lines, line); ++i) {
            ASSERT_LT(i, std::size(names)) << line;
            // rfind with position 0 only matches at the start, so this checks that the line begins
            // with the expected name.
            EXPECT_EQ(line.rfind(names[i], 0), 0u) << line;
        }
        // Checks that no expected line is missing from the end of the text.
        EXPECT_EQ(i, std::size(names));

        // back to the defaults, then read the file
        const std::vector<int32_t> written = snapshot();
        // Puts back the values SetUp gives, so only loadConfig can bring back the written values.
        resetDefaultControls();
        _mus_volume_100_ = 80;
        _sfx_volume_100_ = 60;
        mpFlags = 3;
        mpResamplingMode = 1;
        mpReverbDepth = mpReverbDelay = mpBassAmount = mpBassRange = mpSurroundDepth = mpSurroundDelay = 0;
        cfgUp2Jump = 0;
        loadConfig();
        EXPECT_EQ(snapshot(), written);
        EXPECT_EQ(PAUSE_BUTTON, DEFAULT_PAUSE_BUTTON) << "pause is written, never read";
        TearDown();
    }
}

TEST_F(Config, KeyLinesWriteLettersAsLetters) {
    const struct {
        int32_t value;
        const char* line;
    } cases[] = {{96, "k_up=96\n"}, {97, "k_up=a\n"}, {122, "k_up=z\n"}, {123, "k_up=123\n"}, {-5, "k_up=-5\n"}};
    for (const auto& c : cases) {
        std::string out;
        // dumpKey appends to out. Per the cases, only 97 to 122 are written as letters, while 96,
        // 123 and negative values stay numbers.
        dumpKey("up", c.value, out);
        EXPECT_EQ(out, c.line);
    }
}

TEST_F(Config, AFailedWriteLeavesTheOldFileAsItWas) {
    {
        std::ofstream old(path(), std::ios::binary);
        old << "mus_volume=35\n";
    }
    _mus_volume_100_ = 90;
    // a disk that fills up after 16 bytes of the new file
    struct rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Lowers only the soft limit, so restoring the saved limits afterwards is allowed.
    small.rlim_cur = 16;
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    dumpConfig();
    // The limits are restored right away, so the checks and writes that follow are not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(fileText(), "mus_volume=35\n");
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no half-written file is left beside it";

    // With the limit lifted, the same call now writes the whole new text over the old file.
    dumpConfig();
    EXPECT_EQ(fileText(), configText());
}

TEST_F(Config, AMissingOrEmptyFileChangesNothing) {
    // The new folder has no file yet, so this is the missing-file case; then an empty file is
    // tried.
    loadConfig();
    { std::ofstream empty(path()); }
    loadConfig();
    EXPECT_EQ(_mus_volume_100_, 80);
    EXPECT_EQ(JUMP_KEY, DEFAULT_JUMP_KEY);
    EXPECT_EQ(mpFlags, 3);
}

}  // namespace
