// The game's own blit gives exactly SDL's pixels: plain and colour-keyed pictures at 16
// and 24 bits, clipped at every edge of the destination and of the source, inside a drawing
// pass and outside one, in every way of copying keyed rows the processor has, and pictures
// it leaves to SDL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "video/v_blit.h"
#include "video/v_video.h"
#include "video_support.h"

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
    vtest::eachBlitPath([](int32_t) {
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
    });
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

// --- pictures made ready at load
//
// A prepared picture's rows are decided once; each shape of row below takes a different way
// through that decision, so each is drawn at every kind of position against SDL's own blit.

namespace {

enum Shape { ALL_OPAQUE, ALL_MIXED, EMPTY_AND_SOLID_ROWS, MARGINS, SCATTERED };

// A 16-bit picture of the given shape, keyed magenta.
SDL_Surface* shaped(Shape shape, int w, int h, std::mt19937& rng) {
    SDL_Surface* s = make(FORMATS[0], w, h);
    const Uint32 key = SDL_MapRGB(s->format, 255, 0, 255);
    auto* px = static_cast<uint16_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool clear = false;
            switch (shape) {
            case ALL_OPAQUE: break;
            case ALL_MIXED: clear = (x + y) % 3 == 0; break;                 // every row keyed somewhere inside
            case EMPTY_AND_SOLID_ROWS: clear = y % 3 == 0 || (y % 3 == 2 && x % 4 == 1); break;
            case MARGINS: clear = x < y % 5 || x >= w - (y % 7); break;      // opaque stretches between keyed edges
            case SCATTERED: clear = rng() % 4 == 0; break;
            }
            px[y * (s->pitch / 2) + x] = clear ? uint16_t(key) : uint16_t(rng() % 0xf81f);
        }
    SDL_SetColorKey(s, SDL_TRUE, key);
    return s;
}

}  // namespace

TEST(Blit, PreparedPicturesGiveSDLsPixels) {
    vtest::eachBlitPath([](int32_t) {
        std::mt19937 rng(11);
        const struct {
            int w, h;
        } sizes[] = {{16, 16}, {8, 8}, {3, 5}, {40, 24}, {224, 64}};
        for (const Shape shape : {ALL_OPAQUE, ALL_MIXED, EMPTY_AND_SOLID_ROWS, MARGINS, SCATTERED})
            for (const auto& size : sizes) {
                SDL_Surface* src = shaped(shape, size.w, size.h, rng);
                V_Prepare(src);
                ASSERT_NE(src->userdata, nullptr);
                SDL_Surface* ours = make(FORMATS[0], 96, 80);
                SDL_Surface* theirs = make(FORMATS[0], 96, 80);
                for (int round = 0; round < 60; ++round) {
                    scribble(ours, rng, 0);
                    SDL_BlitSurface(ours, nullptr, theirs, nullptr);
                    // past each of the four edges, well inside, and through a source rectangle of its own
                    const int x = int(rng() % unsigned(96 + 2 * size.w)) - size.w, y = int(rng() % unsigned(80 + 2 * size.h)) - size.h;
                    const bool whole = rng() % 2 == 0;
                    SDL_Rect part{int(rng() % unsigned(size.w + 4)) - 2, int(rng() % unsigned(size.h + 4)) - 2,
                                  int(rng() % unsigned(size.w + 4)), int(rng() % unsigned(size.h + 4))};
                    V_Blit(src, whole ? nullptr : &part, ours, x, y);
                    SDL_Rect to{x, y, 0, 0};
                    SDL_BlitSurface(src, whole ? nullptr : &part, theirs, &to);
                    ASSERT_TRUE(samePixels(ours, theirs)) << "shape " << shape << ", " << size.w << "x" << size.h << " at " << x
                                                          << "," << y << (whole ? "" : " in part");
                }
                SDL_FreeSurface(src);
                SDL_FreeSurface(ours);
                SDL_FreeSurface(theirs);
            }
    });
}

// Cells cut by the screen's edges, as a scrolled scene has them every frame: every x from
// one column on screen at the left to one at the right (so every sub-cell offset at both
// edges), cut at the top and the bottom too, on the whole surface and inside a clip
// rectangle of its own, drawn as a batch, against SDL's blit.
TEST(Blit, CellsCutByTheEdgesGiveSDLsPixels) {
    vtest::eachBlitPath([](int32_t) {
        std::mt19937 rng(17);
        const struct {
            Shape shape;
            int w;
        } pictures[] = {{ALL_MIXED, 16}, {EMPTY_AND_SOLID_ROWS, 16}, {MARGINS, 16}, {ALL_OPAQUE, 16}, {SCATTERED, 16}, {SCATTERED, 8}};
        const SDL_Rect clips[] = {{0, 0, 320, 40}, {5, 3, 307, 30}};
        SDL_Surface* ours = make(FORMATS[0], 320, 40);
        SDL_Surface* theirs = make(FORMATS[0], 320, 40);
        for (const auto& pic : pictures) {
            SDL_Surface* src = shaped(pic.shape, pic.w, 16, rng);
            V_Prepare(src);
            for (const SDL_Rect& clip : clips) {
                SDL_SetClipRect(ours, &clip);
                SDL_SetClipRect(theirs, &clip);
                for (const int y : {-9, 12, 31})
                    for (int x = 1 - pic.w; x < 320; ++x) {
                        SDL_FillRect(ours, nullptr, 0x5aa5);
                        SDL_FillRect(theirs, nullptr, 0x5aa5);
                        const V_Cell cells[] = {{src, x, y}, {nullptr, 0, 0}, {src, 319 - x, 20 - y}};
                        V_BlitCells(cells, 3, ours);
                        for (const V_Cell& c : cells) {
                            SDL_Rect to{c.x, c.y, 0, 0};
                            if (c.picture) SDL_BlitSurface(c.picture, nullptr, theirs, &to);
                        }
                        ASSERT_TRUE(samePixels(ours, theirs)) << "shape " << pic.shape << ", " << pic.w << " wide at " << x
                                                              << "," << y << " in clip " << clip.x << "," << clip.y;
                    }
            }
            SDL_FreeSurface(src);
        }
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    });
}

// More pictures prepared than plans are kept: the oldest lose theirs and still draw right, and
// a picture whose pixels were swapped after it was prepared is not drawn from its old plan.
TEST(Blit, APlanStandsOnlyForItsOwnPicture) {
    std::mt19937 rng(13);
    SDL_Surface* first = shaped(MARGINS, 16, 16, rng);
    V_Prepare(first);
    std::vector<SDL_Surface*> more;
    for (int i = 0; i < 2100; ++i) {  // past the plan table's size
        more.push_back(shaped(ALL_OPAQUE, 4, 4, rng));
        V_Prepare(more.back());
    }
    SDL_Surface* ours = make(FORMATS[0], 32, 32);
    SDL_Surface* theirs = make(FORMATS[0], 32, 32);
    for (SDL_Surface* s : {first, more.front(), more.back()}) {
        SDL_FillRect(ours, nullptr, 0x1234);
        SDL_FillRect(theirs, nullptr, 0x1234);
        V_Blit(s, nullptr, ours, 3, 5);
        SDL_Rect to{3, 5, 0, 0};
        SDL_BlitSurface(s, nullptr, theirs, &to);
        EXPECT_TRUE(samePixels(ours, theirs));
    }
    // another picture's pixels under a prepared surface: the plan no longer stands
    SDL_Surface* other = shaped(ALL_OPAQUE, 16, 16, rng);
    SDL_Surface* keyedOther = shaped(SCATTERED, 16, 16, rng);
    V_Prepare(other);
    std::swap(other->pixels, keyedOther->pixels);
    SDL_SetColorKey(other, SDL_TRUE, SDL_MapRGB(other->format, 255, 0, 255));
    SDL_FillRect(ours, nullptr, 0x1234);
    SDL_FillRect(theirs, nullptr, 0x1234);
    V_Blit(other, nullptr, ours, 0, 0);
    SDL_BlitSurface(other, nullptr, theirs, nullptr);
    EXPECT_TRUE(samePixels(ours, theirs));
    std::swap(other->pixels, keyedOther->pixels);
    for (SDL_Surface* s : more) SDL_FreeSurface(s);
    for (SDL_Surface* s : {first, other, keyedOther, ours, theirs}) SDL_FreeSurface(s);
}

namespace {

// The backdrop as SDL draws it: the picture's column `first` at the left edge, repeated
// sideways and down.
void wrappedBySDL(SDL_Surface* pic, int first, SDL_Surface* dst) {
    for (int y = 0; y < dst->h; y += pic->h)
        for (int x = -first; x < dst->w; x += pic->w) {
            SDL_Rect to{x, y, 0, 0};
            SDL_BlitSurface(pic, nullptr, dst, &to);
        }
}

}  // namespace

// A backdrop repeated across the surface from any offset, with parts of it covered by later
// cells (which it may leave as they are) and plain, keyed and 24-bit pictures wider, narrower
// and shorter than the surface: every pixel it draws is SDL's, and it draws everything uncovered.
TEST(Blit, AWrappedBackdropDrawsWhatSDLDrawsWhereNothingCoversIt) {
    vtest::eachBlitPath([](int32_t) {
        std::mt19937 rng(11);
        struct Case {
            int w, h, offset;
            bool keyed;
            int format;
        } cases[] = {{320, 240, 0, false, 0},    {320, 240, 1, false, 0},   {320, 240, 319, false, 0}, {320, 240, -5, false, 0},
                     {320, 240, 12345, false, 0}, {100, 240, 37, false, 0},  {7, 50, 3, false, 0},       {1000, 80, 999, false, 0},
                     {320, 240, 17, true, 0},     {320, 240, 17, false, 1}};
        for (const Case& c : cases) {
            const Format& f = FORMATS[c.format];
            SDL_Surface* pic = make(f, c.w, c.h);
            const Uint32 key = SDL_MapRGB(pic->format, 255, 0, 255);
            scribble(pic, rng, c.keyed ? key : Uint32(0x123456));
            if (c.keyed) SDL_SetColorKey(pic, SDL_TRUE, key);
            V_Prepare(pic);
            const int first = ((c.offset % c.w) + c.w) % c.w;
            for (const int32_t x0 : {0, -1, -15}) {
                V_Cover cover{x0, {}};
                for (uint32_t& band : cover.bands) band = uint32_t(rng()) & uint32_t(rng());  // about a quarter covered
                for (const V_Cover* with : {static_cast<const V_Cover*>(nullptr), static_cast<const V_Cover*>(&cover)}) {
                    SDL_Surface* ours = make(f, 320, 240);
                    SDL_Surface* theirs = make(f, 320, 240);
                    scribble(ours, rng, 0);
                    SDL_BlitSurface(ours, nullptr, theirs, nullptr);
                    V_BlitWrapped(pic, c.offset, ours, with);
                    SDL_Surface* before = make(f, 320, 240);
                    SDL_BlitSurface(theirs, nullptr, before, nullptr);
                    wrappedBySDL(pic, first, theirs);
                    const int bpp = f.bits / 8;
                    for (int y = 0; y < 240; ++y)
                        for (int x = 0; x < 320; ++x) {
                            const auto at = [&](SDL_Surface* s) { return static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * bpp; };
                            const int k = x - x0 >= 0 ? (x - x0) / V_COVER_CELL : -1;
                            const bool covered = with && k >= 0 && (with->bands[size_t(y / V_COVER_CELL)] >> k & 1);
                            const bool same = std::memcmp(at(ours), at(theirs), size_t(bpp)) == 0;
                            const bool left = std::memcmp(at(ours), at(before), size_t(bpp)) == 0;
                            ASSERT_TRUE(same || (covered && left))
                                << c.w << "x" << c.h << " offset " << c.offset << " at " << x << "," << y << (with ? " covered from " : "") << x0;
                        }
                    SDL_FreeSurface(ours);
                    SDL_FreeSurface(theirs);
                    SDL_FreeSurface(before);
                }
            }
            SDL_FreeSurface(pic);
        }
    });
}

namespace {

// A picture for the game surface's proofs: kind 0 keyed, 1 opaque, 2 keyed with rows that are
// wholly key and rows with none (planned by rows), 3 a narrow keyed one, 4 a short keyed one.
SDL_Surface* roomPicture(int kind, std::mt19937& rng) {
    const Format& f = FORMATS[0];
    SDL_Surface* p = make(f, kind == 3 ? 9 : 16, kind == 4 ? 7 : 16);
    const Uint32 key = SDL_MapRGB(p->format, 255, 0, 255);
    scribble(p, rng, kind == 1 ? 0x1234 : key);
    if (kind == 2) {
        auto* px = static_cast<uint16_t*>(p->pixels);
        for (int x = 0; x < 16; ++x) {
            px[x] = uint16_t(key);                    // row 0: nothing
            px[p->pitch / 2 + x] = uint16_t(x + 1);  // row 1: all
        }
    }
    if (kind != 1) SDL_SetColorKey(p, SDL_TRUE, key);
    V_Prepare(p);
    return p;
}

}  // namespace

// The game surface moves its rows with the view and lets pictures run into the room beside
// them. Wherever the grid of columns stands, a backdrop with a back plane over it (opaque,
// keyed and row-planned cells, some places two deep), and then pictures anywhere (across every
// edge, narrow and short ones, inside a narrower clip rectangle) show exactly what SDL shows on
// a plain surface, and the grid's columns start on 32-byte lines.
TEST(Blit, TheGameSurfaceShowsWhatAPlainSurfaceShows) {
    vtest::eachBlitPath([](int32_t) {
        std::mt19937 rng(23);
        const Format& f = FORMATS[0];
        SDL_Surface* view = V_MakeViewSurface(320, 240, f.bits, f.r, f.g, f.b, 0);
        ASSERT_NE(view, nullptr);
        ASSERT_GE(view->pitch, (320 + 2 * V_VIEW_ROOM) * 2);
        SDL_Surface* theirs = make(f, 320, 240);
        std::vector<SDL_Surface*> pics;
        for (int kind = 0; kind < 5; ++kind) pics.push_back(roomPicture(kind, rng));
        SDL_Surface* backdrop = make(f, 320, 240);
        scribble(backdrop, rng, 0x1234);
        V_Prepare(backdrop);
        for (const int32_t x0 : {0, -1, -2, -7, -8, -15}) {
            V_AlignView(view, x0);
            ASSERT_EQ((reinterpret_cast<intptr_t>(view->pixels) + 2 * x0) % 32, 0) << "grid at " << x0;
            // the back plane over the backdrop
            std::vector<V_Cell> cells;
            std::array<int32_t, 16> rowStart{};
            for (int r = 0; r < 15; ++r) {
                rowStart[size_t(r)] = int32_t(cells.size());
                for (int k = 0; k <= 20; ++k) {
                    const int depth = rng() % 4 == 0 ? 0 : rng() % 6 == 0 ? 2 : 1;
                    for (int d = 0; d < depth; ++d) cells.push_back(V_Cell{rng() % 9 == 0 ? nullptr : pics[rng() % 3], x0 + 16 * k, 16 * r});
                }
            }
            rowStart[15] = int32_t(cells.size());
            const int32_t offset = 37 * (x0 - 3);
            V_BlitBackPlane(backdrop, offset, view, cells.data(), rowStart.data(), 15, x0);
            wrappedBySDL(backdrop, ((offset % 320) + 320) % 320, theirs);
            for (const V_Cell& c : cells) {
                SDL_Rect to{c.x, c.y, 0, 0};
                if (c.picture) SDL_BlitSurface(c.picture, nullptr, theirs, &to);
            }
            ASSERT_TRUE(samePixels(view, theirs)) << "back plane with the grid at " << x0;
            // pictures anywhere, then inside a clip rectangle
            for (const SDL_Rect clip : {SDL_Rect{0, 0, 320, 240}, SDL_Rect{5, 9, 300, 200}}) {
                SDL_SetClipRect(view, &clip);
                SDL_SetClipRect(theirs, &clip);
                std::vector<V_Cell> sprites;
                for (const int x : {-15, -9, -1, 0, 3, 304, 311, 318, 319})
                    for (const int y : {-5, 0, 100, 224, 233}) sprites.push_back(V_Cell{pics[rng() % pics.size()], x, y});
                for (int i = 0; i < 40; ++i) sprites.push_back(V_Cell{pics[rng() % pics.size()], int(rng() % 350) - 20, int(rng() % 270) - 20});
                V_BlitCells(sprites.data(), int32_t(sprites.size()), view);
                for (const V_Cell& c : sprites) {
                    SDL_Rect to{c.x, c.y, 0, 0};
                    SDL_BlitSurface(c.picture, nullptr, theirs, &to);
                }
                ASSERT_TRUE(samePixels(view, theirs)) << "pictures with the grid at " << x0 << " clipped to " << clip.x << "," << clip.y;
            }
            SDL_SetClipRect(view, nullptr);
            SDL_SetClipRect(theirs, nullptr);
        }
        void* before = theirs->pixels;
        V_AlignView(theirs, -5);
        EXPECT_EQ(theirs->pixels, before) << "a plain surface keeps its rows";
        const SDL_Rect part{1, 1, 10, 10};
        SDL_SetClipRect(view, &part);
        before = view->pixels;
        V_AlignView(view, -4);
        EXPECT_EQ(view->pixels, before) << "rows whose picture is kept in part stay where they are";
        for (SDL_Surface* s : pics) SDL_FreeSurface(s);
        for (SDL_Surface* s : {backdrop, theirs, view}) SDL_FreeSurface(s);
    });
}

// The game's own fill gives SDL's pixels: rectangles inside, across every edge, empty, narrower
// than one vector step, inside a clip rectangle, on a plain surface and on the game surface with
// its rows off the 16-byte lines.
TEST(Blit, FillsAsSDLFills) {
    const Format& f = FORMATS[0];
    SDL_Surface* view = V_MakeViewSurface(320, 240, f.bits, f.r, f.g, f.b, 0);
    SDL_Surface* plain = make(f, 320, 240);
    SDL_Surface* theirs = make(f, 320, 240);
    std::mt19937 rng(3);
    const SDL_Rect rects[] = {{0, 0, 320, 240}, {-5, -5, 20, 20}, {310, 230, 20, 20}, {3, 218, 40, 5}, {5, 5, 0, 10}, {5, 5, -3, 10},
                              {0, 0, 1, 1},     {1, 1, 7, 3},     {1, 1, 8, 1},       {2, 2, 9, 2},   {319, 0, 1, 240}, {-400, 7, 2000, 3}};
    for (SDL_Surface* ours : {plain, view})
        for (const int32_t x0 : {0, -3})
            for (const bool clipped : {false, true}) {
                SDL_SetClipRect(ours, nullptr);
                SDL_SetClipRect(theirs, nullptr);
                V_AlignView(ours, x0);
                SDL_FillRect(ours, nullptr, 0x5aa5);  // what lies outside the clip rectangle, alike
                SDL_FillRect(theirs, nullptr, 0x5aa5);
                const SDL_Rect clip{4, 3, 290, 220};
                SDL_SetClipRect(ours, clipped ? &clip : nullptr);
                SDL_SetClipRect(theirs, clipped ? &clip : nullptr);
                for (const SDL_Rect& r : rects) {
                    SDL_FillRect(ours, nullptr, 0x5aa5);
                    SDL_FillRect(theirs, nullptr, 0x5aa5);
                    const Uint32 colour = rng() & 0xffff;
                    fillRect(ours, r.x, r.y, r.w, r.h, colour);
                    SDL_Rect copy = r;
                    SDL_FillRect(theirs, &copy, colour);
                    ASSERT_TRUE(samePixels(ours, theirs)) << r.x << "," << r.y << " " << r.w << "x" << r.h << (ours == view ? " on the game surface" : "")
                                                          << (clipped ? " clipped" : "");
                }
            }
    for (SDL_Surface* s : {view, plain, theirs}) SDL_FreeSurface(s);
}
