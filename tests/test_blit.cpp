// The game's own blit gives exactly SDL's pixels: plain and colour-keyed pictures at 16
// and 24 bits, clipped at every edge of the destination and of the source, inside a drawing
// pass and outside one, and pictures it leaves to SDL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <random>
#include <vector>

#include "video/v_video.h"

namespace {

struct Format {
    int bits;
    Uint32 r, g, b;
};
constexpr Format FORMATS[] = {{16, 0xf800, 0x07e0, 0x001f}, {24, 0xff0000, 0x00ff00, 0x0000ff}};

SDL_Surface* make(const Format& f, int w, int h) { return SDL_CreateRGBSurface(0, w, h, f.bits, f.r, f.g, f.b, 0); }

// Random pixels, about one in four of them the key colour.
void scribble(SDL_Surface* s, std::mt19937& rng, Uint32 key) {
    SDL_LockSurface(s);
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = rng() % 4 == 0 ? key : Uint32(rng());
            v &= bpp == 2 ? 0xffffu : 0xffffffu;
            std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * bpp, &v, size_t(bpp));
        }
    SDL_UnlockSurface(s);
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch, static_cast<uint8_t*>(b->pixels) + y * b->pitch,
                        size_t(a->w * a->format->BytesPerPixel)) != 0)
            return false;
    return true;
}

TEST(Blit, SamePixelsAsSDL) {
    std::mt19937 rng(5);
    for (const Format& f : FORMATS) {
        for (int round = 0; round < 400; ++round) {
            // whole cells and big pictures often, other widths too
            const int w = rng() % 2 ? 16 * int(1 + rng() % 2) : 1 + int(rng() % 40), h = 1 + int(rng() % 40);
            SDL_Surface* src = make(f, w, h);
            SDL_Surface* ours = make(f, 64, 48);
            SDL_Surface* theirs = make(f, 64, 48);
            const Uint32 key = SDL_MapRGB(src->format, 255, 0, 255);
            scribble(src, rng, key);
            scribble(ours, rng, key);
            SDL_BlitSurface(ours, nullptr, theirs, nullptr);
            const bool keyed = rng() % 3 != 0;
            if (keyed) SDL_SetColorKey(src, SDL_TRUE, key);
            if (rng() % 4 == 0) {  // a clip rectangle of its own
                const SDL_Rect clip{int(rng() % 20), int(rng() % 20), int(rng() % 50), int(rng() % 40)};
                SDL_SetClipRect(ours, &clip);
                SDL_SetClipRect(theirs, &clip);
            }
            const bool whole = rng() % 3 == 0;
            const SDL_Rect part{int(rng() % 50) - 10, int(rng() % 50) - 10, int(rng() % 50), int(rng() % 50)};
            const int x = int(rng() % 100) - 40, y = int(rng() % 80) - 30;
            const bool inPass = rng() % 2 == 0;
            if (inPass) V_PassBegin();
            V_Blit(src, whole ? nullptr : &part, ours, x, y);
            if (inPass) V_PassEnd();
            SDL_Rect from = part, to{x, y, 0, 0};
            SDL_BlitSurface(src, whole ? nullptr : &from, theirs, &to);
            ASSERT_TRUE(samePixels(ours, theirs)) << f.bits << " bits, round " << round << (keyed ? " keyed" : "") << ", "
                                                  << w << "x" << h << " at " << x << "," << y;
            SDL_FreeSurface(src);
            SDL_FreeSurface(ours);
            SDL_FreeSurface(theirs);
        }
    }
}

// Pictures SDL has to blend, modulate or convert still come out as SDL draws them.
TEST(Blit, WhatItLeavesToSDLComesOutAsSDLDrawsIt) {
    std::mt19937 rng(9);
    const Format& f = FORMATS[0];
    const struct {
        const char* what;
        int setting;
    } cases[] = {{"alpha modulation", 0}, {"colour modulation", 1}, {"another format", 2}, {"run-length keyed", 3}};
    for (const auto& c : cases) {
        SDL_Surface* src = c.setting == 2 ? SDL_CreateRGBSurface(0, 16, 16, 24, 0xff0000, 0xff00, 0xff, 0) : make(f, 16, 16);
        SDL_Surface* ours = make(f, 32, 32);
        SDL_Surface* theirs = make(f, 32, 32);
        const Uint32 key = SDL_MapRGB(src->format, 255, 0, 255);
        scribble(src, rng, key);
        scribble(ours, rng, key);
        SDL_BlitSurface(ours, nullptr, theirs, nullptr);
        switch (c.setting) {
        case 0:
            SDL_SetSurfaceAlphaMod(src, 100);
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
            break;
        case 1: SDL_SetSurfaceColorMod(src, 100, 200, 50); break;
        case 2: SDL_SetColorKey(src, SDL_TRUE, key); break;
        default:
            SDL_SetColorKey(src, SDL_TRUE, key);
            SDL_SetSurfaceRLE(src, 1);
            SDL_BlitSurface(src, nullptr, theirs, nullptr);  // SDL encodes it on its first blit
            SDL_BlitSurface(src, nullptr, ours, nullptr);
            EXPECT_TRUE(SDL_MUSTLOCK(src));
            break;
        }
        V_PassBegin();
        V_Blit(src, nullptr, ours, 5, 7);
        V_PassEnd();
        SDL_Rect to{5, 7, 0, 0};
        SDL_BlitSurface(src, nullptr, theirs, &to);
        EXPECT_TRUE(samePixels(ours, theirs)) << c.what;
        SDL_FreeSurface(src);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
}

// Within a pass a picture is looked at once, so one pass must not straddle a change; a new
// pass sees it.
TEST(Blit, ANewPassSeesAChangedKey) {
    const Format& f = FORMATS[0];
    SDL_Surface* src = make(f, 4, 1);
    SDL_Surface* dst = make(f, 4, 1);
    SDL_FillRect(src, nullptr, 0x1111);
    SDL_FillRect(dst, nullptr, 0x2222);
    {
        V_Pass pass;
        V_Blit(src, nullptr, dst, 0, 0);
    }
    EXPECT_EQ(static_cast<uint16_t*>(dst->pixels)[0], 0x1111);
    SDL_SetColorKey(src, SDL_TRUE, 0x1111);
    SDL_FillRect(dst, nullptr, 0x2222);
    {
        V_Pass pass;
        V_Blit(src, nullptr, dst, 0, 0);
    }
    EXPECT_EQ(static_cast<uint16_t*>(dst->pixels)[0], 0x2222);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

}  // namespace
