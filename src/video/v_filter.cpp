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
template <typename P, bool smooth>
void scale2xRows(SDL_Surface* src, SDL_Surface* dst) {
    const int w = src->w, h = src->h;
    for (int y = 0; y < h; y++) {
        const P* up = rowOf<P>(src, y > 0 ? y - 1 : y);
        const P* mid = rowOf<P>(src, y);
        const P* down = rowOf<P>(src, y < h - 1 ? y + 1 : y);
        P* out0 = rowOf<P>(dst, 2 * y);
        P* out1 = rowOf<P>(dst, 2 * y + 1);
        for (int x = 0; x < w; x++) {
            const P e = mid[x];
            const P b = up[x], hh = down[x];
            const P d = mid[x > 0 ? x - 1 : x], f = mid[x < w - 1 ? x + 1 : x];
            P e0 = e, e1 = e, e2 = e, e3 = e;
            if (!(b == hh) && !(d == f)) {
                if (d == b) e0 = smooth ? blend(e, d) : d;
                if (b == f) e1 = smooth ? blend(e, f) : f;
                if (d == hh) e2 = smooth ? blend(e, d) : d;
                if (hh == f) e3 = smooth ? blend(e, f) : f;
            }
            out0[2 * x] = e0;
            out0[2 * x + 1] = e1;
            out1[2 * x] = e2;
            out1[2 * x + 1] = e3;
        }
    }
}

// The 16-bit path writes both output pixels of a row as one word and skips the edge tests
// wherever the pixel above equals the one below or left equals right, which is most of a frame.
template <bool smooth>
void scale2xRows16(SDL_Surface* src, SDL_Surface* dst) {
    const int w = src->w, h = src->h;
    for (int y = 0; y < h; y++) {
        const uint16_t* up = rowOf<uint16_t>(src, y > 0 ? y - 1 : y);
        const uint16_t* mid = rowOf<uint16_t>(src, y);
        const uint16_t* down = rowOf<uint16_t>(src, y < h - 1 ? y + 1 : y);
        uint32_t* out0 = rowOf<uint32_t>(dst, 2 * y);
        uint32_t* out1 = rowOf<uint32_t>(dst, 2 * y + 1);
        uint16_t d = mid[0];
        for (int x = 0; x < w; x++) {
            const uint16_t e = mid[x], b = up[x], hh = down[x];
            const uint16_t f = mid[x < w - 1 ? x + 1 : x];
            if (b == hh || d == f) {
                out0[x] = out1[x] = uint32_t(e) * 0x10001u;
                d = e;
                continue;
            }
            uint16_t e0 = e, e1 = e, e2 = e, e3 = e;
            if (d == b) e0 = smooth ? blend(e, d) : d;
            if (b == f) e1 = smooth ? blend(e, f) : f;
            if (d == hh) e2 = smooth ? blend(e, d) : d;
            if (hh == f) e3 = smooth ? blend(e, f) : f;
            out0[x] = uint32_t(e0) | (uint32_t(e1) << 16);
            out1[x] = uint32_t(e2) | (uint32_t(e3) << 16);
            d = e;
        }
    }
}

template <bool smooth>
void scale2xAny() {
    if (!screen || !fscreen) return;
    SDL_LockSurface(screen);
    SDL_LockSurface(fscreen);
    if (screen->format->BytesPerPixel == 2)
        scale2xRows16<smooth>(screen, fscreen);
    else
        scale2xRows<Pix24, smooth>(screen, fscreen);
    SDL_UnlockSurface(fscreen);
    SDL_UnlockSurface(screen);
}

void scanline16(SDL_Surface* src, SDL_Surface* dst) {
    const SDL_PixelFormat* f = src->format;
    const uint32_t m = (0x10u << f->Rshift) | (0x20u << f->Gshift) | (0x10u << f->Bshift);
    // two output pixels per 32-bit word; the masks are the same for every pixel
    const uint32_t mask2 = (m & 0xFFFFu) * 0x10001u;
    for (int y = 0; y < src->h; y++) {
        const uint16_t* in = rowOf<uint16_t>(src, y);
        uint32_t* even = rowOf<uint32_t>(dst, 2 * y);
        uint32_t* odd = rowOf<uint32_t>(dst, 2 * y + 1);
        for (int x = 0; x < src->w; x++) {
            uint32_t pair = uint32_t(in[x]) * 0x10001u;
            even[x] = pair;
            odd[x] = (pair & mask2) >> 2;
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
