// The 2x filters: each turns the 320 x 240 game surface into the 640 x 480 `fscreen`; and the
// widening of 5-6-5 pixels to the window's own 32 bits. The 5-6-5 loops come in a plain form and
// vector forms held to it bit for bit.
#include "video/v_filter.h"

#include <SDL.h>

#include <cstring>

#include "video/v_video.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define V_HAVE_X86 1
#include <immintrin.h>
#else
#define V_HAVE_X86 0
#endif

namespace {

struct Pix24 {
    uint8_t b[3];
    bool operator==(const Pix24& o) const { return b[0] == o.b[0] && b[1] == o.b[1] && b[2] == o.b[2]; }
};

inline uint16_t blend(uint16_t a, uint16_t b) {
    // halves each 5-6-5 channel before adding, so no channel carries into its neighbour
    return uint16_t(((a & 0xF7DEu) >> 1) + ((b & 0xF7DEu) >> 1));
}

inline Pix24 blend(Pix24 a, Pix24 b) {
    return Pix24{{uint8_t((a.b[0] + b.b[0]) >> 1), uint8_t((a.b[1] + b.b[1]) >> 1), uint8_t((a.b[2] + b.b[2]) >> 1)}};
}

template <typename P>
inline P* rowAt(uint8_t* base, int32_t pitch, int32_t y) {
    return reinterpret_cast<P*>(base + ptrdiff_t(y) * pitch);
}

template <typename P>
inline P* rowOf(SDL_Surface* s, int y) {
    return rowAt<P>(static_cast<uint8_t*>(s->pixels), s->pitch, y);
}

// Scale2X picks, for each quarter of a pixel, the neighbour that continues an edge; with
// `smooth` the pick is blended half-and-half with the centre, which softens the stair steps.
template <typename P, bool smooth>
inline void scale2xPixel(P e, P b, P d, P f, P h, P* top, P* bottom) {
    const bool edge = !(b == h) & !(d == f);
    const P dd = smooth ? blend(e, d) : d;
    const P ff = smooth ? blend(e, f) : f;
    top[0] = (edge & (d == b)) ? dd : e;
    top[1] = (edge & (b == f)) ? ff : e;
    bottom[0] = (edge & (d == h)) ? dd : e;
    bottom[1] = (edge & (h == f)) ? ff : e;
}

// One pixel at a time: the form the vector spans are held to.
template <typename P, bool smooth>
struct PlainSpan {
    static constexpr int N = 1;
    static void run(const P* up, const P* mid, const P* down, P* out0, P* out1) {
        scale2xPixel<P, smooth>(mid[0], up[0], mid[-1], mid[1], down[0], out0, out1);
    }
};

// The first and last pixels of a row stand in for their own missing neighbours; the pixels
// between go through Span, N at a time. After the first span the steps start on a multiple of
// N, where rows aligned as SDL aligns them make every store whole cache lines; the few pixels
// left at the end are one more span, overlapping the one before (it writes the same values).
template <typename P, bool smooth, class Span>
inline void scale2xRows(const uint8_t* src, int32_t srcPitch, int32_t w, int32_t h, uint8_t* dst, int32_t dstPitch) {
    uint8_t* in = const_cast<uint8_t*>(src);
    for (int32_t y = 0; y < h; y++) {
        const P* up = rowAt<P>(in, srcPitch, y > 0 ? y - 1 : y);
        const P* mid = rowAt<P>(in, srcPitch, y);
        const P* down = rowAt<P>(in, srcPitch, y < h - 1 ? y + 1 : y);
        P* out0 = rowAt<P>(dst, dstPitch, 2 * y);
        P* out1 = rowAt<P>(dst, dstPitch, 2 * y + 1);
        const int32_t last = w - 1;
        scale2xPixel<P, smooth>(mid[0], up[0], mid[0], mid[last > 0 ? 1 : 0], down[0], out0, out1);
        auto span = [&](int32_t x) { Span::run(up + x, mid + x, down + x, out0 + 2 * x, out1 + 2 * x); };
        if (Span::N > 1 && last - 1 >= Span::N) {
            span(1);
            int32_t x = Span::N;
            for (; x + Span::N <= last; x += Span::N) span(x);
            if (x < last) span(last - Span::N);
        } else {
            for (int32_t x = 1; x < last; x++) PlainSpan<P, smooth>::run(up + x, mid + x, down + x, out0 + 2 * x, out1 + 2 * x);
        }
        if (last > 0)
            scale2xPixel<P, smooth>(mid[last], up[last], mid[last - 1], mid[last], down[last], out0 + 2 * last, out1 + 2 * last);
    }
}

inline uint32_t to8888Pixel(uint16_t p) {
    const uint32_t r = (p >> 11) * 255 / 31, g = ((p >> 5) & 0x3Fu) * 255 / 63, b = (p & 0x1Fu) * 255 / 31;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// v * 255 / max as one high-half multiply of the channel's bits in place: a 5-bit channel moved
// to bits 9-13 and times WIDEN5, the 6-bit one where it lies (bits 5-10) and times WIDEN6, give
// the same as the division for every value (the tests try all 65,536 pixels).
constexpr int16_t WIDEN5 = 1053;
constexpr int16_t WIDEN6 = 8290;

void to8888Plain(const uint16_t* src, uint32_t* dst, int32_t n) {
    for (int32_t i = 0; i < n; i++) dst[i] = to8888Pixel(src[i]);
}

template <bool smooth>
void scale2xPlain(const uint8_t* src, int32_t srcPitch, int32_t w, int32_t h, uint8_t* dst, int32_t dstPitch) {
    scale2xRows<uint16_t, smooth, PlainSpan<uint16_t, smooth>>(src, srcPitch, w, h, dst, dstPitch);
}

#if V_HAVE_X86

// --- SSE2: 8 pixels a step

inline __m128i blend8(__m128i a, __m128i b) {
    const __m128i m = _mm_set1_epi16(short(0xF7DE));
    return _mm_add_epi16(_mm_srli_epi16(_mm_and_si128(a, m), 1), _mm_srli_epi16(_mm_and_si128(b, m), 1));
}

inline __m128i pick8(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

template <bool smooth>
struct SpanSSE2 {
    static constexpr int N = 8;
    static void run(const uint16_t* up, const uint16_t* mid, const uint16_t* down, uint16_t* out0, uint16_t* out1) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up));
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid - 1));
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + 1));
        const __m128i flat = _mm_or_si128(_mm_cmpeq_epi16(b, h), _mm_cmpeq_epi16(d, f));  // no edge
        const __m128i dd = smooth ? blend8(e, d) : d;
        const __m128i ff = smooth ? blend8(e, f) : f;
        const __m128i t0 = pick8(_mm_andnot_si128(flat, _mm_cmpeq_epi16(d, b)), dd, e);
        const __m128i t1 = pick8(_mm_andnot_si128(flat, _mm_cmpeq_epi16(b, f)), ff, e);
        const __m128i b0 = pick8(_mm_andnot_si128(flat, _mm_cmpeq_epi16(d, h)), dd, e);
        const __m128i b1 = pick8(_mm_andnot_si128(flat, _mm_cmpeq_epi16(h, f)), ff, e);
        auto* o0 = reinterpret_cast<__m128i*>(out0);
        auto* o1 = reinterpret_cast<__m128i*>(out1);
        _mm_storeu_si128(o0, _mm_unpacklo_epi16(t0, t1));
        _mm_storeu_si128(o0 + 1, _mm_unpackhi_epi16(t0, t1));
        _mm_storeu_si128(o1, _mm_unpacklo_epi16(b0, b1));
        _mm_storeu_si128(o1 + 1, _mm_unpackhi_epi16(b0, b1));
    }
};

template <bool smooth>
void scale2xSSE2(const uint8_t* src, int32_t srcPitch, int32_t w, int32_t h, uint8_t* dst, int32_t dstPitch) {
    scale2xRows<uint16_t, smooth, SpanSSE2<smooth>>(src, srcPitch, w, h, dst, dstPitch);
}

void to8888SSE2(const uint16_t* src, uint32_t* dst, int32_t n) {
    const __m128i five = _mm_set1_epi16(0x3E00), six = _mm_set1_epi16(0x07E0), alpha = _mm_set1_epi16(short(0xFF00));
    const __m128i widen5 = _mm_set1_epi16(WIDEN5), widen6 = _mm_set1_epi16(WIDEN6);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i r = _mm_mulhi_epu16(_mm_and_si128(_mm_srli_epi16(p, 2), five), widen5);
        const __m128i g = _mm_mulhi_epu16(_mm_and_si128(p, six), widen6);
        const __m128i b = _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(p, 9), five), widen5);
        const __m128i gb = _mm_or_si128(b, _mm_slli_epi16(g, 8));  // bytes B G
        const __m128i ar = _mm_or_si128(r, alpha);                 // bytes R A
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
    to8888Plain(src + i, dst + i, n - i);
}

// --- AVX2: 16 pixels a step. Its unpacks work within each 128-bit half, so the halves are put
// back in order after them.

#define V_AVX2 __attribute__((target("avx2")))

V_AVX2 inline __m256i blend16(__m256i a, __m256i b) {
    const __m256i m = _mm256_set1_epi16(short(0xF7DE));
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_and_si256(a, m), 1), _mm256_srli_epi16(_mm256_and_si256(b, m), 1));
}

V_AVX2 inline __m256i pick16(__m256i mask, __m256i yes, __m256i no) { return _mm256_blendv_epi8(no, yes, mask); }

// Interleaves a and b (a0 b0 a1 b1 ...) into two registers, in order.
V_AVX2 inline void storeInterleaved(uint16_t* out, __m256i a, __m256i b) {
    const __m256i lo = _mm256_unpacklo_epi16(a, b), hi = _mm256_unpackhi_epi16(a, b);
    auto* o = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(o, _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
}

template <bool smooth>
struct SpanAVX2 {
    static constexpr int N = 16;
    V_AVX2 static void run(const uint16_t* up, const uint16_t* mid, const uint16_t* down, uint16_t* out0, uint16_t* out1) {
        const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mid));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(up));
        const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(down));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mid - 1));
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mid + 1));
        const __m256i flat = _mm256_or_si256(_mm256_cmpeq_epi16(b, h), _mm256_cmpeq_epi16(d, f));
        const __m256i dd = smooth ? blend16(e, d) : d;
        const __m256i ff = smooth ? blend16(e, f) : f;
        storeInterleaved(out0, pick16(_mm256_andnot_si256(flat, _mm256_cmpeq_epi16(d, b)), dd, e),
                         pick16(_mm256_andnot_si256(flat, _mm256_cmpeq_epi16(b, f)), ff, e));
        storeInterleaved(out1, pick16(_mm256_andnot_si256(flat, _mm256_cmpeq_epi16(d, h)), dd, e),
                         pick16(_mm256_andnot_si256(flat, _mm256_cmpeq_epi16(h, f)), ff, e));
    }
};

// flatten: the row loop and its spans are compiled into this function, for AVX2 as a whole
template <bool smooth>
V_AVX2 __attribute__((flatten)) void scale2xAVX2(const uint8_t* src, int32_t srcPitch, int32_t w, int32_t h,
                                                 uint8_t* dst, int32_t dstPitch) {
    scale2xRows<uint16_t, smooth, SpanAVX2<smooth>>(src, srcPitch, w, h, dst, dstPitch);
}

V_AVX2 __attribute__((flatten)) void to8888AVX2(const uint16_t* src, uint32_t* dst, int32_t n) {
    const __m256i five = _mm256_set1_epi16(0x3E00), six = _mm256_set1_epi16(0x07E0);
    const __m256i widen5 = _mm256_set1_epi16(WIDEN5), widen6 = _mm256_set1_epi16(WIDEN6);
    const __m256i alpha = _mm256_set1_epi16(short(0xFF00));
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(_mm256_srli_epi16(p, 2), five), widen5);
        const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(p, six), widen6);
        const __m256i b = _mm256_mulhi_epu16(_mm256_and_si256(_mm256_slli_epi16(p, 9), five), widen5);
        storeInterleaved(reinterpret_cast<uint16_t*>(dst + i), _mm256_or_si256(b, _mm256_slli_epi16(g, 8)),
                         _mm256_or_si256(r, alpha));
    }
    to8888Plain(src + i, dst + i, n - i);
}

#undef V_AVX2

#endif  // V_HAVE_X86

const VideoKernels KERNELS[NUM_KERNEL_LEVELS] = {
    {"plain", to8888Plain, scale2xPlain<false>, scale2xPlain<true>},
#if V_HAVE_X86
    {"sse2", to8888SSE2, scale2xSSE2<false>, scale2xSSE2<true>},
    {"avx2", to8888AVX2, scale2xAVX2<false>, scale2xAVX2<true>},
#else
    {"plain", to8888Plain, scale2xPlain<false>, scale2xPlain<true>},
    {"plain", to8888Plain, scale2xPlain<false>, scale2xPlain<true>},
#endif
};

int32_t detectLevel() {
#if V_HAVE_X86
    __builtin_cpu_init();  // this may run before the constructors that would do it
    return __builtin_cpu_supports("avx2") ? KERNEL_AVX2 : KERNEL_SSE2;
#else
    return KERNEL_PLAIN;
#endif
}

template <typename P, bool smooth>
void scale2xSurface(SDL_Surface* src, SDL_Surface* dst) {
    scale2xRows<P, smooth, PlainSpan<P, smooth>>(static_cast<const uint8_t*>(src->pixels), src->pitch, src->w, src->h,
                                                  static_cast<uint8_t*>(dst->pixels), dst->pitch);
}

template <bool smooth>
void scale2xAny() {
    if (!screen || !fscreen) return;
    SDL_LockSurface(screen);
    SDL_LockSurface(fscreen);
    if (screen->format->BytesPerPixel == 2) {
        const VideoKernels& k = V_Kernels();
        (smooth ? k.smooth2x : k.scale2x)(static_cast<const uint8_t*>(screen->pixels), screen->pitch, screen->w,
                                          screen->h, static_cast<uint8_t*>(fscreen->pixels), fscreen->pitch);
    } else {
        scale2xSurface<Pix24, smooth>(screen, fscreen);
    }
    SDL_UnlockSurface(fscreen);
    SDL_UnlockSurface(screen);
}

void scanline16(SDL_Surface* src, SDL_Surface* dst) {
    const SDL_PixelFormat* f = src->format;
    const uint64_t m = (0x10u << f->Rshift) | (0x20u << f->Gshift) | (0x10u << f->Bshift);
    // four output pixels per 64-bit word; the masks are the same for every pixel
    const uint64_t mask4 = (m & 0xFFFFu) * 0x0001000100010001ull;
    const int pairs = src->w / 2;
    for (int y = 0; y < src->h; y++) {
        const uint32_t* in = rowOf<uint32_t>(src, y);
        uint64_t* even = rowOf<uint64_t>(dst, 2 * y);
        uint64_t* odd = rowOf<uint64_t>(dst, 2 * y + 1);
        for (int x = 0; x < pairs; x++) {
            const uint64_t v = in[x];
            const uint64_t quad = ((v & 0xFFFFu) * 0x10001u) | (((v >> 16) * 0x10001u) << 32);
            even[x] = quad;
            odd[x] = (quad & mask4) >> 2;
        }
    }
}

void scanline24(SDL_Surface* src, SDL_Surface* dst) {
    for (int y = 0; y < src->h; y++) {
        const Pix24* in = rowOf<Pix24>(src, y);
        Pix24* even = rowOf<Pix24>(dst, 2 * y);
        Pix24* odd = rowOf<Pix24>(dst, 2 * y + 1);
        for (int x = 0; x < src->w; x++) {
            Pix24 p = in[x];
            Pix24 d{{uint8_t((p.b[0] >> 2) & 0x20), uint8_t((p.b[1] >> 2) & 0x20), uint8_t((p.b[2] >> 2) & 0x20)}};
            even[2 * x] = even[2 * x + 1] = p;
            odd[2 * x] = odd[2 * x + 1] = d;
        }
    }
}

}  // namespace

int32_t V_BestKernelLevel() {
    static const int32_t best = detectLevel();
    return best;
}

const VideoKernels& V_KernelsAt(int32_t level) {
    return KERNELS[level < 0 ? 0 : level >= NUM_KERNEL_LEVELS ? NUM_KERNEL_LEVELS - 1 : level];
}

const VideoKernels& V_Kernels() {
    static const VideoKernels& chosen = V_KernelsAt(V_BestKernelLevel());
    return chosen;
}

void Scanline2x() {
    if (!screen || !fscreen) return;
    SDL_LockSurface(screen);
    SDL_LockSurface(fscreen);
    if (screen->format->BytesPerPixel == 2)
        scanline16(screen, fscreen);
    else
        scanline24(screen, fscreen);
    SDL_UnlockSurface(fscreen);
    SDL_UnlockSurface(screen);
}

void Scale2x() { scale2xAny<false>(); }
void Smooth2x() { scale2xAny<true>(); }
