// Images: BMP decoding with keys, loose files before archive members, the fatal exits, the
// block set and the whole surface set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codecs.h"
#include "core/g_game.h"
#include "gfxset.h"
#include "misc/m_misc.h"
#include "image.h"
#include "resources/d_data.h"
#include "resources_support.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

using restest::mapped;
using restest::pixelAt;

constexpr uint32_t MAGENTA = 0xff00ff;

// Distinct after 5-6-5 conversion for every tile number, and never magenta.
uint32_t tileColour(int n) { return uint32_t((n & 31) << 3) << 16 | uint32_t(((n >> 5) & 63) << 2) << 8 | 0x40; }
// Water strip columns: each of the 32 columns its own colour.
uint32_t stripColour(int x) { return uint32_t(x << 3) << 16 | 0x80 << 8 | 0xc0; }

tk::Image solid(int w, int h, uint32_t c) { return tk::Image(w, h, c); }

SDL_Surface* decode(const tk::Image& img, int32_t useKey) {
    tk::Bytes bmp = tk::encodeBMP(img);
    return loadGFXFromMemory(bmp.data(), int32_t(bmp.size()), useKey, 255, 0, 255);
}

bool keyed(SDL_Surface* s) {
    Uint32 key;
    return SDL_GetColorKey(s, &key) == 0;
}

class Images : public restest::GameSurface {};

struct KeyCase {
    const char* what;
    int magentaPixels;
    int32_t useKey;
    bool keyedAfter;
};

TEST_F(Images, ColourKeyOnlyWhenTheKeyColourOccurs) {
    const KeyCase cases[] = {
        {"no magenta, key asked", 0, 1, false},
        {"one magenta pixel, key asked", 1, 1, true},
        {"many magenta pixels, key asked", 40, 1, true},
        {"magenta, no key asked", 40, 0, false},
    };
    for (const KeyCase& c : cases) {
        tk::Image img = solid(24, 10, 0x336699);
        for (int i = 0; i < c.magentaPixels; i++) img.set(i % 24, i / 24, MAGENTA);
        SDL_Surface* s = decode(img, c.useKey);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(s->format->format, screen->format->format) << c.what;
        EXPECT_EQ(keyed(s), c.keyedAfter) << c.what;
        // drawn over white: key pixels let the white through only when keyed
        SDL_FillRect(screen, nullptr, mapped(0xffffff));
        blitImage(s, 0, 0, screen);
        if (c.magentaPixels) {
            EXPECT_EQ(pixelAt(screen, 0, 0), mapped(c.keyedAfter ? 0xffffff : MAGENTA)) << c.what;
        }
        EXPECT_EQ(pixelAt(screen, 23, 9), mapped(0x336699)) << c.what;
        freeSurface(s);
    }
}

TEST_F(Images, CheckeredPatternDarkensEveryOtherPixel) {
    ASSERT_EQ(checkeredData.size(), 246u);
    SDL_Surface* s = loadGFXFromMemory(checkeredData.data(), int32_t(checkeredData.size()), 1, 255, 0, 255);
    ASSERT_EQ(s->w, 8);
    ASSERT_EQ(s->h, 8);
    SDL_FillRect(screen, nullptr, mapped(0xffffff));
    blitImage(s, 0, 0, screen);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(pixelAt(screen, x, y), mapped((x + y) % 2 ? 0xffffff : 0x000000)) << x << "," << y;
    freeSurface(s);
}

// BMP headers that claim what no picture of this game can be: turned away before SDL allocates.
TEST_F(Images, ImplausibleHeadersAreRejected) {
    const tk::Bytes good = tk::encodeBMP(solid(4, 4, 0x123456));
    EXPECT_TRUE(bmpHeaderPlausible(good.data(), int32_t(good.size())));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes;
    };
    const Case cases[] = {
        {"width 4097", 18, 4097, 4},       {"height 5000", 22, 5000, 4},     {"width 0", 18, 0, 4},
        {"negative width", 18, 0xfffffff0, 4}, {"top-down height -5000", 22, uint32_t(-5000), 4},
        {"colour count 100000", 46, 100000, 4}, {"bit depth 7", 28, 7, 2},   {"info header larger than file", 14, 4000, 4},
        {"not BM", 0, 'X', 1},
    };
    for (const Case& c : cases) {
        tk::Bytes bad = good;
        for (int i = 0; i < c.bytes; i++) bad[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
        EXPECT_FALSE(bmpHeaderPlausible(bad.data(), int32_t(bad.size()))) << c.what;
    }
    EXPECT_FALSE(bmpHeaderPlausible(good.data(), 20)) << "cut before the sizes";
    tk::Bytes topDown = good;
    for (int i = 0; i < 4; i++) topDown[22 + size_t(i)] = uint8_t(uint32_t(-4) >> (8 * i));
    EXPECT_TRUE(bmpHeaderPlausible(topDown.data(), int32_t(topDown.size()))) << "top-down rows are fine";
}

// The fatal exit prints on standard output; the death test reads standard error, so join them.
void toStderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST_F(Images, UndecodablePictureIsDumpedThenFatal) {
    tk::Bytes huge = tk::encodeBMP(solid(4, 4, 0x123456));
    huge[19] = 0x50;  // width 0x5004: far over the limit
    EXPECT_EXIT((toStderr(), loadGFXFromMemory(huge.data(), int32_t(huge.size()), 1, 255, 0, 255)),
                testing::ExitedWithCode(1), "Unable to load bitmap: ");
    EXPECT_EQ(tk::readFile("fuu.xxx"), huge);
    std::remove("fuu.xxx");

    tk::Bytes cut = tk::encodeBMP(solid(32, 32, 0x123456));
    cut.resize(80);  // a plausible header, but the pixel rows are missing
    EXPECT_EXIT((toStderr(), loadGFXFromMemory(cut.data(), int32_t(cut.size()), 0, 0, 0, 0)), testing::ExitedWithCode(1),
                "Unable to load bitmap: ");
    EXPECT_EQ(tk::readFile("fuu.xxx"), cut);
}

TEST_F(Images, MissingPictureIsFatalWithItsName) {
    restest::put("data/gfx.mxa", tk::packMXA({{"other.bmp", tk::encodeBMP(solid(2, 2, 0))}}));
    openArchives();
    EXPECT_EXIT((toStderr(), loadGFX("title", 1, 255, 0, 255)), testing::ExitedWithCode(1), "Error loading gfx file: title");
}

TEST_F(Images, LooseFileComesBeforeTheArchiveMember) {
    restest::put("data/gfx.mxa", tk::packMXA({{"title.bmp", tk::encodeBMP(solid(4, 4, 0xff0000))},
                                              {"poop.bmp", tk::encodeBMP(solid(4, 4, 0x00ff00))}}));
    restest::put("title.bmp", tk::encodeBMP(solid(4, 4, 0x0000ff)));
    restest::put("poop.bmp", {});  // an empty loose file counts as missing
    openArchives();
    SDL_Surface* title = loadGFX("title", 0, 0, 0, 0);
    SDL_Surface* poop = loadGFX("poop", 0, 0, 0, 0);
    EXPECT_EQ(pixelAt(title, 1, 1), mapped(0x0000ff));
    EXPECT_EQ(pixelAt(poop, 1, 1), mapped(0x00ff00));
    freeSurface(title);
    freeSurface(poop);
}

// A block image where every cell has its own colour and row 8 begins with a 32-column strip.
tk::Image blockImage() {
    std::map<int, tk::GridEntry> tiles;
    for (int n = 1; n < tk::TILE_COUNT; n++) tiles[n].img = solid(16, 16, tileColour(n));
    for (int x = 0; x < 32; x++)
        for (int y = 0; y < 16; y++) tiles[160 + x / 16].img.set(x % 16, y, y < 4 ? MAGENTA : stripColour(x));
    return tk::assembleBlocks(tiles);
}

bool sameTile(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (pixelAt(a, x, y) != pixelAt(b, x, y)) return false;
    return true;
}

class Blocks : public Images {
  protected:
    void SetUp() override {
        Images::SetUp();
        restest::put("blocks.bmp", tk::encodeBMP(blockImage()));
    }
    void TearDown() override {
        for (SDL_Surface*& s : blocks) freeSurface(std::exchange(s, nullptr));
        for (SDL_Surface*& s : wblocks) freeSurface(std::exchange(s, nullptr));
        Images::TearDown();
    }
};

TEST_F(Blocks, EachTileIsItsCellOfTheBlockImage) {
    srand(1);
    EXPECT_EQ(initBlocks(), 1);
    for (int n : {1, 19, 20, 21, 159, 200, 278, 279}) {
        ASSERT_NE(blocks[size_t(n)], nullptr);
        EXPECT_EQ(blocks[size_t(n)]->w, 16);
        EXPECT_EQ(pixelAt(blocks[size_t(n)], 0, 0), mapped(tileColour(n))) << n;
        EXPECT_EQ(pixelAt(blocks[size_t(n)], 15, 15), mapped(tileColour(n))) << n;
    }
    // the empty cell 0 is magenta and therefore keyed; full cells are not
    EXPECT_TRUE(keyed(blocks[0]));
    EXPECT_FALSE(keyed(blocks[279]));
    EXPECT_TRUE(keyed(blocks[160]));
    for (SDL_Surface* w : wblocks) EXPECT_TRUE(w != nullptr && keyed(w));
}

// Tile 279 drawn at the origin shows exactly the block image's pixels at (304, 208).
TEST_F(Blocks, Tile279IsTheLastCellOfRow13) {
    tk::Image img = blockImage();
    img.set(304, 208, 0xffffff);
    img.set(319, 223, 0x000010);
    restest::put("blocks.bmp", tk::encodeBMP(img));
    initBlocks();
    EXPECT_EQ(pixelAt(blocks[279], 0, 0), mapped(0xffffff));
    EXPECT_EQ(pixelAt(blocks[279], 15, 15), mapped(0x000010));
}

TEST_F(Blocks, WaterPairWithPhaseZeroIsTiles160And161) {
    // the first draw of the pair loop gives the phase of pair 0: pick a seed where it is 0
    uint32_t seed = 1;
    for (M_SeedRandom(seed); M_Random() % 15 != 0; M_SeedRandom(++seed)) {}
    M_SeedRandom(seed);
    initBlocks();
    EXPECT_TRUE(sameTile(wblocks[0], blocks[160]));
    EXPECT_TRUE(sameTile(wblocks[1], blocks[161]));
}

TEST_F(Blocks, WaterPairIsTheStripRotatedLeftByThePhase) {
    srand(3);
    initBlocks();
    SDL_Surface* src = loadGFX("blocks", 0, 0, 0, 0);
    for (int phase : {0, 1, 7, 14, 15}) {
        SDL_Surface* a = SDL_CreateRGBSurface(0, 16, 16, 16, 0, 0, 0, 0);
        SDL_Surface* b = SDL_CreateRGBSurface(0, 16, 16, 16, 0, 0, 0, 0);
        cutWaterPair(src, phase, a, b);
        for (int x = 0; x < 32; x++) {
            SDL_Surface* half = x < 16 ? a : b;
            EXPECT_EQ(pixelAt(half, x % 16, 8), mapped(stripColour((x + phase) % 32))) << "phase " << phase << " x " << x;
            EXPECT_EQ(pixelAt(half, x % 16, 0), mapped(MAGENTA)) << "phase " << phase << " x " << x;
        }
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
    freeSurface(src);
}

// A validating run makes no picture but must leave the generator where the picture set does,
// or its play would draw other numbers than the recorded run's.
TEST_F(Images, SkippedSurfaceSetDrawsWhatTheLoadedSetDraws) {
    for (const std::string& name : tk::requiredPictures()) restest::put(name + ".bmp", tk::encodeBMP(solid(8, 8, 0x204060)));
    restest::put("font.bmp", tk::encodeBMP(solid(128, 48, 0xffffff)));
    restest::put("fontbig.bmp", tk::encodeBMP(solid(256, 96, 0xffffff)));
    restest::put("blocks.bmp", tk::encodeBMP(blockImage()));
    M_SeedRandom(7);
    loadSurfaces();
    const uint64_t loaded = M_RandomState();
    freeSurfaces();
    M_SeedRandom(7);
    skipSurfaces();
    EXPECT_EQ(M_RandomState(), loaded);
    EXPECT_EQ(title, nullptr);
    EXPECT_EQ(blocks[1], nullptr);
    EXPECT_EQ(fontbig, nullptr);
}

// Every picture of the set as a loose file, then the whole load and release.
TEST_F(Images, SurfaceSetLoadsAndFreesCompletely) {
    for (const std::string& name : tk::requiredPictures()) restest::put(name + ".bmp", tk::encodeBMP(solid(8, 8, 0x204060)));
    restest::put("font.bmp", tk::encodeBMP(solid(128, 48, 0xffffff)));
    restest::put("fontbig.bmp", tk::encodeBMP(solid(256, 96, 0xffffff)));
    restest::put("blocks.bmp", tk::encodeBMP(blockImage()));
    loadSurfaces();
    for (SDL_Surface* s : {title, storyA, storyB, storyC, pooAccident, time2go, checkered, bckground1, bckground2, bckground3,
                           bckground4, continueyes, continueno, blocks[279], wblocks[7]})
        EXPECT_NE(s, nullptr);
    EXPECT_NE(font, nullptr);
    EXPECT_NE(fontbig, nullptr);
    EXPECT_NE(boss_surface, nullptr) << "the set includes the boss sheet";

    freeSurfaces();
    for (SDL_Surface* s : {title, storyA, storyB, storyC, pooAccident, time2go, checkered, bckground1, bckground2, bckground3,
                           bckground4, continueyes, continueno, backgrnd, blocks[0], blocks[279], wblocks[0], wblocks[7]})
        EXPECT_EQ(s, nullptr);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(fontbig, nullptr);
    EXPECT_EQ(boss_surface, nullptr);
    EXPECT_EQ(moxoPicture, nullptr) << "the logo screen loads its own pictures";
}

}  // namespace
