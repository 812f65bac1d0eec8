// One frame's trip to the window at -x2, in this process, on the video driver the environment
// names (SDL's dummy driver and its software renderer when none): the game's flipScreen against
// the least any program does to show a 320 x 240 picture in that window from an ARGB8888
// texture (copy it in, clear, copy out, present), and the same with the 5-6-5 texture the game
// used to stream, which SDL widened on every frame itself.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "video/v_video.h"

namespace {

// The game's window, made once: it replaces the game surfaces other benchmarks may have made.
bool openWindow() {
    static bool open = false;
    if (open) return true;
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    fs = 0;
    bpp = 16;
    ScalingMethod = SCALE_2X;
    useVsync = 0;
    screen = gfxSetVideoMode();
    if (!screen) return false;
    gfxInitColors();
    auto* px = static_cast<uint16_t*>(screen->pixels);
    for (int i = 0; i < 320 * 240; i++) px[i] = uint16_t(i * 37 + i / 320 * 11);
    open = true;
    return true;
}

// The bare sequence on the game's own renderer, through a texture of its own.
void bare(benchmark::State& state, Uint32 format, int bytes) {
    if (!openWindow()) return state.SkipWithError(SDL_GetError());
    SDL_Texture* t = SDL_CreateTexture(sdl2->renderer, format, SDL_TEXTUREACCESS_STREAMING, 320, 240);
    if (!t) return state.SkipWithError(SDL_GetError());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    std::vector<uint8_t> art(size_t(320) * 240 * size_t(bytes), 0x5A);
    for (size_t i = 0; i < art.size(); i++) art[i] = uint8_t(i * 7 + i / 1280);
    for (auto _ : state) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < 240; y++)
                std::memcpy(static_cast<uint8_t*>(pixels) + y * pitch, art.data() + size_t(y) * 320 * size_t(bytes),
                            size_t(320 * bytes));
            SDL_UnlockTexture(t);
        }
        SDL_RenderClear(sdl2->renderer);
        SDL_RenderCopy(sdl2->renderer, t, nullptr, nullptr);
        SDL_RenderPresent(sdl2->renderer);
    }
    SDL_DestroyTexture(t);
}

void bareArgb(benchmark::State& state) { bare(state, SDL_PIXELFORMAT_ARGB8888, 4); }
void bare565(benchmark::State& state) { bare(state, SDL_PIXELFORMAT_RGB565, 2); }

void flip(benchmark::State& state) {
    if (!openWindow()) return state.SkipWithError(SDL_GetError());
    ScalingMethod = int32_t(state.range(0));
    auto* px = static_cast<uint16_t*>(screen->pixels);
    for (auto _ : state) {
        // a new picture every time, from its first row to its last, as a scrolling frame of play
        px[0] ^= 1;
        px[320 * 240 - 1] ^= 1;
        if (!flipScreen()) return state.SkipWithError("nothing was presented");
    }
    ScalingMethod = SCALE_2X;
}

}  // namespace

BENCHMARK(bareArgb)->Name("present/baseline");
BENCHMARK(bare565)->Name("present/bare_rgb565");
BENCHMARK(flip)->Name("present/game_x2")->Arg(SCALE_2X);
BENCHMARK(flip)->Name("present/game_scale2x")->Arg(SCALE_SCALE2X);
BENCHMARK(flip)->Name("present/game_smooth")->Arg(SCALE_SMOOTH);
