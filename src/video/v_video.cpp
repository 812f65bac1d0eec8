// Window, renderer and presentation of the 320 x 240 game surface.
#include "video/v_video.h"

#include <SDL.h>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "misc/m_misc.h"
#include "video/v_blit.h"
#include "video/v_filter.h"
#include "video/v_png.h"

namespace {

constexpr int GAME_W = SCREEN_WIDTH;
constexpr int GAME_H = SCREEN_HEIGHT;

// A picture the same as the one on show is not presented again: a paused game or a still
// screen costs no filter, no upload and no present. What the window shows may still be lost
// (uncovered, resized, restored, the renderer reset), and then the next frame is presented
// whatever it holds.
std::vector<uint8_t> shown;  // the game surface as last presented
bool showAgain = true;
// SDL's software renderer draws straight into the window's own surface, which keeps what it was
// given from one present to the next: the black around the picture needs painting only when the
// window was new or lost its contents. A full-screen clear is a 3 MB fill at 1024 x 768, most of
// what each blink of a pause menu costs. Other renderers start each frame on an undefined buffer.
bool keepsPicture = false;

int SDLCALL watchWindow(void*, SDL_Event* ev) {
    if (ev->type == SDL_WINDOWEVENT || ev->type == SDL_RENDER_TARGETS_RESET || ev->type == SDL_RENDER_DEVICE_RESET)
        showAgain = true;
    return 0;
}

// The rows of the game surface that differ from the picture on show, as [first, end): an empty
// band when it is the very picture. Compared from both ends, so a frame of play stops at its
// first and last changed rows, and a blinking menu line is the only band sent on.
struct Band {
    int32_t first, end;
};

Band changedRows(const SDL_Surface* s) {
    const size_t pitch = size_t(s->pitch);
    const auto* now = static_cast<const uint8_t*>(s->pixels);
    if (showAgain || shown.size() != pitch * size_t(s->h)) return {0, s->h};
    int32_t first = 0, end = s->h;
    const auto same = [&](int32_t y) { return std::memcmp(shown.data() + size_t(y) * pitch, now + size_t(y) * pitch, pitch) == 0; };
    while (first < end && same(first)) first++;
    while (end > first && same(end - 1)) end--;
    return {first, end};
}

// The window's size when it is not full screen: the picture as the method shows it, 1x with no
// zoom and 2x otherwise.
int windowScale() { return ScalingMethod == SCALE_NONE ? 1 : 2; }

void destroyPresentation() {
    shown.clear();
    showAgain = true;
    if (!sdl2) return;
    if (sdl2->texture) SDL_DestroyTexture(sdl2->texture);
    if (sdl2->renderer) SDL_DestroyRenderer(sdl2->renderer);
    if (sdl2->window) SDL_DestroyWindow(sdl2->window);
    delete sdl2;
    sdl2 = nullptr;
}

SDL_Renderer* createRenderer(SDL_Window* window) {
    // SDL's software renderer draws into the window's own surface, which SDL by default hands
    // each present to an OpenGL texture of a hidden renderer: with no GPU that is a second
    // software renderer (Mesa's) uploading, drawing and swapping 640 x 480 pixels, a third of a
    // paused game's CPU and two thirds of a playing one's. The window system's own shared-memory
    // image shows the same pixels for a copy. Only the window surface reads this hint, so the
    // accelerated renderers are untouched; an environment that sets it still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 sync = useVsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
    // Without an accelerated driver the software renderer still shows every frame.
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info;
    keepsPicture = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    return r;
}

// Methods that present `fscreen` need a filter to fill it first.
bool usesFullScreenSurface(int32_t method) {
    return method == SCALE_SCALE2X || method == SCALE_SCANLINE || method == SCALE_SMOOTH;
}

// The window's own 32 bits: SDL's software renderer copies such a texture to the window as it
// is, where a 5-6-5 one went through SDL's slow converting blit on every frame. The game widens
// its pixels itself, in one vector pass, while writing the texture.
constexpr Uint32 TEXTURE_FORMAT = SDL_PIXELFORMAT_ARGB8888;

void makeTexture(SDL_Surface* source, bool linear) {
    if (sdl2->texture) SDL_DestroyTexture(sdl2->texture);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, linear ? "linear" : "nearest");
    sdl2->texture = SDL_CreateTexture(sdl2->renderer, TEXTURE_FORMAT, SDL_TEXTUREACCESS_STREAMING, source->w, source->h);
    if (sdl2->texture) {
        SDL_SetTextureScaleMode(sdl2->texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        // every pixel is opaque: blending them would only cost time
        SDL_SetTextureBlendMode(sdl2->texture, SDL_BLENDMODE_NONE);
    }
    sdl2->source = source;
    sdl2->width = source->w;
    sdl2->method = ScalingMethod;
}

// Writes rows [first, end) of the source surface into the texture in the texture's format: 5-6-5
// through the game's own widening loop, a 24-bit surface through SDL's conversion. The texture
// keeps the rest from the last upload.
bool uploadTexture(SDL_Surface* src, Band rows) {
    const SDL_Rect area{0, rows.first, src->w, rows.end - rows.first};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl2->texture, &area, &pixels, &pitch) != 0) return false;
    const auto* from = static_cast<const uint8_t*>(src->pixels) + size_t(rows.first) * size_t(src->pitch);
    if (src->format->format == SDL_PIXELFORMAT_RGB565) {
        const auto to8888 = V_Kernels().to8888;
        for (int y = 0; y < area.h; y++)
            to8888(reinterpret_cast<const uint16_t*>(from + y * src->pitch),
                   reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch), src->w);
    } else {
        SDL_ConvertPixels(src->w, area.h, src->format->format, from, src->pitch, TEXTURE_FORMAT, pixels, pitch);
    }
    SDL_UnlockTexture(sdl2->texture);
    return true;
}

void runFilter(int32_t method) {
    switch (method) {
        case SCALE_SCALE2X: Scale2x(); break;
        case SCALE_SCANLINE: Scanline2x(); break;
        case SCALE_SMOOTH: Smooth2x(); break;
        default: break;
    }
}

}  // namespace

// The 2x surface the filters write, and the game surface in the same pixel format, so every
// picture converts to the same pixels whether a window shows them or not.
static SDL_Surface* makeSurfaces() {
    fscreen = SDL_CreateRGBSurface(0, GAME_W * 2, GAME_H * 2, bpp, 0, 0, 0, 0);
    if (!fscreen) return nullptr;
    full_width = GAME_W * 2;
    full_height = GAME_H * 2;
    return V_MakeViewSurface(GAME_W, GAME_H, fscreen->format->BitsPerPixel, fscreen->format->Rmask, fscreen->format->Gmask,
                             fscreen->format->Bmask, fscreen->format->Amask);
}

static void dropSurfaces() {
    if (fscreen) SDL_FreeSurface(fscreen);
    if (screen) SDL_FreeSurface(screen);
    fscreen = screen = nullptr;
    destroyPresentation();
    static bool quitRegistered = false;
    if (!quitRegistered) {
        std::atexit(SDL_Quit);
        quitRegistered = true;
    }
}

SDL_Surface* gfxSetVideoMode() {
    dropSurfaces();
    sdl2 = new PresentRecord{};
    // once: SDL forgets its watchers when its events stop, so it may or may not have this one
    SDL_DelEventWatch(watchWindow, nullptr);
    SDL_AddEventWatch(watchWindow, nullptr);
    // A window the player may resize, also one that starts full screen: the toggle keeps the
    // window's flags, and a window without this one would be stuck at its first size. Either way
    // the picture keeps whole-number scales.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (fs ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sdl2->window = SDL_CreateWindow(GAME_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    fs ? 1280 : GAME_W * windowScale(), fs ? 720 : GAME_H * windowScale(), flags);
    if (!sdl2->window) return nullptr;
    sdl2->renderer = createRenderer(sdl2->window);
    if (!sdl2->renderer) return nullptr;
    SDL_SetWindowMinimumSize(sdl2->window, GAME_W, GAME_H);
    // The largest whole-number scale that fits, centred on black: every game pixel the same
    // size, crisp on any screen (5.33 x 3.2 pixels would shimmer as the view scrolls).
    SDL_RenderSetLogicalSize(sdl2->renderer, GAME_W, GAME_H);
    SDL_RenderSetIntegerScale(sdl2->renderer, SDL_TRUE);
    return makeSurfaces();
}

SDL_Surface* gfxCreateOffscreen() {
    dropSurfaces();
    return makeSurfaces();
}

void gfxInitColors() {
    const SDL_PixelFormat* f = screen->format;
    BLACK = SDL_MapRGB(f, 0, 0, 0);
    RED = SDL_MapRGB(f, 255, 0, 0);
    DRED = SDL_MapRGB(f, 128, 0, 0);
    BLUE = SDL_MapRGB(f, 0, 0, 255);
    LBLUE = SDL_MapRGB(f, 55, 114, 255);
    DBLUE = SDL_MapRGB(f, 0, 0, 128);
    PURPLE = SDL_MapRGB(f, 255, 0, 255);
    GREY = SDL_MapRGB(f, 128, 128, 128);
    LGREY = SDL_MapRGB(f, 192, 192, 192);
    DGREY = SDL_MapRGB(f, 96, 96, 96);
}

void gfxShutdown() {
    if (fscreen) SDL_FreeSurface(fscreen);
    if (screen) SDL_FreeSurface(screen);
    fscreen = screen = nullptr;
    destroyPresentation();
}

int32_t flipScreen() {
    if (!sdl2 || !sdl2->renderer || !screen) return 0;
    const int32_t method = ScalingMethod;
    const bool fresh = !sdl2->texture || sdl2->method != method;
    Band rows = fresh ? Band{0, screen->h} : changedRows(screen);
    if (rows.first == rows.end) return 0;
    const bool fromFull = usesFullScreenSurface(method);
    if (fromFull) runFilter(method);
    if (fresh) makeTexture(fromFull ? fscreen : screen, method == SCALE_BILINEAR);
    if (!sdl2->texture) return 0;
    // The 2x filters read each pixel's neighbours, and smoothing mixes them: a band of theirs
    // would need its edges redone, so they send the whole picture.
    const bool band = !fresh && !showAgain && !fromFull && method != SCALE_BILINEAR;
    if (!band) rows = Band{0, screen->h};
    if (!uploadTexture(sdl2->source, band ? rows : Band{0, sdl2->source->h})) return 0;
    if (band && keepsPicture) {
        // The window holds the rest of the picture already: only the band is scaled into it.
        const SDL_Rect area{0, rows.first, screen->w, rows.end - rows.first};
        SDL_RenderCopy(sdl2->renderer, sdl2->texture, &area, &area);
    } else {
        if (showAgain || !keepsPicture) SDL_RenderClear(sdl2->renderer);
        SDL_RenderCopy(sdl2->renderer, sdl2->texture, nullptr, nullptr);
    }
    SDL_RenderPresent(sdl2->renderer);
    const size_t pitch = size_t(screen->pitch);
    const auto* pixels = static_cast<const uint8_t*>(screen->pixels);
    if (shown.size() != pitch * size_t(screen->h)) shown.assign(pixels, pixels + pitch * size_t(screen->h));
    else std::memcpy(shown.data() + size_t(rows.first) * pitch, pixels + size_t(rows.first) * pitch, size_t(rows.end - rows.first) * pitch);
    showAgain = false;
    return 1;
}

void gfxToggleFullscreen() {
    if (!sdl2 || !sdl2->window) return;
    fs = !fs;
    SDL_SetWindowFullscreen(sdl2->window, fs ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fs) {
        SDL_SetWindowResizable(sdl2->window, SDL_TRUE);
        SDL_SetWindowSize(sdl2->window, GAME_W * windowScale(), GAME_H * windowScale());
        SDL_SetWindowPosition(sdl2->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

int gfxSaveScreenshot() {
    if (!screen) return -1;
    char name[32];
    int n = 0;
    for (; n < 1000; n++) {
        std::snprintf(name, sizeof name, "glutto%03d.png", n);
        if (FILE* probe = std::fopen(name, "rb")) {
            std::fclose(probe);
            continue;
        }
        break;
    }
    if (n == 1000) return -1;
    std::vector<uint8_t> rgb(size_t(screen->w) * screen->h * 3);
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++) {
            const uint8_t* p = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch + x * screen->format->BytesPerPixel;
            Uint32 v = 0;
            SDL_memcpy(&v, p, screen->format->BytesPerPixel);
            uint8_t* out = &rgb[(size_t(y) * screen->w + x) * 3];
            SDL_GetRGB(v, screen->format, &out[0], &out[1], &out[2]);
        }
    SDL_UnlockSurface(screen);
    std::vector<uint8_t> png = encodePNGRGB(rgb.data(), screen->w, screen->h);
    // "wx" refuses to overwrite a file that appeared since the probe.
    FILE* f = std::fopen(name, "wbx");
    if (!f) return -1;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? n : -1;
}

int gfxHotkey(int32_t scancode, int32_t modifiers) {
    if (scancode == SDL_SCANCODE_F11 || (scancode == SDL_SCANCODE_RETURN && (modifiers & KMOD_ALT))) {
        gfxToggleFullscreen();
        return 1;
    }
    if (scancode == SDL_SCANCODE_F12) {
        gfxSaveScreenshot();
        return 1;
    }
    return 0;
}

void blitImage(SDL_Surface* src, int32_t x, int32_t y, SDL_Surface* dst) { V_Blit(src, nullptr, dst, x, y); }

void blitSurface(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect) {
    SDL_BlitSurface(src, srcRect, dst, dstRect);
}

namespace {

// n pixels of one colour, eight at a time: SDL's own fill copies the edges of each row a pixel
// at a time, which is most of a meter or of a row off the 16-byte lines.
void fillRow16(uint16_t* to, int32_t n, uint16_t colour) {
#if defined(__GNUC__) && defined(__x86_64__)
    if (n >= 8) {
        const __m128i c = _mm_set1_epi16(int16_t(colour));
        int32_t x = 0;
        for (; x + 8 <= n; x += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), c);
        if (x < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 8), c);  // the last eight, over some already set
        return;
    }
#endif
    for (int32_t x = 0; x < n; ++x) to[x] = colour;
}

}  // namespace

void fillRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    SDL_Rect r{x, y, w, h};
    if (!dst || dst->format->BytesPerPixel != 2 || !dst->pixels || SDL_MUSTLOCK(dst)) {
        SDL_FillRect(dst, &r, colour);
        return;
    }
    SDL_Rect area;
    if (!SDL_IntersectRect(&r, &dst->clip_rect, &area)) return;
    auto* row = static_cast<uint8_t*>(dst->pixels) + area.y * dst->pitch + area.x * 2;
    for (int32_t k = 0; k < area.h; ++k, row += dst->pitch) fillRow16(reinterpret_cast<uint16_t*>(row), area.w, uint16_t(colour));
}

namespace {

// Each pixel of the rectangle (clipped) through f, in the surface's own packed format.
template <typename F>
void eachPixel(SDL_Surface* dst, int32_t x, int32_t y, int32_t w, int32_t h, F f) {
    if (!dst) return;
    const int32_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int32_t x1 = x + w > dst->w ? dst->w : x + w, y1 = y + h > dst->h ? dst->h : y + h;
    const int32_t bytes = dst->format->BytesPerPixel;
    if (x0 >= x1 || y0 >= y1 || bytes < 2) return;
    SDL_LockSurface(dst);
    for (int32_t yy = y0; yy < y1; ++yy) {
        uint8_t* p = static_cast<uint8_t*>(dst->pixels) + yy * dst->pitch + x0 * bytes;
        for (int32_t xx = x0; xx < x1; ++xx, p += bytes) {
            Uint32 v = 0;
            SDL_memcpy(&v, p, size_t(bytes));
            v = f(v);
            SDL_memcpy(p, &v, size_t(bytes));
        }
    }
    SDL_UnlockSurface(dst);
}

// One channel of a packed pixel, at its own precision.
Uint32 channel(Uint32 v, Uint32 mask, Uint8 shift) { return (v & mask) >> shift; }

}  // namespace

void shadeRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!dst) return;
    const SDL_PixelFormat* f = dst->format;
    eachPixel(dst, x, y, w, h, [f](Uint32 v) {
        return ((channel(v, f->Rmask, f->Rshift) >> 2) << f->Rshift) | ((channel(v, f->Gmask, f->Gshift) >> 2) << f->Gshift) |
               ((channel(v, f->Bmask, f->Bshift) >> 2) << f->Bshift) | (v & ~(f->Rmask | f->Gmask | f->Bmask));
    });
}

void redWash(SDL_Surface* dst) {
    if (!dst) return;
    const SDL_PixelFormat* f = dst->format;
    const Uint32 red = f->Rmask >> f->Rshift;  // the channel's full value
    eachPixel(dst, 0, 0, dst->w, dst->h, [f, red](Uint32 v) {
        const Uint32 r = (channel(v, f->Rmask, f->Rshift) + red / 2 + 1) >> 1;
        return (r << f->Rshift) | ((channel(v, f->Gmask, f->Gshift) >> 1) << f->Gshift) |
               ((channel(v, f->Bmask, f->Bshift) >> 1) << f->Bshift) | (v & ~(f->Rmask | f->Gmask | f->Bmask));
    });
}

void setColorKey(SDL_Surface* surface, int32_t r, int32_t g, int32_t b) {
    SDL_PixelFormat* f = surface->format;
    if (f->palette && f->palette->ncolors > 0) {
        int key = 0;
        for (int i = 0; i < f->palette->ncolors; i++) {
            const SDL_Color& c = f->palette->colors[i];
            if (c.r == r && c.g == g && c.b == b) {
                key = i;
                break;
            }
        }
        SDL_SetColorKey(surface, SDL_TRUE, Uint32(key));
        return;
    }
    Uint32 key = SDL_MapRGB(f, Uint8(r), Uint8(g), Uint8(b));
    if (f->BytesPerPixel != 2) {
        SDL_SetColorKey(surface, SDL_TRUE, key);
        return;
    }
    // Pictures without a single key pixel stay unkeyed, so they blit as plain copies.
    bool found = false;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h && !found; y++) {
        const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; x++)
            if (row[x] == key) {
                found = true;
                break;
            }
    }
    SDL_UnlockSurface(surface);
    SDL_SetColorKey(surface, found ? SDL_TRUE : SDL_FALSE, found ? key : 0);
}

void setColorKeyMagenta(SDL_Surface* surface) { setColorKey(surface, 255, 0, 255); }
