// The game's own blit. A scene is hundreds of 16 x 16 cells a frame, and SDL's general
// blit costs more to set up per call than such a cell costs to copy; pictures in the game
// surface's own format are copied here, with SDL's clipping and colour-key rule, so the
// pixels come out exactly as SDL's would. Anything else still goes through SDL.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define V_BLIT_X86 1
#endif

#include "video/v_blit.h"
#include "video/v_video.h"

namespace {

enum : int32_t { VIA_SDL = 0, OWN_PLAIN = 1, OWN_KEYED = 2 };

// How a picture goes onto a surface, as its SDL settings say.
struct Prepared {
    SDL_Surface* src;
    SDL_Surface* dst;
    int32_t how;
    uint32_t key;
    uint32_t pass;  // the pass a kept slot was filled in
};

// Same format, 16 or 24 bits, nothing to blend or modulate, pixels reachable without a lock.
Prepared prepare(SDL_Surface* src, SDL_Surface* dst) {
    Prepared p{src, dst, VIA_SDL, 0, 0};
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
// A slot filled in an earlier pass counts as empty, so a new pass need not clear them all.
constexpr size_t PASS_SLOTS = 128;
std::array<Prepared, PASS_SLOTS> passPictures{};
int32_t passDepth = 0;
uint32_t passNumber = 0;

Prepared lookup(SDL_Surface* src, SDL_Surface* dst) {
    if (passDepth == 0) return prepare(src, dst);
    size_t i = (uintptr_t(src) >> 4) % PASS_SLOTS;
    for (size_t probe = 0; probe < 8; ++probe, i = (i + 1) % PASS_SLOTS) {
        Prepared& slot = passPictures[i];
        if (slot.pass != passNumber) {
            slot = prepare(src, dst);
            slot.pass = passNumber;
            return slot;
        }
        if (slot.src == src && slot.dst == dst) return slot;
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

#if V_BLIT_X86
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

__attribute__((target("avx2"))) inline void blend16(const uint16_t* from, uint16_t* to, __m256i k) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    __m256i* out = reinterpret_cast<__m256i*>(to);
    _mm256_storeu_si256(out, _mm256_blendv_epi8(a, _mm256_loadu_si256(out), _mm256_cmpeq_epi16(a, k)));
}

// A whole cell's row, 16 pixels, is one compare and one blend with AVX2.
__attribute__((target("avx2"))) void keyedCellRows(const uint8_t* s, int sp, uint8_t* d, int dp, int rows,
                                                   uint16_t key) {
    const __m256i k = _mm256_set1_epi16(int16_t(key));
    int y = 0;
    for (; y + 2 <= rows; y += 2, s += 2 * sp, d += 2 * dp) {  // two rows a turn: half the loop's own work
        blend16(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), k);
        blend16(reinterpret_cast<const uint16_t*>(s + sp), reinterpret_cast<uint16_t*>(d + dp), k);
    }
    if (y < rows) blend16(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), k);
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

#define V_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// Up to 16 pixels as one masked load, compare and store: a lane outside `cols` is neither
// read nor written, so a row cut anywhere (by the picture's end or the screen's edge) is one
// step, not a run of narrower vectors, and no address left of the row is ever formed.
V_AVX512 inline void masked16(const uint16_t* from, uint16_t* to, __mmask16 cols, __m256i k) {
    const __m256i a = _mm256_maskz_loadu_epi16(cols, from);
    _mm256_mask_storeu_epi16(to, _mm256_mask_cmpneq_epi16_mask(cols, a, k), a);
}

// A whole cell's row: one compare to a mask and one masked store, the destination never read.
V_AVX512 inline void cell16(const uint16_t* from, uint16_t* to, __m256i k) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    _mm256_mask_storeu_epi16(to, _mm256_cmpneq_epi16_mask(a, k), a);
}

V_AVX512 void keyedCellRowsMasked(const uint8_t* s, int sp, uint8_t* d, int dp, int rows, uint16_t key) {
    const __m256i k = _mm256_set1_epi16(int16_t(key));
    if (rows == 16) {  // a block: straight through
#pragma GCC unroll 16
        for (int y = 0; y < 16; ++y) cell16(reinterpret_cast<const uint16_t*>(s + y * sp), reinterpret_cast<uint16_t*>(d + y * dp), k);
        return;
    }
    int y = 0;
    for (; y + 2 <= rows; y += 2, s += 2 * sp, d += 2 * dp) {
        cell16(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), k);
        cell16(reinterpret_cast<const uint16_t*>(s + sp), reinterpret_cast<uint16_t*>(d + dp), k);
    }
    if (y < rows) cell16(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), k);
}

// Rows of any width, 16 pixels at a time, the last step masked to the row's end.
V_AVX512 void keyedRowsMasked(const uint8_t* s, int sp, uint8_t* d, int dp, int w, int rows, uint16_t key) {
    const __m256i k = _mm256_set1_epi16(int16_t(key));
    const int whole = w & ~15;
    const __mmask16 tail = __mmask16((1u << (w & 15)) - 1);
    for (int y = 0; y < rows; ++y, s += sp, d += dp) {
        const uint16_t* from = reinterpret_cast<const uint16_t*>(s);
        uint16_t* to = reinterpret_cast<uint16_t*>(d);
        for (int x = 0; x < whole; x += 16) masked16(from + x, to + x, 0xffff, k);
        if (tail) masked16(from + whole, to + whole, tail, k);
    }
}
#endif

// The widest vectors the processor has, asked once at start-up.
int32_t bestPath() {
#if V_BLIT_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) return V_PATH_AVX512;
    if (__builtin_cpu_supports("avx2")) return V_PATH_AVX2;
    return V_PATH_SSE2;  // every x86-64 has it
#else
    return V_PATH_PLAIN;
#endif
}
const int32_t BEST_PATH = bestPath();
int32_t blitPath = BEST_PATH;

// One row of n keyed pixels, n >= 1.
inline void keyedRow(const uint16_t* from, uint16_t* to, int n, uint16_t key) {
#if V_BLIT_X86
    if (blitPath == V_PATH_AVX512) return keyedRowsMasked(reinterpret_cast<const uint8_t*>(from), 0, reinterpret_cast<uint8_t*>(to), 0, n, 1, key);
    if (n >= 16 && blitPath >= V_PATH_AVX2) return keyedRowsWide(reinterpret_cast<const uint8_t*>(from), 0, reinterpret_cast<uint8_t*>(to), 0, n, 1, key);
    if (n >= 4 && blitPath >= V_PATH_SSE2) return keyedRowsNarrow(reinterpret_cast<const uint8_t*>(from), 0, reinterpret_cast<uint8_t*>(to), 0, n, 1, key);
#endif
    for (int x = 0; x < n; ++x)
        if (from[x] != key) to[x] = from[x];
}

// Written as a select, so the compiler turns each row into a few wide compares and blends.
void copyKeyed16(const uint8_t* s, int sp, uint8_t* d, int dp, int w, int rows, uint16_t key) {
#if V_BLIT_X86
    if (blitPath == V_PATH_AVX512) return w == 16 ? keyedCellRowsMasked(s, sp, d, dp, rows, key) : keyedRowsMasked(s, sp, d, dp, w, rows, key);
    if (w < 16 && blitPath >= V_PATH_SSE2) return keyedRowsNarrow(s, sp, d, dp, w, rows, key);
    if (w >= 16 && blitPath >= V_PATH_AVX2) return w == 16 ? keyedCellRows(s, sp, d, dp, rows, key) : keyedRowsWide(s, sp, d, dp, w, rows, key);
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

// --- pictures decided at load
//
// A keyed picture's transparent pixels never move, so where each row's opaque pixels lie is
// found once, as the picture is made: a row that is all key is skipped, a row opaque from end
// to end is copied whole, and only the rest is compared pixel by pixel. A picture holds the
// number of its plan in SDL's userdata; a plan stands only for the very surface and pixels it
// was made from, so a freed picture's plan is never used for another.

enum : int32_t { PLAN_PLAIN = 1, PLAN_KEYED = 2, PLAN_ROWS = 3 };

struct RowSpan {
    int16_t lo, hi;  // the row's opaque pixels lie in [lo, hi); lo == hi: none
    int16_t solid;   // 1: every pixel in [lo, hi) is opaque
    int16_t whole;   // 1: the row is opaque from end to end
};

struct Plan {
    const SDL_Surface* surface;
    const void* pixels;
    uint32_t format;
    int32_t w, h, pitch, bpp;
    int32_t kind;
    uint32_t key;
    int32_t row0;  // PLAN_ROWS: its first row in planRows
};

// The game's pictures need about 500 plans and 9000 rows; when either runs out every plan is
// dropped and numbering starts again (dropped pictures then take the slower path, still exact).
constexpr int32_t MAX_PLANS = 2048;
constexpr int32_t MAX_PLAN_ROWS = 32768;
std::array<Plan, MAX_PLANS> plans{};
std::array<RowSpan, MAX_PLAN_ROWS> planRows{};
int32_t planCount = 0;
int32_t planRowCount = 0;

// The picture's plan, when it has one that stands, for a destination of that format.
inline const Plan* planFor(const SDL_Surface* src, uint32_t format) {
    const uintptr_t n = reinterpret_cast<uintptr_t>(src->userdata);
    if (n == 0 || n > uintptr_t(planCount)) return nullptr;
    const Plan& p = plans[n - 1];
    if (p.surface != src || p.pixels != src->pixels || SDL_MUSTLOCK(src) || p.format != format) return nullptr;
    return &p;
}

inline bool directlyWritable(const SDL_Surface* dst) { return dst->pixels && !SDL_MUSTLOCK(dst); }

inline const Plan* planOf(const SDL_Surface* src, const SDL_Surface* dst) {
    return directlyWritable(dst) ? planFor(src, dst->format->format) : nullptr;
}

// Where row y's opaque pixels lie.
RowSpan spanOf(const uint16_t* row, int32_t w, uint16_t key) {
    int32_t lo = 0, hi = w;
    while (lo < w && row[lo] == key) ++lo;
    while (hi > lo && row[hi - 1] == key) --hi;
    int16_t solid = 1;
    for (int32_t x = lo; x < hi; ++x)
        if (row[x] == key) solid = 0;
    return RowSpan{int16_t(lo), int16_t(hi), solid, int16_t(solid && lo == 0 && hi == w)};
}

// The rows of a keyed 16-bit picture into planRows; the kind they make.
int32_t planKeyedRows(const SDL_Surface* s, uint16_t key, int32_t row0) {
    bool allSolid = true, allMixed = true;
    for (int32_t y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        const RowSpan r = spanOf(row, s->w, key);
        planRows[size_t(row0 + y)] = r;
        allSolid = allSolid && r.solid && r.lo == 0 && r.hi == s->w;
        allMixed = allMixed && r.lo < r.hi && !r.whole;
    }
    // rows that all need comparing gain nothing from their spans
    return allSolid ? PLAN_PLAIN : allMixed ? PLAN_KEYED : PLAN_ROWS;
}

#if V_BLIT_X86
// A cell's rows, 16 pixels: an empty row is left, an opaque one copied, the rest blended.
__attribute__((target("avx2"))) void plannedCellRows(const uint8_t* s, int sp, uint8_t* d, int dp, const RowSpan* span,
                                                     int rows, uint16_t key) {
    const __m256i k = _mm256_set1_epi16(int16_t(key));
    for (int y = 0; y < rows; ++y, ++span, s += sp, d += dp) {
        if (span->lo >= span->hi) continue;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        __m256i* out = reinterpret_cast<__m256i*>(d);
        if (span->whole) _mm256_storeu_si256(out, a);
        else _mm256_storeu_si256(out, _mm256_blendv_epi8(a, _mm256_loadu_si256(out), _mm256_cmpeq_epi16(a, k)));
    }
}

// Up to 16 columns [sx, sx + w) of a planned picture's rows, as a cell cut by the screen's
// edge has them: a row with nothing opaque there is left, the rest go in one masked step.
V_AVX512 void plannedRowsMasked(const uint8_t* s, int sp, uint8_t* d, int dp, const RowSpan* span, int sx, int w,
                                int rows, uint16_t key) {
    const __m256i k = _mm256_set1_epi16(int16_t(key));
    const __mmask16 cols = __mmask16((1u << w) - 1);
    for (int y = 0; y < rows; ++y, ++span, s += sp, d += dp) {
        if (span->lo >= span->hi || span->hi <= sx || span->lo >= sx + w) continue;
        masked16(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), cols, k);
    }
}
#endif

// Copies the rows [sy, sy + h) of a PLAN_ROWS picture, columns [sx, sx + w), to d. An opaque
// stretch is copied whole; a mixed row is compared only between its first and last opaque
// pixel when that still leaves a wide stretch, else across the whole width.
void copyPlannedRows(const Plan& p, int32_t sx, int32_t sy, int32_t w, int32_t h, uint8_t* d, int32_t dp) {
    const RowSpan* span = &planRows[size_t(p.row0 + sy)];
    const uint8_t* s = static_cast<const uint8_t*>(p.pixels) + sy * p.pitch + sx * 2;
#if V_BLIT_X86
    if (w < 16 && blitPath == V_PATH_AVX512) return plannedRowsMasked(s, p.pitch, d, dp, span, sx, w, h, uint16_t(p.key));
    // A masked row stores nothing where the row is empty and everything where it is opaque: with
    // no branch on the kind of row, which differs from row to row too often to be guessed.
    if (w == 16 && blitPath == V_PATH_AVX512) return keyedCellRowsMasked(s, p.pitch, d, dp, h, uint16_t(p.key));
    if (w == 16 && blitPath >= V_PATH_AVX2) return plannedCellRows(s, p.pitch, d, dp, span, h, uint16_t(p.key));
#endif
    for (int32_t y = 0; y < h; ++y, ++span, s += p.pitch, d += dp) {
        const int32_t lo = span->lo > sx ? span->lo : sx;
        const int32_t hi = span->hi < sx + w ? span->hi : sx + w;
        if (lo >= hi) continue;
        const auto* from = reinterpret_cast<const uint16_t*>(s);
        auto* to = reinterpret_cast<uint16_t*>(d);
        if (span->solid) std::memcpy(to + (lo - sx), from + (lo - sx), size_t(hi - lo) * 2);
        else if (hi - lo >= 16) keyedRow(from + (lo - sx), to + (lo - sx), hi - lo, uint16_t(p.key));
        else keyedRow(from, to, w, uint16_t(p.key));
    }
}

// The part of a w x h source drawn at (x, y): srcRect cut to the source, then the destination
// cut to clip, as SDL_UpperBlit does. False when nothing is left.
struct Area {
    int32_t sx, sy, w, h, x, y;
};

bool clipArea(int32_t srcW, int32_t srcH, const SDL_Rect* srcRect, const SDL_Rect& clip, int32_t x, int32_t y, Area& a) {
    a = Area{0, 0, srcW, srcH, x, y};
    if (srcRect) {
        a.sx = srcRect->x;
        a.sy = srcRect->y;
        a.w = srcRect->w;
        a.h = srcRect->h;
        if (a.sx < 0) {
            a.w += a.sx;
            a.x -= a.sx;
            a.sx = 0;
        }
        if (a.sy < 0) {
            a.h += a.sy;
            a.y -= a.sy;
            a.sy = 0;
        }
        if (a.w > srcW - a.sx) a.w = srcW - a.sx;
        if (a.h > srcH - a.sy) a.h = srcH - a.sy;
    }
    if (a.x < clip.x) {
        a.w -= clip.x - a.x;
        a.sx += clip.x - a.x;
        a.x = clip.x;
    }
    if (a.y < clip.y) {
        a.h -= clip.y - a.y;
        a.sy += clip.y - a.y;
        a.y = clip.y;
    }
    if (a.x + a.w > clip.x + clip.w) a.w = clip.x + clip.w - a.x;
    if (a.y + a.h > clip.y + clip.h) a.h = clip.y + clip.h - a.y;
    return a.w > 0 && a.h > 0;
}

// The whole picture well inside the clip rectangle, as nearly every cell of a scene stands:
// no clipping to work out.
inline bool wellInside(const Plan& p, const SDL_Rect& clip, int32_t x, int32_t y) {
    return x >= clip.x && y >= clip.y && x + p.w <= clip.x + clip.w && y + p.h <= clip.y + clip.h;
}

// The whole picture with its top-left at d.
#if V_BLIT_X86
// An opaque cell's rows at 16 bits, one 32-byte step a row.
__attribute__((target("avx2"))) void copyCellRowsWide(const uint8_t* s, int sp, uint8_t* d, int dp, int rows) {
    if (rows == 16) {  // a block: straight through
#pragma GCC unroll 16
        for (int y = 0; y < 16; ++y)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + y * dp), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + y * sp)));
        return;
    }
    for (int y = 0; y < rows; ++y, s += sp, d += dp)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
}
#endif

void drawWhole(const Plan& p, uint8_t* d, int32_t dp) {
    const auto* s = static_cast<const uint8_t*>(p.pixels);
#if V_BLIT_X86
    if (p.kind == PLAN_PLAIN && p.w * p.bpp == 32 && blitPath >= V_PATH_AVX2) return copyCellRowsWide(s, p.pitch, d, dp, p.h);
#endif
    if (p.kind == PLAN_PLAIN) return copyPlain(s, p.pitch, d, dp, p.w * p.bpp, p.h);
    if (p.kind == PLAN_ROWS) return copyPlannedRows(p, 0, 0, p.w, p.h, d, dp);
#if V_BLIT_X86
    if (p.w == 16 && blitPath == V_PATH_AVX512) return keyedCellRowsMasked(s, p.pitch, d, dp, p.h, uint16_t(p.key));
    if (p.w == 16 && blitPath == V_PATH_AVX2) return keyedCellRows(s, p.pitch, d, dp, p.h, uint16_t(p.key));
#endif
    copyKeyed16(s, p.pitch, d, dp, p.w, p.h, uint16_t(p.key));
}

#if V_BLIT_X86
// --- cells cut by an edge, with AVX2
//
// AVX2 stores no 16-bit lanes under a mask, so a cell with only some columns on screen is
// drawn through a 16-pixel window that lies wholly inside the destination's row: its source
// row is shifted into place and the lanes off the cell's visible columns keep what the window
// held. The shift is fixed for the whole cell, so each one has its own copy of the loop.

// The row's 16 pixels moved by S lanes: lane j holds pixel j + S (nothing past the row's ends).
template <int S> __attribute__((target("avx2"))) inline __m256i shiftedRow(__m256i r) {
    if constexpr (S == 0) {
        return r;
    } else if constexpr (S > 0) {
        const __m256i high = _mm256_permute2x128_si256(r, r, 0x81);  // the upper half, low
        if constexpr (S < 8) return _mm256_alignr_epi8(high, r, 2 * S);
        else return _mm256_srli_si256(high, 2 * S - 16);
    } else {
        const __m256i low = _mm256_permute2x128_si256(r, r, 0x08);  // the lower half, high
        if constexpr (S > -8) return _mm256_alignr_epi8(r, low, 16 + 2 * S);
        else return _mm256_slli_si256(low, -2 * S - 16);
    }
}

// Lane masks: ONES_FROM + 16 - n has lanes n.. set, ONES_BEFORE + 16 - n lanes ..n-1.
constexpr uint16_t ONES_FROM[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
                                    0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff};
constexpr uint16_t ONES_BEFORE[32] = {0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
                                      0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Rows whose lanes [lane, lane + w) are on screen, the source row moved by S lanes into them.
template <int S>
__attribute__((target("avx2"))) void cutCellRows(const uint8_t* s, int sp, uint8_t* d, int dp, int rows, int lane, int w,
                                                 uint16_t key) {
    const __m256i k = _mm256_set1_epi16(int16_t(key));
    const __m256i on = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ONES_FROM + 16 - lane)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ONES_BEFORE + 16 - lane - w)));
    const __m256i off = _mm256_xor_si256(on, _mm256_set1_epi16(-1));
    for (int y = 0; y < rows; ++y, s += sp, d += dp) {
        const __m256i a = shiftedRow<S>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
        __m256i* out = reinterpret_cast<__m256i*>(d);
        _mm256_storeu_si256(out, _mm256_blendv_epi8(a, _mm256_loadu_si256(out), _mm256_or_si256(_mm256_cmpeq_epi16(a, k), off)));
    }
}

using CutRows = void (*)(const uint8_t*, int, uint8_t*, int, int, int, int, uint16_t);
template <int... I> constexpr std::array<CutRows, sizeof...(I)> cutRowsTable(std::integer_sequence<int, I...>) {
    return {&cutCellRows<I - 15>...};
}
constexpr auto CUT_ROWS = cutRowsTable(std::make_integer_sequence<int, 31>{});  // shifts -15 .. 15

// Area a of a keyed 16 x h picture, 1..15 columns wide, on a destination at least 16 wide.
void cutCell(const Plan& p, const Area& a, SDL_Surface* dst) {
    const int32_t window = a.x + 16 <= dst->w ? a.x : dst->w - 16;  // its first column
    const int32_t lane = a.x - window;                               // the first visible one in it
    const uint8_t* s = static_cast<const uint8_t*>(p.pixels) + a.sy * p.pitch;
    uint8_t* d = static_cast<uint8_t*>(dst->pixels) + a.y * dst->pitch + window * 2;
    CUT_ROWS[size_t(a.sx - lane + 15)](s, p.pitch, d, dst->pitch, a.h, lane, a.w, uint16_t(p.key));
}
#endif

void blitPlanned(const Plan& p, const SDL_Rect* srcRect, SDL_Surface* dst, int32_t x, int32_t y) {
    Area a{0, 0, p.w, p.h, x, y};
    if ((srcRect || !wellInside(p, dst->clip_rect, x, y)) && !clipArea(p.w, p.h, srcRect, dst->clip_rect, x, y, a)) return;
#if V_BLIT_X86
    if (p.kind != PLAN_PLAIN && p.w == 16 && a.w < 16 && blitPath == V_PATH_AVX2 && dst->w >= 16) return cutCell(p, a, dst);
#endif
    uint8_t* d = static_cast<uint8_t*>(dst->pixels) + a.y * dst->pitch + a.x * p.bpp;
    if (p.kind == PLAN_ROWS) return copyPlannedRows(p, a.sx, a.sy, a.w, a.h, d, dst->pitch);
    const uint8_t* s = static_cast<const uint8_t*>(p.pixels) + a.sy * p.pitch + a.sx * p.bpp;
    if (p.kind == PLAN_PLAIN) return copyPlain(s, p.pitch, d, dst->pitch, a.w * p.bpp, a.h);
#if V_BLIT_X86
    if (a.w == 16 && blitPath == V_PATH_AVX512) return keyedCellRowsMasked(s, p.pitch, d, dst->pitch, a.h, uint16_t(p.key));
    if (a.w == 16 && blitPath == V_PATH_AVX2) return keyedCellRows(s, p.pitch, d, dst->pitch, a.h, uint16_t(p.key));
#endif
    copyKeyed16(s, p.pitch, d, dst->pitch, a.w, a.h, uint16_t(p.key));
}

}  // namespace

void V_Prepare(SDL_Surface* picture) {
    if (!picture) return;
    picture->userdata = nullptr;
    const Prepared how = prepare(picture, picture);  // its own settings, as a blit onto its format sees them
    if (how.how == VIA_SDL) return;
    const int32_t bpp = picture->format->BytesPerPixel;
    if (how.how == OWN_KEYED && bpp != 2) return;  // 24-bit keyed pictures keep the pass path
    const int32_t rows = how.how == OWN_KEYED ? picture->h : 0;
    if (planCount == MAX_PLANS || planRowCount + rows > MAX_PLAN_ROWS) planCount = planRowCount = 0;
    if (rows > MAX_PLAN_ROWS) return;
    Plan& p = plans[size_t(planCount)];
    p = Plan{picture, picture->pixels, picture->format->format, picture->w, picture->h, picture->pitch, bpp,
             PLAN_PLAIN, how.key, planRowCount};
    if (how.how == OWN_KEYED) {
        p.kind = planKeyedRows(picture, uint16_t(how.key), planRowCount);
        if (p.kind == PLAN_ROWS) planRowCount += rows;
    }
    picture->userdata = reinterpret_cast<void*>(uintptr_t(++planCount));
}

void V_ForgetPlans() { planCount = planRowCount = 0; }

int32_t V_UseBlitPath(int32_t path) {
    blitPath = path < V_PATH_PLAIN ? V_PATH_PLAIN : path > BEST_PATH ? BEST_PATH : path;
    return blitPath;
}

namespace {

// A plan whose picture sets every pixel of its rectangle: what lies under it need not be drawn.
inline bool covers(const Plan* p) { return p && p->kind == PLAN_PLAIN; }

// The clip rectangle is the whole surface: nothing it shows is kept out of drawing.
inline bool clipsNothing(const SDL_Surface* s) {
    const SDL_Rect& c = s->clip_rect;
    return c.x == 0 && c.y == 0 && c.w == s->w && c.h == s->h;
}

}  // namespace

namespace {

// --- the game surface's rows
//
// A scene's cells stand on a grid of 16-pixel columns that moves with the view. On plain rows
// most of them straddle the memory's 32-byte lines, and the two columns cut by the screen's
// edges need clipping every frame. The game surface's rows have room on both sides instead,
// and start wherever puts the grid on those lines: its cells are copied whole and aligned, the
// parts outside the screen landing in the room between rows, which nothing shows.

constexpr int32_t ROW_ALIGN = 64;

struct ViewRows {
    std::vector<uint8_t> memory;
    uint8_t* first = nullptr;  // row 0's room, on a ROW_ALIGN line
    SDL_Surface* surface = nullptr;
};
ViewRows view;

// The game surface as made below, with its pixels still where a slide can have put them; a
// surface freed and another made at its address has its pixels elsewhere.
bool isView(const SDL_Surface* s) {
    if (!s || s != view.surface || !(s->flags & SDL_PREALLOC) || s->format->BytesPerPixel != 2) return false;
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    return p >= view.first + V_VIEW_ROOM * 2 && p < view.first + V_VIEW_ROOM * 2 + 32;
}

// A picture up to V_VIEW_ROOM wide, its rows inside the clip rectangle, which spans the
// surface's width: whatever of it lies beside the screen goes into the room, so it may be
// copied whole.
inline bool roomFor(const Plan& p, const SDL_Rect& clip, int32_t w, int32_t x, int32_t y) {
    return p.w <= V_VIEW_ROOM && x > -V_VIEW_ROOM && x < w && clip.x == 0 && clip.w == w && y >= clip.y && y + p.h <= clip.y + clip.h;
}

}  // namespace

SDL_Surface* V_MakeViewSurface(int32_t w, int32_t h, int32_t depth, uint32_t rmask, uint32_t gmask, uint32_t bmask, uint32_t amask) {
    if (w <= 0 || h <= 0) return nullptr;
    const int32_t bytes = (depth + 7) / 8;
    const int32_t pitch = ((w + 2 * V_VIEW_ROOM) * bytes + ROW_ALIGN - 1) & ~(ROW_ALIGN - 1);
    // room for the line, the slide and the last row's right-hand room; the memory only grows,
    // so a surface made before (and not freed, against the rule) shares it rather than dangling
    const size_t need = size_t(pitch) * size_t(h) + 3 * ROW_ALIGN;
    if (view.memory.size() < need) view.memory.assign(need, 0);
    const uintptr_t at = reinterpret_cast<uintptr_t>(view.memory.data());
    view.first = view.memory.data() + ((ROW_ALIGN - at % ROW_ALIGN) % ROW_ALIGN);
    view.surface = SDL_CreateRGBSurfaceFrom(view.first + V_VIEW_ROOM * bytes, w, h, depth, pitch, rmask, gmask, bmask, amask);
    return view.surface;
}

void V_AlignView(SDL_Surface* s, int32_t x0) {
    if (!isView(s)) return;
    // a clip rectangle would keep some of what the surface shows: that must not move
    if (clipsNothing(s)) s->pixels = view.first + V_VIEW_ROOM * 2 + ((-x0) & 15) * 2;
}

namespace {

// Where a batch draws: looked at once for the batch.
struct Target {
    SDL_Surface* dst;
    SDL_Rect clip;
    bool roomy;
};

// Resolved cells in order, each with its plan or none.
void drawCells(const V_Cell* cells, const Plan* const* plans, int32_t n, const Target& t) {
    auto* pixels = static_cast<uint8_t*>(t.dst->pixels);
    const int32_t pitch = t.dst->pitch;
    for (int32_t i = 0; i < n; ++i) {
        const V_Cell& c = cells[i];
        const Plan* p = plans[i];
        if (!p) {
            if (c.picture) V_Blit(c.picture, nullptr, t.dst, c.x, c.y);
            continue;
        }
        // a cell cut by the screen's edge: its plan already in hand, only the clipping to work out
        if (!wellInside(*p, t.clip, c.x, c.y) && !(t.roomy && roomFor(*p, t.clip, t.dst->w, c.x, c.y))) {
            blitPlanned(*p, nullptr, t.dst, c.x, c.y);
            continue;
        }
        drawWhole(*p, pixels + c.y * pitch + c.x * p->bpp, pitch);
    }
}

// The plans of a batch are looked up before any is drawn: the lookups do not wait on each
// other, nor on the copying between them.
void resolve(const V_Cell* cells, int32_t n, const SDL_Surface* dst, const Plan** plans) {
    const bool direct = directlyWritable(dst);
    const uint32_t format = dst->format->format;
    for (int32_t i = 0; i < n; ++i) plans[i] = cells[i].picture && direct ? planFor(cells[i].picture, format) : nullptr;
}

}  // namespace

void V_BlitCells(const V_Cell* cells, int32_t count, SDL_Surface* dst) {
    if (!cells || !dst) return;
    const Target t{dst, dst->clip_rect, isView(dst)};
    constexpr int32_t BATCH = 64;
    std::array<const Plan*, BATCH> plans;
    for (int32_t first = 0; first < count; first += BATCH) {
        const int32_t n = count - first < BATCH ? count - first : BATCH;
        resolve(cells + first, n, dst, plans.data());
        drawCells(cells + first, plans.data(), n, t);
    }
}

void V_PassBegin() {
    if (passDepth++ > 0) return;
    if (++passNumber == 0) {  // numbers come round again: no slot may look filled in this pass
        passPictures.fill(Prepared{});
        passNumber = 1;
    }
}

void V_PassEnd() {
    if (passDepth > 0) --passDepth;
}

void V_Blit(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, int32_t x, int32_t y) {
    if (!src || !dst) return;
    if (const Plan* p = planOf(src, dst)) return blitPlanned(*p, srcRect, dst, x, y);
    const Prepared how = lookup(src, dst);
    if (how.how == VIA_SDL) {
        SDL_Rect from = srcRect ? *srcRect : SDL_Rect{0, 0, src->w, src->h};
        SDL_Rect to{x, y, 0, 0};
        SDL_UpperBlit(src, &from, dst, &to);
        return;
    }
    Area a;
    if (!clipArea(src->w, src->h, srcRect, dst->clip_rect, x, y, a)) return;
    const int bpp = src->format->BytesPerPixel;
    const uint8_t* s = static_cast<const uint8_t*>(src->pixels) + a.sy * src->pitch + a.sx * bpp;
    uint8_t* d = static_cast<uint8_t*>(dst->pixels) + a.y * dst->pitch + a.x * bpp;
    if (how.how == OWN_PLAIN) copyPlain(s, src->pitch, d, dst->pitch, a.w * bpp, a.h);
    else if (bpp == 2) copyKeyed16(s, src->pitch, d, dst->pitch, a.w, a.h, uint16_t(how.key));
    else copyKeyed24(s, src->pitch, d, dst->pitch, a.w, a.h, how.key);
}

namespace {

// n pixels of 16 bits, n >= 1, the source and destination apart.
inline void copyRun16(const uint16_t* from, uint16_t* to, int32_t n) {
#if defined(__GNUC__) && defined(__x86_64__)
    if (n >= 8) {
        int32_t x = 0;
        for (; x + 8 <= n; x += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
        if (x < n)  // the last eight end at the run's end, over some already copied
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 8), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 8)));
        return;
    }
#endif
    std::memcpy(to, from, size_t(n) * 2);
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"))) inline void copyRun16Wide(const uint16_t* from, uint16_t* to, int32_t n) {
    if (n < 16) return copyRun16(from, to, n);
    // one step over the head, then the rest with every store on a 32-byte line of dst
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    int32_t x = int32_t(((32 - (reinterpret_cast<uintptr_t>(to) & 31)) & 31) >> 1);
    if (x == 0) x = 16;
    for (; x + 16 <= n; x += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x)));
    if (x < n)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + n - 16), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + n - 16)));
}
#endif

// A stretch of every row of a band copied from the backdrop's row in one piece: n pixels from
// the backdrop's column sx to dst's column x.
struct Run {
    int32_t x, sx, n;
};

// Rows as wide as this at most go the planned way: their runs are counted on the stack.
constexpr int32_t MAX_WRAPPED_WIDTH = 640;
using BandRuns = std::array<Run, MAX_WRAPPED_WIDTH + 2 * V_COVER_COLUMNS>;

// The runs of one band: what the cover leaves of the row, cut where the backdrop starts over.
int32_t bandRuns(uint32_t covered, int32_t x0, int32_t width, int32_t first, int32_t w, BandRuns& runs) {
    int32_t n = 0;
    const auto stretch = [&](int32_t a, int32_t b) {
        for (int32_t x = a, sx = (first + a) % w; x < b; sx = 0) {
            const int32_t len = w - sx < b - x ? w - sx : b - x;
            runs[size_t(n++)] = Run{x, sx, len};
            x += len;
        }
    };
    int32_t x = 0;
    for (uint32_t bits = covered; bits && x < width; bits &= bits - 1) {  // each covered cell, left to right
        const int32_t k = __builtin_ctz(bits);
        const int32_t a = x0 + k * V_COVER_CELL, b = a + V_COVER_CELL;
        if (b <= x) continue;
        if (a > x) stretch(x, a < width ? a : width);
        x = b;
    }
    if (x < width) stretch(x, width);
    return n;
}

// Every row of dst from one row of the picture: the picture's columns from `first` on, then
// from its start again, as many times as dst is wide; in each band only what the cover leaves.
// Inlined into each processor's version, so the copies inline into it.
template <void (*COPY)(const uint16_t*, uint16_t*, int32_t)>
__attribute__((always_inline)) inline void wrappedRows16(const Plan& p, int32_t first, SDL_Surface* dst, const V_Cover* cover, int32_t y0, int32_t y1) {
    BandRuns runs;
    int32_t count = 0, band = -1;
    auto* d = static_cast<uint8_t*>(dst->pixels) + y0 * dst->pitch;
    int32_t sy = y0 % p.h;  // the picture's row, followed along rather than divided out each row
    for (int32_t y = y0; y < y1; ++y, d += dst->pitch, sy = sy + 1 == p.h ? 0 : sy + 1) {
        if (y / V_COVER_CELL != band) {
            band = y / V_COVER_CELL;
            const uint32_t covered = cover && band < V_COVER_BANDS ? cover->bands[size_t(band)] : 0;
            count = bandRuns(covered, cover ? cover->x0 : 0, dst->w, first, p.w, runs);
        }
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(p.pixels) + sy * p.pitch);
        auto* to = reinterpret_cast<uint16_t*>(d);
        for (int32_t i = 0; i < count; ++i) COPY(row + runs[size_t(i)].sx, to + runs[size_t(i)].x, runs[size_t(i)].n);
    }
}

void wrappedRows16Plain(const Plan& p, int32_t first, SDL_Surface* dst, const V_Cover* cover, int32_t y0, int32_t y1) {
    wrappedRows16<copyRun16>(p, first, dst, cover, y0, y1);
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"))) void wrappedRows16Wide(const Plan& p, int32_t first, SDL_Surface* dst, const V_Cover* cover, int32_t y0,
                                                       int32_t y1) {
    wrappedRows16<copyRun16Wide>(p, first, dst, cover, y0, y1);
}
#endif

}  // namespace

bool V_Covers(const SDL_Surface* picture, const SDL_Surface* dst) {
    const Plan* p = picture && dst ? planOf(picture, dst) : nullptr;
    return covers(p);
}

void V_BlitWrapped(SDL_Surface* picture, int32_t offset, SDL_Surface* dst, const V_Cover* cover, int32_t y0, int32_t y1) {
    if (!picture || !dst || picture->w <= 0 || picture->h <= 0) return;
    if (y0 < 0) y0 = 0;
    if (y1 > dst->h) y1 = dst->h;
    if (y0 >= y1) return;
    const int32_t w = picture->w, h = picture->h;
    const int32_t first = ((offset % w) + w) % w;
    const bool whole = clipsNothing(dst);
    const Plan* p = planOf(picture, dst);
    if (p && whole && p->kind == PLAN_PLAIN && p->bpp == 2 && dst->w <= MAX_WRAPPED_WIDTH) {
#if defined(__GNUC__) && defined(__x86_64__)
        if (blitPath >= V_PATH_AVX2) return wrappedRows16Wide(*p, first, dst, cover, y0, y1);
#endif
        return wrappedRows16Plain(*p, first, dst, cover, y0, y1);
    }
    for (int32_t y = y0; y < y1;) {  // drawn whole: a cover is only leave to skip
        const int32_t sy = y % h, rows = h - sy < y1 - y ? h - sy : y1 - y;
        for (int32_t x = 0, sx = first; x < dst->w; sx = 0) {
            const SDL_Rect src{sx, sy, w - sx, rows};
            V_Blit(picture, &src, dst, x, y);
            x += w - sx;
        }
        y += rows;
    }
}

void V_BlitBackPlane(SDL_Surface* backdrop, int32_t offset, SDL_Surface* dst, const V_Cell* cells, const int32_t* rowStart, int32_t rows,
                     int32_t x0) {
    if (!dst || !cells || !rowStart || rows <= 0) return;
    const int32_t count = rowStart[rows];
    constexpr int32_t MOST = 1024;  // a screen of cells two deep has 630
    std::array<const Plan*, MOST> plans;
    const bool resolved = count <= MOST;
    V_Cover cover{x0, {}};
    if (resolved) {
        resolve(cells, count, dst, plans.data());
        // where opaque cells on the grid will hide the backdrop
        for (int32_t i = 0; i < count; ++i) {
            const Plan* p = plans[size_t(i)];
            if (!covers(p) || p->w != V_COVER_CELL || p->h != V_COVER_CELL) continue;
            const int32_t dx = cells[i].x - x0, y = cells[i].y;
            if (dx < 0 || dx % V_COVER_CELL || y < 0 || y % V_COVER_CELL) continue;
            const int32_t band = y / V_COVER_CELL, bit = dx / V_COVER_CELL;
            if (band < V_COVER_BANDS && bit < V_COVER_COLUMNS) cover.bands[size_t(band)] |= 1u << bit;
        }
    }
    const Target t{dst, dst->clip_rect, isView(dst)};
    for (int32_t r = 0; r < rows; ++r) {
        V_BlitWrapped(backdrop, offset, dst, &cover, r * V_COVER_CELL, (r + 1) * V_COVER_CELL);
        const int32_t from = rowStart[r], n = rowStart[r + 1] - from;
        if (resolved) drawCells(cells + from, plans.data() + from, n, t);
        else V_BlitCells(cells + from, n, dst);
    }
}
