// The 2x filters: each turns the 320 x 240 game surface into the 640 x 480 `fscreen`.
#include <SDL.h>

#include <cstring>

#include "video/v_video.h"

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
inline P* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<P*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

// Scale2X picks, for each quarter of a pixel, the neighbour that continues an edge; with
// `smooth` the pick is blended half-and-half with the centre, which softens the stair steps.
// Branch-free, so the row loop runs on vector lanes.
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

// The first and last pixels of a row stand in for their own missing neighbours.
template <typename P, bool smooth>
void scale2xRows(SDL_Surface* src, SDL_Surface* dst) {
    const int w = src->w, h = src->h;
    for (int y = 0; y < h; y++) {
        const P* up = rowOf<P>(src, y > 0 ? y - 1 : y);
        const P* mid = rowOf<P>(src, y);
        const P* down = rowOf<P>(src, y < h - 1 ? y + 1 : y);
        P* out0 = rowOf<P>(dst, 2 * y);
        P* out1 = rowOf<P>(dst, 2 * y + 1);
        const int last = w - 1;
        scale2xPixel<P, smooth>(mid[0], up[0], mid[0], mid[last > 0 ? 1 : 0], down[0], out0, out1);
        for (int x = 1; x < last; x++)
            scale2xPixel<P, smooth>(mid[x], up[x], mid[x - 1], mid[x + 1], down[x], out0 + 2 * x, out1 + 2 * x);
        if (last > 0)
            scale2xPixel<P, smooth>(mid[last], up[last], mid[last - 1], mid[last], down[last], out0 + 2 * last, out1 + 2 * last);
    }
}

template <bool smooth>
void scale2xAny() {
    if (!screen || !fscreen) return;
    SDL_LockSurface(screen);
    SDL_LockSurface(fscreen);
    if (screen->format->BytesPerPixel == 2)
        scale2xRows<uint16_t, smooth>(screen, fscreen);
    else
        scale2xRows<Pix24, smooth>(screen, fscreen);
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
