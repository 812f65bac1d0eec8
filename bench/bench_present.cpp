// What a paused game costs: the real program in a window (SDL's dummy video driver, its software
// renderer), paced at 60 frames a second, played from a script that pauses level 1 after its
// opening and stays in the pause menu. Reported as the share of one core those frames used: the
// process less one that quits where the pause would begin (start-up and the opening). The
// baseline is the same stretch of the level played on, unpaused.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_script.h"

namespace {

constexpr int OPENING = 100;      // frames before the pause key
constexpr int PAUSED = 10 * 60;   // frames in the pause menu

// Level 1, with the pause key pressed and let go after the opening when pause is set.
std::string writeScript(const char* name, bool pause, int frames) {
    return writeBenchScript(name, frames, [pause](int f) {
        if (pause && f == OPENING) return InputEvent{IE_KEYDOWN, PAUSE_KEY, 0, 0};
        if (pause && f == OPENING + 1) return InputEvent{IE_KEYUP, PAUSE_KEY, 0, 0};
        return InputEvent{0, 0, 0, 0};
    });
}

double childCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct Use {
    double cpu, wall;  // seconds; wall < 0 when the replay failed
};

// What one windowed replay of the script used.
Use replay(const std::string& script) {
    const char* other = std::getenv("GLUTTO_BENCH_BINARY");  // another build of the game to measure
    const std::string cmd = std::string("cd " GLUTTO_SOURCE_DIR " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                            (other ? other : GLUTTO_BINARY) + " -x2 -replay " + script + " >/dev/null 2>&1";
    const double cpu0 = childCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return Use{childCpuSeconds() - cpu0, status == 0 ? wall : -1.0};
}

void paced(benchmark::State& state, bool pause) {
    const std::string opening = writeScript("opening", false, OPENING);
    const std::string script = writeScript(pause ? "paused" : "playing", pause, OPENING + PAUSED);
    double share = 0;
    for (auto _ : state) {
        const Use before = replay(opening), all = replay(script);
        const double wall = all.wall - before.wall;
        const double s = before.wall < 0 || all.wall < 0 || wall <= 0 ? -1.0 : (all.cpu - before.cpu) / wall;
        if (s < 0) state.SkipWithError("the replay failed");
        share += s;
        // the share of a core stands for the time, so the ratios compare shares
        state.SetIterationTime(s < 0 ? 0 : s);
    }
    std::remove(opening.c_str());
    std::remove(script.c_str());
    state.counters["core_percent"] = 100.0 * share / double(state.iterations());
}

void BM_Playing(benchmark::State& state) { paced(state, false); }
void BM_Paused(benchmark::State& state) { paced(state, true); }

}  // namespace

BENCHMARK(BM_Playing)->Name("paced/baseline")->UseManualTime()->Iterations(3);
BENCHMARK(BM_Paused)->Name("paced/pause_menu")->UseManualTime()->Iterations(3);
