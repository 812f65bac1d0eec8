// The program frame: command line, help text, fatal errors and frame pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/g_game.h"
#include "input/i_input.h"
#include "input_support.h"
#include "misc/m_misc.h"
#include "core/g_pace.h"
#include "video/v_video.h"
#include "temp_support.h"

namespace {

struct RunResult {
    int status;
    std::string out;
};

// Runs the real executable with a given video driver and arguments, capturing standard output.
RunResult runGlutto(const std::string& videoDriver, const std::string& args) {
    std::string cmd = "SDL_VIDEODRIVER=" + videoDriver + " SDL_AUDIODRIVER=dummy " GLUTTO_BINARY " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    RunResult r{-1, ""};
    if (!p) return r;
    std::array<char, 512> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

struct CmdCase {
    std::vector<const char*> args;
    int32_t fs, method, bits, hz50, test;
};

class CommandLine : public testing::TestWithParam<CmdCase> {
  protected:
    void SetUp() override {
        fs = 1;
        ScalingMethod = SCALE_2X;
        bpp = 16;
        set50HZMode = 0;
        options.testMode = 0;
    }
};

}  // namespace

TEST_P(CommandLine, SettlesTheStartUpSettings) {
    const CmdCase& c = GetParam();
    std::vector<char*> argv = {const_cast<char*>("glutto")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    int status = -1;
    ASSERT_EQ(parseCommandLine(int(argv.size()), argv.data(), &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fs, c.fs);
    EXPECT_EQ(ScalingMethod, c.method);
    EXPECT_EQ(bpp, c.bits);
    EXPECT_EQ(set50HZMode, c.hz50);
    EXPECT_EQ(options.testMode, c.test);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    testing::Values(CmdCase{{}, 1, 1, 16, 0, 0},                        // defaults: full screen, plain 2x
                    // full screen fills the screen at a whole scale whatever the method; -x1 is
                    // kept for the window F11 gives
                    CmdCase{{"-fs", "-x1"}, 1, 0, 16, 0, 0},
                    CmdCase{{"-x1"}, 1, 0, 16, 0, 0},
                    CmdCase{{"-w", "-x1"}, 0, 0, 16, 0, 0},             // a window may show 1x
                    CmdCase{{"-t", "-fs"}, 1, 0, 16, 0, 1},             // the later -fs wins over -t's window
                    CmdCase{{"-fs", "-t"}, 0, 0, 16, 0, 1},             // -t forces window and 1x
                    CmdCase{{"-w", "-aa"}, 0, 5, 16, 0, 0},
                    CmdCase{{"-w", "-s2x"}, 0, 2, 16, 0, 0},
                    CmdCase{{"-w", "-sl2"}, 0, 3, 16, 0, 0},
                    CmdCase{{"-w", "-bl2", "-x2"}, 0, 1, 16, 0, 0},     // later options override
                    CmdCase{{"-b24", "-50HZ"}, 1, 1, 24, 1, 0},
                    CmdCase{{"-b24", "-b16"}, 1, 1, 16, 0, 0},
                    CmdCase{{"banana", "-W", "--w"}, 1, 1, 16, 0, 0}));  // unknown words are ignored

TEST(Help, PrintsTwelveLinesAndExitsWithoutAWindow) {
    // An impossible video driver proves that no window is ever asked for.
    RunResult r = runGlutto("nosuchdriver", "-x2 -h -w");
    EXPECT_EQ(r.status, 0);
    const std::string expected =
        "-w : window mode (not fullscreen)\n"
        "-fs : fullscreen (-x2 automatically added)\n"
        "-x1 : no zoom\n"
        "-x2 : zoom with no antialiasing\n"
        "-s2x: zoom with Scale2X algorithm\n"
        "-sl2: zoom with Scanline algorithm\n"
        "-bl2: zoom with Bilinear algorithm\n"
        "-aa : zoom with antialiasing\n"
        "-50HZ: run at 50hz\n"
        "-b16 : 16 bits video mode\n"
        "-b24 : 24 bits video mode (may be useful if fade in/fade out looks crappy)\n"
        "-h : help\n";
    EXPECT_EQ(r.out, expected);
}

TEST(FatalErrors, ImpossibleVideoDriverEndsWithStatusOne) {
    RunResult r = runGlutto("nosuchdriver", "-w");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("Unable to init SDL: ", 0), 0u) << r.out;
}

TEST(FatalErrors, NullDetailPrintsUnknown) {
    // error() writes to standard output; the death test matches what the child wrote to its
    // standard error, so the child sends the one to the other first.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            error("Can't load file", nullptr);
        },
        testing::ExitedWithCode(1), "^Can't load file: unknown\n$");
}

TEST(CommandLineValues, AMalformedValueEndsTheProgramWithStatusTwo) {
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"-seed nine", "-seed: expects a whole number, got \"nine\""},
        {"-frames -3", "-frames: expects a whole number"},
        {"-level 35", "-level: expects a level from 1 to 34"},
        {"-level 0", "-level: expects a level from 1 to 34"},
        {"-w -record", "-record: expects a value"},
    };
    for (const Case& c : cases) {
        // an impossible video driver: a refused option must end the program before any window
        RunResult r = runGlutto("nosuchdriver", c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    }
}

// Pacing: frame-by-frame (work time -> sleep) with no real waiting.
namespace {
constexpr int64_t P = 1000000000LL / 60;

struct PaceRun {
    int64_t sleepTotal = 0;
    int64_t elapsed = 0;
    int frames = 0;
    int32_t trusted = 0;
};

// Simulates `frames` frames that each take `work` ns of drawing plus presenting.
PaceRun simulate(int64_t period, int frames, int64_t work, bool vsyncOn) {
    FramePacer p;
    int64_t now = 0;
    pacerReset(p, period, now);
    PaceRun r;
    for (int i = 0; i < frames; i++) {
        now += work;
        int64_t s = pacerFrame(p, now, vsyncOn);
        EXPECT_GE(s, 0);
        r.sleepTotal += s;
        now += s;
    }
    r.elapsed = now;
    r.frames = frames;
    r.trusted = p.trustVsync;
    return r;
}
}  // namespace

TEST(Pacing, HoldsTheRateWhateverTheDisplayDoes) {
    struct Case {
        const char* what;
        int64_t period, work;
        bool vsync;
        double fps;
        int32_t trusted;
    };
    const Case cases[] = {
        {"no vsync, fast machine", P, 2000000, false, 60.0, 0},
        {"vsync refused, 2 ms frames", P, 2000000, true, 60.0, 0},
        {"120 Hz display blocks 8 ms", P, 8333333, true, 60.0, 0},
        {"60 Hz vsync does the pacing", P, P, true, 60.0, 1},
        {"50 Hz mode on a fast machine", 1000000000LL / 50, 1000000, false, 50.0, 0},
        {"too slow to keep up", P, 25000000, false, 40.0, 0},
    };
    for (const Case& c : cases) {
        PaceRun r = simulate(c.period, 600, c.work, c.vsync);
        double fps = r.frames * 1e9 / double(r.elapsed);
        EXPECT_NEAR(fps, c.fps, 0.2) << c.what;
        EXPECT_EQ(r.trusted, c.trusted) << c.what;
        if (c.trusted) {
            EXPECT_EQ(r.sleepTotal, 0) << c.what;
        }
    }
}

TEST(Pacing, AStallDoesNotCauseACatchUpBurst) {
    FramePacer p;
    pacerReset(p, P, 0);
    int64_t now = 0;
    for (int i = 0; i < 10; i++) now += 1000000 + pacerFrame(p, now + 1000000, false);
    now += 500000000;  // half a second lost loading something
    pacerFrame(p, now, false);
    // the frames right after the stall are paced normally again, not rushed out at once
    now += 1000000;
    EXPECT_GT(pacerFrame(p, now, false), P / 2);
}

TEST(Pacing, VsyncLosesTrustWhenItStopsBlocking) {
    FramePacer p;
    pacerReset(p, P, 0);
    int64_t now = 0;
    for (int i = 0; i < 40; i++) now += P + pacerFrame(p, now + P, true);
    ASSERT_EQ(p.trustVsync, 1);
    for (int i = 0; i < PACE_DISTRUST_AFTER; i++) now += 1000000 + pacerFrame(p, now + 1000000, true);
    EXPECT_EQ(p.trustVsync, 0);
    EXPECT_GT(pacerFrame(p, now + 1000000, true), 0);
}

// A still picture is not presented, so nothing blocks: those frames keep the rate by the timer,
// from the first one on, even while vsync still has the pacer's trust.
TEST(Pacing, FramesThatPresentNothingAreTimed) {
    FramePacer p;
    pacerReset(p, P, 0);
    int64_t now = 0;
    for (int i = 0; i < 40; i++) now += P + pacerFrame(p, now + P, true);
    ASSERT_EQ(p.trustVsync, 1);
    const int64_t from = now;
    for (int i = 0; i < 60; i++) {
        const int64_t s = pacerFrame(p, now + 1000000, false);
        EXPECT_GT(s, 0) << "frame " << i;
        now += 1000000 + s;
    }
    EXPECT_NEAR(60 * 1e9 / double(now - from), 60.0, 1.5);
}

// A browser calls once per display refresh and cannot sleep: the frames run per call must add up
// to the game's rate whatever the display's, and never arrive in a burst after a stall.
TEST(Pacing, RefreshDrivenFramesKeepTheRate) {
    struct Case {
        const char* what;
        int64_t period;
        double refreshHz;
        double fps;
        int32_t mostPerCall;
    };
    const Case cases[] = {
        {"60 Hz display", P, 60.0, 60.0, 2},
        {"120 Hz display", P, 120.0, 60.0, 1},
        {"144 Hz display", P, 144.0, 60.0, 1},
        {"50 Hz mode on 144 Hz", 1000000000LL / 50, 144.0, 50.0, 1},
        {"30 Hz display", P, 30.0, 60.0, 3},
    };
    for (const Case& c : cases) {
        FramePacer p;
        pacerReset(p, c.period, 0);
        const int64_t refresh = int64_t(1e9 / c.refreshHz);
        int64_t frames = 0, now = 0;
        int32_t most = 0;
        for (int i = 0; i < int(c.refreshHz * 10); i++) {
            now += refresh;
            const int32_t due = pacerFramesDue(p, now);
            frames += due;
            most = std::max(most, due);
        }
        EXPECT_NEAR(frames * 1e9 / double(now), c.fps, 0.2) << c.what;
        EXPECT_LE(most, c.mostPerCall) << c.what;
    }
}

TEST(Pacing, RefreshDrivenFramesStartAfreshAfterAStall) {
    FramePacer p;
    pacerReset(p, P, 0);
    int64_t now = 0;
    for (int i = 0; i < 10; i++) pacerFramesDue(p, now += P);
    EXPECT_EQ(pacerFramesDue(p, now += 2 * P), 2);  // a dropped refresh is made up
    EXPECT_EQ(pacerFramesDue(p, now += 2000000000LL), 1);  // a hidden tab is not
    EXPECT_EQ(pacerFramesDue(p, now += P / 2), 0);
    EXPECT_EQ(pacerFramesDue(p, now += P / 2), 1);
}

// The screens driver: order of calls within a frame, and the hand-over between screens.
namespace {
std::string calls;
int32_t framesLeft[2];
int32_t rec(const char* what) {
    calls += what;
    return 0;
}
template <int N>
int32_t upd() {
    calls += "u";
    return framesLeft[N]-- <= 0;
}
int32_t ini() { return rec("I"); }
int32_t shut() { return rec("S"); }
int32_t rend(SDL_Surface*) { return rec("r"); }
}  // namespace

// Runs the frame loop's ticker and drawer (no polling, no presenting) while the screens run.
std::string runScreenFrames(const ScreenDef* table, int32_t test) {
    calls.clear();
    screenTable = table;
    options.testMode = test;
    options.startLevel = 0;
    G_StartScreens();
    for (int guard = 0; game.gamestate == GS_SCREENS && guard < 100; guard++)
        if (G_Ticker()) G_Drawer();
    screenTable = screens;
    options.testMode = 0;
    return calls;
}

TEST(ScreensDriver, RunsEachScreenUpdateBeforeRenderThenHandsOver) {
    const ScreenDef table[] = {
        {"first", ini, shut, upd<0>, rend},
        {"second", ini, shut, upd<1>, rend},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    framesLeft[0] = 2;
    framesLeft[1] = 0;
    EXPECT_EQ(runScreenFrames(table, 0), "IururuS" "IuS");
    EXPECT_EQ(game.currentScreen, 2);
    EXPECT_EQ(game.gamestate, GS_RELEASE);  // then the wait until fire and jump are let go

    // test mode starts further in the table, so the first screen is skipped
    framesLeft[1] = 1;
    EXPECT_EQ(runScreenFrames(table, 1), "IuruS");

    // a start index past the end of a shorter table runs nothing
    const ScreenDef none[] = {{nullptr, nullptr, nullptr, nullptr, nullptr}};
    EXPECT_EQ(runScreenFrames(none, 1), "");
    EXPECT_EQ(game.gamestate, GS_RELEASE);
}

// Nothing on the start-up screens or in the release wait after them reads the quit request, so
// a closed window (or the system asking the program to end) must end the program there itself.
TEST(ScreensDriver, AClosedWindowEndsTheProgramBeforeTheMenu) {
    const ScreenDef table[] = {
        {"waits", ini, shut, upd<0>, rend},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    const InputEvent closed{IE_QUIT, 0, 0, 0};
    const auto leave = [] {
        screenTable = screens;
        game.windowClosed = game.done = game.escape = 0;
        inputtest::poll({{IE_KEYUP, JUMP_KEY, 0, 0}});
        game.gamestate = GS_SCREENS;
    };
    framesLeft[0] = 1000;  // a press would end it; none comes
    calls.clear();
    screenTable = table;
    G_StartScreens();
    G_Ticker();
    inputtest::poll({closed});
    G_Ticker();
    EXPECT_EQ(game.gamestate, GS_QUIT);
    EXPECT_EQ(calls, "IuS") << "the screen is shut down";
    leave();

    // jump still held from the last screen: the release wait would wait for it
    const ScreenDef none[] = {{nullptr, nullptr, nullptr, nullptr, nullptr}};
    screenTable = none;
    G_StartScreens();
    ASSERT_EQ(game.gamestate, GS_RELEASE);
    inputtest::poll({{IE_KEYDOWN, JUMP_KEY, 0, 0}});
    G_Ticker();
    EXPECT_EQ(game.gamestate, GS_RELEASE);
    inputtest::poll({closed});
    G_Ticker();
    EXPECT_EQ(game.gamestate, GS_QUIT);
    leave();
}

// The archives are taken from the first of ./data, data beside the executable and the
// installed folder that holds them; a folder without the picture archive does not count.
TEST(DataSearch, TakesTheFirstFolderThatHoldsTheArchives) {
    const std::string top = ttest::makeTempFolder("data");
    ASSERT_FALSE(top.empty());
    const std::string working = top + "/working", beside = top + "/beside", installed = top + "/installed";
    const auto fill = [](const std::string& dir, const char* file) {
        std::filesystem::create_directories(dir);
        std::FILE* f = std::fopen((dir + "/" + file).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    };
    const auto find = [&] { return G_FindData(working.c_str(), beside.c_str(), installed.c_str()); };
    EXPECT_EQ(find(), DATA_WORKING) << "nothing anywhere: the working folder's own error says so";
    fill(installed, "gfx.mxa");
    EXPECT_EQ(find(), DATA_INSTALLED);
    fill(beside, "maps.mxa");
    EXPECT_EQ(find(), DATA_INSTALLED) << "a folder without gfx.mxa holds no data";
    fill(beside, "gfx.mxa");
    EXPECT_EQ(find(), DATA_BESIDE);
    fill(working, "gfx.mxa");
    EXPECT_EQ(find(), DATA_WORKING);
    EXPECT_EQ(G_FindData(working.c_str(), "", ""), DATA_WORKING);
    EXPECT_EQ(G_FindData((top + "/none").c_str(), "", installed.c_str()), DATA_INSTALLED) << "no base path known";
    std::filesystem::remove_all(top);
}
