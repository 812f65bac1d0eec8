// How fast a recording validates: the real program replaying a minute of play (3600 frames of
// level 1, walking and jumping) with no window, against the same program replaying an empty
// recording, which is its start-up and shutdown alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES = 3600;

// A script of inputs: the header and one poll a frame.
std::string writeScript(const char* name, int frames) {
    std::vector<unsigned char> b = {'G', 'L', 'U', 'T', 'R', 'E', 'C', 0};
    auto put32 = [&b](unsigned v) {
        for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
    };
    auto key = [&](bool down, unsigned scancode) {
        b.push_back('P');
        put32(1);
        b.push_back(down ? 2 : 3);
        put32(scancode);
        put32(0);
        put32(0);
    };
    put32(1);
    put32(3);
    for (unsigned v : {1u, 1u, 4u, unsigned(frames), 5u, 1u}) put32(v);  // seed 1, frames, level 1
    for (int f = 0; f < frames; ++f) {
        if (f == 90) key(true, 79);                       // right held from the end of the opening
        else if (f > 90 && f % 40 == 0) key(true, 44);    // a jump now and then
        else if (f > 90 && f % 40 == 20) key(false, 44);
        else b.push_back('p');
    }
    const std::string path = std::string("/tmp/glutto-bench-") + name + ".rec";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

void validate(benchmark::State& state, int frames) {
    const std::string script = writeScript(frames ? "minute" : "empty", frames);
    const std::string cmd = "cd " GLUTTO_SOURCE_DIR " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " GLUTTO_BINARY
                            " -validate " + script + " >/dev/null 2>&1";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the replay did not validate");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (frames) state.counters["frames_per_second"] = benchmark::Counter(double(frames) * double(state.iterations()),
                                                                           benchmark::Counter::kIsRate);
}

void BM_ValidateStartUp(benchmark::State& state) { validate(state, 0); }
void BM_ValidateAMinuteOfPlay(benchmark::State& state) { validate(state, FRAMES); }

}  // namespace

BENCHMARK(BM_ValidateStartUp)->Name("validate/baseline")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ValidateAMinuteOfPlay)->Name("validate/minute_of_play")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
