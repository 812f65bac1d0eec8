// The per-pixel loops in every form this processor runs: the widening to 32 bits gives SDL's own
// colours, and the vector forms of Scale2X and smoothing give the plain form's bits, on random
// pictures and on the pictures at the edges of their reach (one pixel wide or high, odd widths,
// widths just around a vector's length, rows with padding after them).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "video/v_filter.h"

namespace {

// The levels to hold to the plain form: every vector level this processor runs.
std::vector<int32_t> vectorLevels() {
    std::vector<int32_t> levels;
    for (int32_t l = KERNEL_PLAIN + 1; l <= V_BestKernelLevel(); l++) levels.push_back(l);
    return levels;
}

// The colour SDL_GetRGB reads from each 5-6-5 pixel, the one a screenshot saves, is the one the
// window is sent.
TEST(VideoKernels, WideningGivesTheColoursSDLReadsForEvery565Value) {
    std::vector<uint16_t> all(65536);
    std::vector<uint32_t> sdl(all.size());
    SDL_PixelFormat* f = SDL_AllocFormat(SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(f, nullptr) << SDL_GetError();
    for (size_t i = 0; i < all.size(); i++) {
        all[i] = uint16_t(i);
        Uint8 r, g, b;
        SDL_GetRGB(Uint32(i), f, &r, &g, &b);
        sdl[i] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
    SDL_FreeFormat(f);
    for (int32_t level = KERNEL_PLAIN; level <= V_BestKernelLevel(); level++) {
        const VideoKernels& k = V_KernelsAt(level);
        // from an odd start and to an odd length, so the vector loops end on a part step
        for (const int32_t start : {0, 1, 7}) {
            const int32_t n = int32_t(all.size()) - start - 3;
            std::vector<uint32_t> out(all.size() + 4, 0xDEADBEEFu);
            k.to8888(all.data() + start, out.data(), n);
            EXPECT_EQ(std::memcmp(out.data(), sdl.data() + start, size_t(n) * 4), 0) << k.name << " from " << start;
            EXPECT_EQ(out[size_t(n)], 0xDEADBEEFu) << k.name << ": wrote past the end";
        }
    }
}

// A w x h picture with `pad` spare bytes after each row, and its 2x output likewise.
struct Picture {
    int32_t w, h, pitch;
    std::vector<uint8_t> bytes;
    Picture(int32_t w_, int32_t h_, int32_t pad) : w(w_), h(h_), pitch(w_ * 2 + pad), bytes(size_t(pitch) * size_t(h_), 0x5A) {}
    uint16_t& at(int32_t x, int32_t y) { return reinterpret_cast<uint16_t*>(bytes.data() + size_t(y) * pitch)[x]; }
};

enum { PIC_RANDOM, PIC_FEW_COLOURS, PIC_FLAT, PIC_CHECKER, PIC_STAIRS };

void paint(Picture& p, int kind, std::mt19937& rng) {
    const uint16_t few[3] = {0x0000, 0xFFFF, 0xF81F};
    for (int32_t y = 0; y < p.h; y++)
        for (int32_t x = 0; x < p.w; x++) {
            uint16_t v = 0;
            switch (kind) {
            case PIC_RANDOM: v = uint16_t(rng()); break;
            case PIC_FEW_COLOURS: v = few[rng() % 3]; break;  // many equal neighbours: every edge rule fires
            case PIC_FLAT: v = 0x1234; break;
            case PIC_CHECKER: v = (x + y) % 2 ? 0xFFFF : 0x0841; break;
            case PIC_STAIRS: v = x > y ? 0x07E0 : 0x001F; break;
            }
            p.at(x, y) = v;
        }
}

TEST(VideoKernels, VectorScale2xAndSmoothingGiveThePlainFormsBits) {
    const std::vector<int32_t> levels = vectorLevels();
    if (levels.empty()) GTEST_SKIP() << "this processor runs no vector form";
    std::mt19937 rng(25);
    const struct {
        int32_t w, h;
    } sizes[] = {{1, 1}, {2, 1}, {1, 5}, {3, 2}, {9, 3}, {10, 4}, {17, 3}, {18, 2}, {19, 5}, {33, 7}, {34, 2}, {63, 4}, {320, 240}};
    const int kinds[] = {PIC_RANDOM, PIC_FEW_COLOURS, PIC_FLAT, PIC_CHECKER, PIC_STAIRS};
    const VideoKernels& plain = V_KernelsAt(KERNEL_PLAIN);
    for (const auto& s : sizes)
        for (const int kind : kinds)
            for (const int32_t pad : {0, 6}) {
                Picture in(s.w, s.h, pad);
                paint(in, kind, rng);
                for (const bool smooth : {false, true}) {
                    Picture want(s.w * 2, s.h * 2, pad);
                    (smooth ? plain.smooth2x : plain.scale2x)(in.bytes.data(), in.pitch, in.w, in.h, want.bytes.data(), want.pitch);
                    for (const int32_t level : levels) {
                        const VideoKernels& k = V_KernelsAt(level);
                        Picture got(s.w * 2, s.h * 2, pad);
                        (smooth ? k.smooth2x : k.scale2x)(in.bytes.data(), in.pitch, in.w, in.h, got.bytes.data(), got.pitch);
                        const auto diff = std::mismatch(got.bytes.begin(), got.bytes.end(), want.bytes.begin());
                        EXPECT_TRUE(diff.first == got.bytes.end())
                            << k.name << (smooth ? " smooth " : " scale2x ") << s.w << "x" << s.h << " picture " << kind
                            << " pad " << pad << ": first differs at byte " << (diff.first - got.bytes.begin());
                    }
                }
            }
}

TEST(VideoKernels, StartUpChoosesTheBestLevelThisProcessorRuns) {
    EXPECT_EQ(&V_Kernels(), &V_KernelsAt(V_BestKernelLevel()));
#if defined(__x86_64__)
    // SSE2 is part of every 64-bit x86
    EXPECT_GE(V_BestKernelLevel(), KERNEL_SSE2);
    EXPECT_EQ(V_BestKernelLevel() == KERNEL_AVX2, bool(__builtin_cpu_supports("avx2")));
#endif
}

}  // namespace
