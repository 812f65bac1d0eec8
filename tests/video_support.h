// A real window on SDL's dummy driver, for tests that go through the presentation path.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "video/v_blit.h"
#include "video/v_video.h"

namespace vtest {

// Opens a 640 x 480 window with the given method and depth and maps the named colours;
// returns false (with SDL's reason available) when it could not.
inline bool openWindow(int32_t method, int32_t depth) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    fs = 0;
    bpp = depth;
    ScalingMethod = method;
    screen = gfxSetVideoMode();
    if (!screen) return false;
    gfxInitColors();
    return true;
}

inline void closeWindow() {
    gfxShutdown();
    SDL_FreeSurface(screen);
    SDL_FreeSurface(fscreen);
    screen = fscreen = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Runs fn with each way of copying keyed rows this processor has in use in turn, the plain
// one first, and leaves the best in use. A path the processor lacks is named in the output,
// so a proof that did not run here is never missed quietly.
template <typename Fn> void eachBlitPath(Fn fn) {
    static constexpr const char* NAMES[] = {"plain", "SSE2", "AVX2", "AVX-512"};
    for (int32_t path = V_PATH_PLAIN; path <= V_PATH_BEST; ++path) {
        if (V_UseBlitPath(path) != path) {
            std::printf("this processor has no %s path: it is not proven here\n", NAMES[path]);
            continue;
        }
        SCOPED_TRACE(NAMES[path]);
        fn(path);
    }
    V_UseBlitPath(V_PATH_BEST);
}

}  // namespace vtest
