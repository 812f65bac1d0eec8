// The 2x filters against a plain copy of the same 640 x 480 output.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <cstdlib>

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

}  // namespace

BENCHMARK(baseline)->Name("filters/baseline");
BENCHMARK(filter<Scanline2x>)->Name("filters/Scanline2x");
BENCHMARK(filter<Scale2x>)->Name("filters/Scale2x");
BENCHMARK(filter<Smooth2x>)->Name("filters/Smooth2x");
