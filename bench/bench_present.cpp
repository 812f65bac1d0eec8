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

// What one run of the command used.
Use use(const std::string& cmd) {
    const double cpu0 = childCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return Use{childCpuSeconds() - cpu0, status == 0 ? wall : -1.0};
}

std::string game() {
    const char* other = std::getenv("GLUTTO_BENCH_BINARY");  // another build of the game to measure
    return std::string("cd " GLUTTO_SOURCE_DIR " && SDL_AUDIODRIVER=dummy ") + (other ? other : GLUTTO_BINARY);
}

// What one windowed replay of the script used, on SDL's dummy video driver.
Use replay(const std::string& script) {
    return use("SDL_VIDEODRIVER=dummy " + game() + " -x2 -replay " + script + " >/dev/null 2>&1");
}

// The share of a core the stretch between two runs used: the longer run less the shorter one.
double shareBetween(const Use& shorter, const Use& longer) {
    const double wall = longer.wall - shorter.wall;
    return shorter.wall < 0 || longer.wall < 0 || wall <= 0 ? -1.0 : (longer.cpu - shorter.cpu) / wall;
}

void reportShare(benchmark::State& state, double s, double& total) {
    if (s < 0) state.SkipWithError("the run failed");
    total += s;
    // the share of a core stands for the time, so the ratios compare shares
    state.SetIterationTime(s < 0 ? 0 : s);
}

void paced(benchmark::State& state, bool pause) {
    const std::string opening = writeScript("opening", false, OPENING);
    const std::string script = writeScript(pause ? "paused" : "playing", pause, OPENING + PAUSED);
    double share = 0;
    for (auto _ : state) {
        const Use before = replay(opening), all = replay(script);
        reportShare(state, shareBetween(before, all), share);
    }
    std::remove(opening.c_str());
    std::remove(script.c_str());
    state.counters["core_percent"] = 100.0 * share / double(state.iterations());
}

// The window's own cost, on the video driver and renderer the environment names (under xvfb-run
// with SDL_RENDER_DRIVER=software: SDL's software renderer in a real X window): the game playing
// level 1 in a 640 x 480 window, against the bare program showing as many changing frames in the
// same window. Each is measured as the stretch between a short run and a long one.
constexpr int WINDOW_FRAMES = 10 * 60;

void BM_BareWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("needs a display: run under xvfb-run");
    double share = 0;
    const std::string bare = std::string(GLUTTO_BARE_PRESENT) + " ";
    const char* const formats[] = {" rgb565", " argb8888", " rgb888"};
    const std::string format = formats[state.range(0)];
    for (auto _ : state) {
        const Use before = use(bare + std::to_string(OPENING) + format + " >/dev/null 2>&1");
        const Use all = use(bare + std::to_string(OPENING + WINDOW_FRAMES) + format + " >/dev/null 2>&1");
        reportShare(state, shareBetween(before, all), share);
    }
    state.counters["core_percent"] = 100.0 * share / double(state.iterations());
}

// Level 1 with the hero walking right and left by turns after the opening, a second each way:
// the hero and the view move on every frame, so every frame is a new picture to present, as
// every frame of the bare program is.
std::string writeWalk(const char* name, int frames) {
    return writeBenchScript(name, frames, [](int f) {
        const int t = f - OPENING, turn = t / 60;
        if (t < 0) return InputEvent{0, 0, 0, 0};
        const int32_t key = turn % 2 == 0 ? RIGHT_KEY : LEFT_KEY, other = turn % 2 == 0 ? LEFT_KEY : RIGHT_KEY;
        if (t % 60 == 0) return InputEvent{IE_KEYDOWN, key, 0, 0};
        if (t % 60 == 1 && turn > 0) return InputEvent{IE_KEYUP, other, 0, 0};  // the last way's key let go
        return InputEvent{0, 0, 0, 0};
    });
}

void BM_GameWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("needs a display: run under xvfb-run");
    const std::string opening = writeWalk("window-opening", OPENING);
    const std::string script = writeWalk("window-walking", OPENING + WINDOW_FRAMES);
    double share = 0;
    for (auto _ : state) {
        const Use before = use(game() + " -w -x2 -replay " + opening + " >/dev/null 2>&1");
        const Use all = use(game() + " -w -x2 -replay " + script + " >/dev/null 2>&1");
        reportShare(state, shareBetween(before, all), share);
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
BENCHMARK(BM_BareWindow)->Name("window/baseline")->Arg(1)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BareWindow)->Name("window/bare_rgb565")->Arg(0)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BareWindow)->Name("window/bare_rgb888")->Arg(2)->UseManualTime()->Iterations(3);
BENCHMARK(BM_GameWindow)->Name("window/game")->UseManualTime()->Iterations(3);
