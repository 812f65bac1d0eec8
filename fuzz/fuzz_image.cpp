// A picture through the game's own loader: the header check, SDL's BMP decoder, the
// conversion to the game surface's format and the colour key, then drawn.
#include <SDL.h>

#include "resources/d_data.h"
#include "video/v_video.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bpp = 16;
    screen = gfxCreateOffscreen();
    gfxInitColors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    SDL_Surface* s = decodeGFX(data, int32_t(size), int32_t(size & 1), 255, 0, 255);
    if (!s) return 0;
    blitImage(s, -8, -8, screen);
    SDL_FreeSurface(s);
    return 0;
}
