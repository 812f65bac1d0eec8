// The 2x filters against a plain copy of the same 640 x 480 output.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <cstdlib>
#include <vector>

#include "video/v_filter.h"
#include "video/v_video.h"

namespace {

void makeSurfaces() {
    // other benchmarks share `screen`, so keep a flag of our own rather than test the pointer
    static bool made = false;
    if (made) return;
    made = true;
    fscreen = SDL_CreateRGBSurface(0, 640, 480, 16, 0, 0, 0, 0);
    screen = SDL_CreateRGBSurface(0, 320, 240, 16, fscreen->format->Rmask, fscreen->format->Gmask,
                                  fscreen->format->Bmask, 0);
    // a busy picture: runs of colour with edges, like a level scene
    std::srand(7);
    auto* px = static_cast<uint16_t*>(screen->pixels);
    for (int i = 0; i < 320 * 240; i++) px[i] = (i % 7 == 0) ? uint16_t(std::rand()) : px[i > 0 ? i - 1 : 0];
}

void baseline(benchmark::State& state) {
    makeSurfaces();
    static std::vector<uint8_t> src(640 * 480 * 2, 1);
    for (auto _ : state) {
        std::memcpy(fscreen->pixels, src.data(), src.size());
        benchmark::ClobberMemory();
    }
}

template <void (*Filter)()>
void filter(benchmark::State& state) {
    makeSurfaces();
    for (auto _ : state) {
        Filter();
        benchmark::ClobberMemory();
    }
}

// One form of the 5-6-5 filters, chosen or not: how much each vector form gains.
void filterAt(benchmark::State& state) {
    makeSurfaces();
    if (state.range(0) > V_BestKernelLevel()) return state.SkipWithError("this processor lacks the form");
    const VideoKernels& k = V_KernelsAt(int32_t(state.range(0)));
    const auto run = state.range(1) ? k.smooth2x : k.scale2x;
    for (auto _ : state) {
        run(static_cast<const uint8_t*>(screen->pixels), screen->pitch, 320, 240, static_cast<uint8_t*>(fscreen->pixels),
            fscreen->pitch);
        benchmark::ClobberMemory();
    }
}

// The widening to 32 bits against a plain copy of its 320 x 240 x 4 output.
std::vector<uint32_t>& wideFrame() {
    static std::vector<uint32_t> out(320 * 240);
    return out;
}

void widenBaseline(benchmark::State& state) {
    static const std::vector<uint32_t> src(320 * 240, 1);
    for (auto _ : state) {
        std::memcpy(wideFrame().data(), src.data(), src.size() * 4);
        benchmark::ClobberMemory();
    }
}

void widen(benchmark::State& state) {
    makeSurfaces();
    const int32_t level = state.range(0) < 0 ? V_BestKernelLevel() : int32_t(state.range(0));
    if (level > V_BestKernelLevel()) return state.SkipWithError("this processor lacks the form");
    const auto to8888 = V_KernelsAt(level).to8888;
    for (auto _ : state) {
        to8888(static_cast<const uint16_t*>(screen->pixels), wideFrame().data(), 320 * 240);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(baseline)->Name("filters/baseline");
BENCHMARK(filter<Scanline2x>)->Name("filters/Scanline2x");
BENCHMARK(filter<Scale2x>)->Name("filters/Scale2x");
BENCHMARK(filter<Smooth2x>)->Name("filters/Smooth2x");
BENCHMARK(filterAt)->Name("filters/Scale2x_plain")->Args({KERNEL_PLAIN, 0});
BENCHMARK(filterAt)->Name("filters/Scale2x_sse2")->Args({KERNEL_SSE2, 0});
BENCHMARK(filterAt)->Name("filters/Scale2x_avx2")->Args({KERNEL_AVX2, 0});
BENCHMARK(filterAt)->Name("filters/Smooth2x_plain")->Args({KERNEL_PLAIN, 1});
BENCHMARK(filterAt)->Name("filters/Smooth2x_sse2")->Args({KERNEL_SSE2, 1});
BENCHMARK(filterAt)->Name("filters/Smooth2x_avx2")->Args({KERNEL_AVX2, 1});
BENCHMARK(widenBaseline)->Name("widen/baseline");
BENCHMARK(widen)->Name("widen/chosen")->Arg(-1);
BENCHMARK(widen)->Name("widen/plain")->Arg(KERNEL_PLAIN);
BENCHMARK(widen)->Name("widen/sse2")->Arg(KERNEL_SSE2);
BENCHMARK(widen)->Name("widen/avx2")->Arg(KERNEL_AVX2);
