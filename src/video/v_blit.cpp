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
// A keyed copy is the same whether a pixel is copied once or twice, so a row of any width is
// covered by whole vectors, the last one moved back to end at the row's end and overlapping
// the one before: no pixel goes one at a time but in rows under four pixels wide.
inline void keyed8(const uint16_t* s, uint16_t* d, __m128i k) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i m = _mm_cmpeq_epi16(a, k);
    __m128i* out = reinterpret_cast<__m128i*>(d);
    _mm_storeu_si128(out, _mm_or_si128(_mm_andnot_si128(m, a), _mm_and_si128(m, _mm_loadu_si128(out))));
}

inline void keyed4(const uint16_t* s, uint16_t* d, __m128i k) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
    const __m128i m = _mm_cmpeq_epi16(a, k);
    __m128i* out = reinterpret_cast<__m128i*>(d);
    _mm_storel_epi64(out, _mm_or_si128(_mm_andnot_si128(m, a), _mm_and_si128(m, _mm_loadl_epi64(out))));
}

// Rows narrower than 16 pixels (glyphs, cells cut by the screen's edge), with SSE2 alone.
void keyedRowsNarrow(const uint8_t* s, int sp, uint8_t* d, int dp, int w, int rows, uint16_t key) {
    const __m128i k = _mm_set1_epi16(int16_t(key));
    for (int y = 0; y < rows; ++y, s += sp, d += dp) {
        const uint16_t* from = reinterpret_cast<const uint16_t*>(s);
        uint16_t* to = reinterpret_cast<uint16_t*>(d);
        if (w >= 8) {
            for (int x = 0; x + 8 <= w; x += 8) keyed8(from + x, to + x, k);
            if (w & 7) keyed8(from + w - 8, to + w - 8, k);
        } else if (w >= 4) {
            keyed4(from, to, k);
            keyed4(from + w - 4, to + w - 4, k);
        } else {
            for (int x = 0; x < w; ++x)
                if (from[x] != key) to[x] = from[x];
        }
    }
}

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

__attribute__((target("avx2"))) inline void blend16(const uint16_t* from, uint16_t* to, __m256i k) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    __m256i* out = reinterpret_cast<__m256i*>(to);
    _mm256_storeu_si256(out, _mm256_blendv_epi8(a, _mm256_loadu_si256(out), _mm256_cmpeq_epi16(a, k)));
}

// At least 16 pixels wide: 16 at a time, the last 16 ending at the row's end.
__attribute__((target("avx2"))) void keyedRowsWide(const uint8_t* s, int sp, uint8_t* d, int dp, int w, int rows,
                                                   uint16_t key) {
    const __m256i k = _mm256_set1_epi16(int16_t(key));
    for (int y = 0; y < rows; ++y, s += sp, d += dp) {
        const uint16_t* from = reinterpret_cast<const uint16_t*>(s);
        uint16_t* to = reinterpret_cast<uint16_t*>(d);
        for (int x = 0; x + 16 <= w; x += 16) blend16(from + x, to + x, k);
        if (w & 15) blend16(from + w - 16, to + w - 16, k);
    }
}
const bool haveAVX2 = __builtin_cpu_supports("avx2");
#endif

// Written as a select, so the compiler turns each row into a few wide compares and blends.
void copyKeyed16(const uint8_t* s, int sp, uint8_t* d, int dp, int w, int rows, uint16_t key) {
#if defined(__GNUC__) && defined(__x86_64__)
    if (w < 16) return keyedRowsNarrow(s, sp, d, dp, w, rows, key);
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
