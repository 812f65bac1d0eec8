// The least a program can do to show a changing 320 x 240 picture in a 640 x 480 window at 60
// frames a second through SDL's renderer: the yardstick the game's own window is measured
// against. Not shipped.
//   bare_present FRAMES [argb8888|rgb888|rgb565]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    const char* name = argc > 2 ? argv[2] : "argb8888";
    const bool wide = std::strcmp(name, "rgb565") != 0;
    if (frames < 1) {
        std::fprintf(stderr, "usage: bare_present FRAMES [argb8888|rgb888|rgb565]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    const Uint32 format = !wide ? SDL_PIXELFORMAT_RGB565
                          : std::strcmp(name, "rgb888") == 0 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, 320, 240) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);  // opaque pixels, as a careful program shows them
    SDL_RenderSetLogicalSize(renderer, 320, 240);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    const int bytes = wide ? 4 : 2;
    // two pictures' worth of stripes, so each frame shows a different window onto them
    std::vector<uint8_t> art(size_t(320) * bytes * 480);
    for (size_t i = 0; i < art.size(); i++) art[i] = uint8_t((i / 64) * 37 + (i / (320 * bytes)) * 11);
    const auto period = std::chrono::nanoseconds(1000000000 / 60);
    auto deadline = std::chrono::steady_clock::now() + period;
    for (int f = 0; f < frames; f++) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            const uint8_t* from = art.data() + size_t(f % 240) * 320 * bytes;
            for (int y = 0; y < 240; y++) std::memcpy(static_cast<uint8_t*>(pixels) + y * pitch, from + size_t(y) * 320 * bytes, 320 * bytes);
            SDL_UnlockTexture(texture);
        }
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        std::this_thread::sleep_until(deadline);
        deadline += period;
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
