// A real window on SDL's dummy driver, for tests that go through the presentation path.
#pragma once
#include <SDL.h>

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

}  // namespace vtest
