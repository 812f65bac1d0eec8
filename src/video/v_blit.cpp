// The game's own blit. A scene is hundreds of 16 x 16 cells a frame, and SDL's general
// blit costs more to set up per call than such a cell costs to copy; pictures in the game
// surface's own format are copied here, with SDL's clipping and colour-key rule, so the
// pixels come out exactly as SDL's would. Anything else still goes through SDL.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "video/v_video.h"

namespace {

enum : int32_t { VIA_SDL = 0, OWN_PLAIN = 1, OWN_KEYED = 2 };

// How a picture goes onto a surface, as its SDL settings say.
struct Prepared {
    SDL_Surface* src;
    SDL_Surface* dst;
    int32_t how;
    uint32_t key;
};

// Same format, 16 or 24 bits, nothing to blend or modulate, pixels reachable without a lock.
Prepared prepare(SDL_Surface* src, SDL_Surface* dst) {
    Prepared p{src, dst, VIA_SDL, 0};
    if (src->format->format != dst->format->format) return p;
    const int bpp = src->format->BytesPerPixel;
    if (bpp != 2 && bpp != 3) return p;
    if (SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst) || !src->pixels || !dst->pixels) return p;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 a = 255, r = 255, g = 255, b = 255;
    SDL_GetSurfaceBlendMode(src, &mode);
    SDL_GetSurfaceAlphaMod(src, &a);
    SDL_GetSurfaceColorMod(src, &r, &g, &b);
    if (mode != SDL_BLENDMODE_NONE || a != 255 || r != 255 || g != 255 || b != 255) return p;
    p.how = SDL_GetColorKey(src, &p.key) == 0 ? OWN_KEYED : OWN_PLAIN;
    return p;
}

// Within a pass no picture changes, so each is looked at once per pass: the settings behind
// the lookups above cost more than copying a cell.
constexpr size_t PASS_SLOTS = 128;
std::array<Prepared, PASS_SLOTS> passPictures{};
int32_t passDepth = 0;

Prepared lookup(SDL_Surface* src, SDL_Surface* dst) {
    if (passDepth == 0) return prepare(src, dst);
    size_t i = (uintptr_t(src) >> 4) % PASS_SLOTS;
    for (size_t probe = 0; probe < 8; ++probe, i = (i + 1) % PASS_SLOTS) {
        Prepared& slot = passPictures[i];
        if (slot.src == src && slot.dst == dst) return slot;
        if (!slot.src) return slot = prepare(src, dst);
    }
    return prepare(src, dst);
}

void copyPlain(const uint8_t* s, int sp, uint8_t* d, int dp, int bytes, int rows) {
    if (bytes == 32) {  // a cell's row at 16 bits: copied inline, not through a call
        for (int y = 0; y < rows; ++y, s += sp, d += dp) std::memcpy(d, s, 32);
        return;
    }
    for (int y = 0; y < rows; ++y, s += sp, d += dp) std::memcpy(d, s, size_t(bytes));
}

#if defined(__GNUC__) && defined(__x86_64__)
// A whole cell's row, 16 pixels, is one compare and one blend with AVX2.
__attribute__((target("avx2"))) void keyedCellRows(const uint8_t* s, int sp, uint8_t* d, int dp, int rows,
                                                   uint16_t key) {
    const __m256i k = _mm256_set1_epi16(int16_t(key));
    for (int y = 0; y < rows; ++y, s += sp, d += dp) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        __m256i* out = reinterpret_cast<__m256i*>(d);
        _mm256_storeu_si256(out, _mm256_blendv_epi8(a, _mm256_loadu_si256(out), _mm256_cmpeq_epi16(a, k)));
    }
}

// Any width: 16 pixels at a time, the rest one by one.
__attribute__((target("avx2"))) void keyedRowsWide(const uint8_t* s, int sp, uint8_t* d, int dp, int w, int rows,
                                                   uint16_t key) {
    const __m256i k = _mm256_set1_epi16(int16_t(key));
    for (int y = 0; y < rows; ++y, s += sp, d += dp) {
        const uint16_t* from = reinterpret_cast<const uint16_t*>(s);
        uint16_t* to = reinterpret_cast<uint16_t*>(d);
        int x = 0;
        for (; x + 16 <= w; x += 16) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
            __m256i* out = reinterpret_cast<__m256i*>(to + x);
            _mm256_storeu_si256(out, _mm256_blendv_epi8(a, _mm256_loadu_si256(out), _mm256_cmpeq_epi16(a, k)));
        }
        for (; x < w; ++x)
            if (from[x] != key) to[x] = from[x];
    }
}
const bool haveAVX2 = __builtin_cpu_supports("avx2");
#endif

// Written as a select, so the compiler turns each row into a few wide compares and blends.
void copyKeyed16(const uint8_t* s, int sp, uint8_t* d, int dp, int w, int rows, uint16_t key) {
#if defined(__GNUC__) && defined(__x86_64__)
    if (haveAVX2) return w == 16 ? keyedCellRows(s, sp, d, dp, rows, key) : keyedRowsWide(s, sp, d, dp, w, rows, key);
#endif
    for (int y = 0; y < rows; ++y, s += sp, d += dp) {
        const uint16_t* from = reinterpret_cast<const uint16_t*>(s);
        uint16_t* to = reinterpret_cast<uint16_t*>(d);
        for (int x = 0; x < w; ++x) {
            const uint16_t v = from[x];
            to[x] = v == key ? to[x] : v;
        }
    }
}

void copyKeyed24(const uint8_t* s, int sp, uint8_t* d, int dp, int w, int rows, uint32_t key) {
    const uint8_t k0 = uint8_t(key), k1 = uint8_t(key >> 8), k2 = uint8_t(key >> 16);
    for (int y = 0; y < rows; ++y, s += sp, d += dp)
        for (int x = 0; x < 3 * w; x += 3)
            if (s[x] != k0 || s[x + 1] != k1 || s[x + 2] != k2) {
                d[x] = s[x];
                d[x + 1] = s[x + 1];
                d[x + 2] = s[x + 2];
            }
}

}  // namespace

void V_PassBegin() {
    if (passDepth++ == 0) passPictures.fill(Prepared{});
}

void V_PassEnd() {
    if (passDepth > 0) --passDepth;
}

void V_Blit(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, int32_t x, int32_t y) {
    if (!src || !dst) return;
    const Prepared how = lookup(src, dst);
    if (how.how == VIA_SDL) {
        SDL_Rect from = srcRect ? *srcRect : SDL_Rect{0, 0, src->w, src->h};
        SDL_Rect to{x, y, 0, 0};
        SDL_UpperBlit(src, &from, dst, &to);
        return;
    }
    // the source rectangle within the source, moving the destination along
    int sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcRect) {
        sx = srcRect->x;
        sy = srcRect->y;
        w = srcRect->w;
        h = srcRect->h;
        if (sx < 0) {
            w += sx;
            x -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            y -= sy;
            sy = 0;
        }
        if (w > src->w - sx) w = src->w - sx;
        if (h > src->h - sy) h = src->h - sy;
    }
    // then within the destination's clip rectangle
    const SDL_Rect& clip = dst->clip_rect;
    if (x < clip.x) {
        w -= clip.x - x;
        sx += clip.x - x;
        x = clip.x;
    }
    if (y < clip.y) {
        h -= clip.y - y;
        sy += clip.y - y;
        y = clip.y;
    }
    if (x + w > clip.x + clip.w) w = clip.x + clip.w - x;
    if (y + h > clip.y + clip.h) h = clip.y + clip.h - y;
    if (w <= 0 || h <= 0) return;

    const int bpp = src->format->BytesPerPixel;
    const uint8_t* s = static_cast<const uint8_t*>(src->pixels) + sy * src->pitch + sx * bpp;
    uint8_t* d = static_cast<uint8_t*>(dst->pixels) + y * dst->pitch + x * bpp;
    if (how.how == OWN_PLAIN) copyPlain(s, src->pitch, d, dst->pitch, w * bpp, h);
    else if (bpp == 2) copyKeyed16(s, src->pitch, d, dst->pitch, w, h, uint16_t(how.key));
    else copyKeyed24(s, src->pitch, d, dst->pitch, w, h, how.key);
}
