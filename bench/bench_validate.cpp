// How fast a recording validates: the real program replaying play with no window. A whole
// process is mostly its start-up, so a frame's cost is read as the difference between a long
// script (ten minutes from level 1, walking and jumping) and a one-frame one, both run in the same
// iteration: a slower frame shows there even when start-up stays as it was.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_script.h"

namespace {

constexpr int FRAMES = 36000;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

// Level 1, right held from the end of the opening and a jump now and then.
std::string writeScript(const char* name, int frames) {
    return writeBenchScript(name, frames, [](int f) {
        if (f == 90) return InputEvent{IE_KEYDOWN, RIGHT_KEY, 0, 0};
        if (f > 90 && f % 40 == 0) return InputEvent{IE_KEYDOWN, JUMP_KEY, 0, 0};
        if (f > 90 && f % 40 == 20) return InputEvent{IE_KEYUP, JUMP_KEY, 0, 0};
        return InputEvent{0, 0, 0, 0};
    });
}

// Seconds of one whole validating process, or a negative number when it failed.
double runProcess(const std::string& script) {
    const std::string cmd = "cd " GLUTTO_SOURCE_DIR " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " GLUTTO_BINARY
                            " -validate " + script + " >/dev/null 2>&1";
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return status == 0 ? seconds : -1.0;
}

// The machine is shared: the median of a few runs stands for a script, which a neighbour's
// burst moves less than a mean.
constexpr int RUNS = 5;
double runOnce(const std::string& script) {
    std::vector<double> t;
    for (int i = 0; i < RUNS; ++i) {
        t.push_back(runProcess(script));
        if (t.back() < 0) return -1.0;
    }
    std::nth_element(t.begin(), t.begin() + RUNS / 2, t.end());
    return t[RUNS / 2];
}

struct Scripts {
    std::string one, play;
    Scripts() : one(writeScript("one", 1)), play(writeScript("play", FRAMES)) {}
    ~Scripts() {
        std::remove(one.c_str());
        std::remove(play.c_str());
    }
};

// A one-frame run: start-up and shutdown alone.
void BM_ValidateStartUp(benchmark::State& state) {
    Scripts s;
    for (auto _ : state) {
        const double t = runOnce(s.one);
        if (t < 0) state.SkipWithError("the one-frame script did not validate");
        state.SetIterationTime(t < 0 ? 0 : t);
    }
}

// Ten minutes of play less a one-frame run, per frame of play.
void BM_ValidateFrame(benchmark::State& state) {
    Scripts s;
    double frameSeconds = 0;
    for (auto _ : state) {
        const double one = runOnce(s.one), play = runOnce(s.play);
        if (one < 0 || play < 0) state.SkipWithError("a script did not validate");
        const double t = std::max(play - one, 0.0) / (FRAMES - 1);
        frameSeconds += t;
        state.SetIterationTime(t);
    }
    const double mean = frameSeconds / double(state.iterations());
    state.counters["x_real_time"] = mean > 0 ? FRAME_SECONDS / mean : 0;
}

}  // namespace

BENCHMARK(BM_ValidateStartUp)->Name("validate/start_up")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ValidateFrame)->Name("validate/frame_of_play")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
