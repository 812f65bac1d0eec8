// A real level frame: the game's own data, every level played by a script (right held, a jump
// now and then) through the real tick with its monsters, lifts and deaths, and only the drawing
// of each play frame timed. It stands beside scene/baseline, a memcpy of one frame, and measures
// its own memcpy in the same loop too, so the worst level can be read as a ratio as well.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/fresh_support.h"
#include "bench_script.h"
#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "video/v_video.h"
#include "world/w_blocks.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int FRAMES = 900;  // 15 seconds of each level

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Level n from its start: right held once the opening is over, a jump every 40 frames held for 20.
std::string levelScript(int32_t level) {
    return writeBenchScript(("level" + std::to_string(level)).c_str(), FRAMES, [](int f) {
        if (f == 90) return InputEvent{IE_KEYDOWN, RIGHT_KEY, 0, 0};
        if (f > 90 && f % 40 == 0) return InputEvent{IE_KEYDOWN, JUMP_KEY, 0, 0};
        if (f > 90 && f % 40 == 20) return InputEvent{IE_KEYUP, JUMP_KEY, 0, 0};
        return InputEvent{0, 0, 0, 0};
    }, level);
}

// The player's files a run writes go to a folder of the bench's own, beside a link to the data.
struct Folder {
    fs::path old = fs::current_path();
    fs::path dir = fs::temp_directory_path() / ("glutto-bench-" + std::to_string(getpid()) + "-level");
    Folder() {
        fs::create_directories(dir);
        fs::create_directory_symlink(fs::path(GLUTTO_SOURCE_DIR) / "data", dir / "data");
        fs::current_path(dir);
    }
    ~Folder() {
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

struct Timing {
    double draw = 0;  // seconds spent drawing play frames
    int64_t frames = 0;
};

// Replays the level's script as the frame loop does, timing G_Drawer on every frame of play of
// that level. False when the program would not start.
bool playLevel(int32_t level, const std::string& script, Timing& t) {
    fresh::program();
    options.windowless = 1;
    std::vector<std::string> args{"glutto", "-nopace", "-replay", script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int status = 0;
    if (G_Init(int(argv.size()), argv.data(), &status) != 1) return false;
    for (;;) {
        checkInput();
        if (inputExhausted) break;
        const int32_t draw = G_Ticker();
        if (game.gamestate == GS_QUIT) break;
        if (draw && game.gamestate == GS_LEVEL && game.level == level) {
            // Pictures the run has not drawn yet are loaded as they are first drawn: once for the
            // whole process, not a frame's cost. Drawing changes nothing, so the frame is drawn
            // once untimed, then timed three times keeping the fastest: the machine is shared,
            // and what its other work costs a draw is no cost of the game's.
            G_Drawer();
            double fastest = 1e9;
            for (int i = 0; i < 3; ++i) {
                const Clock::time_point t0 = Clock::now();
                G_Drawer();
                fastest = std::min(fastest, secondsSince(t0));
            }
            t.draw += fastest;
            t.frames += 1;
        } else if (draw) {
            G_Drawer();
        }
        ++game.gametic;
        G_DemoFrame();
    }
    exitGame();
    return true;
}

// A memcpy of one frame, the fastest of twenty batches for the same reason.
double memcpySeconds() {
    static std::vector<uint8_t> from(320 * 240 * 2, 1), to(320 * 240 * 2);
    constexpr int N = 100;
    double fastest = 1e9;
    for (int batch = 0; batch < 20; ++batch) {
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < N; ++i) {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::ClobberMemory();
        }
        fastest = std::min(fastest, secondsSince(t0) / N);
    }
    return fastest;
}

void realLevels(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!fs::exists(fs::path(GLUTTO_SOURCE_DIR) / "data" / "maps.mxa")) {
        state.SkipWithError("no data/maps.mxa: build the data first");
        return;
    }
    Folder folder;
    std::vector<std::string> scripts;
    for (int32_t level = 1; level <= BOSS_LEVEL; ++level) scripts.push_back(levelScript(level));
    double worst = 0, perFrameSum = 0, copySum = 0;
    int32_t worstLevel = 0;
    for (auto _ : state) {
        Timing all;
        for (int32_t level = 1; level <= BOSS_LEVEL; ++level) {
            Timing one;
            if (!playLevel(level, scripts[size_t(level - 1)], one) || one.frames == 0) {
                state.SkipWithError(("level " + std::to_string(level) + " did not play").c_str());
                break;
            }
            const double copy = memcpySeconds();
            copySum += copy;
            const double ratio = one.draw / double(one.frames) / copy;
            if (ratio > worst) worst = ratio, worstLevel = level;
            all.draw += one.draw;
            all.frames += one.frames;
        }
        const double perFrame = all.frames ? all.draw / double(all.frames) : 0;
        perFrameSum += perFrame;
        state.SetIterationTime(perFrame);
    }
    for (const std::string& s : scripts) std::remove(s.c_str());
    const double n = double(state.iterations());
    state.counters["x_memcpy"] = copySum > 0 ? perFrameSum / n / (copySum / (n * BOSS_LEVEL)) : 0;
    state.counters["worst_x_memcpy"] = worst;
    state.counters["worst_level"] = worstLevel;
}

}  // namespace

BENCHMARK(realLevels)->Name("scene/real_level")->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(2);
