// Fonts: cutting the font images into glyphs, and where the text functions put them, read back
// from the pixels of a 320 x 240 game surface.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "codecs.h"
#include "gfxset.h"
#include "image.h"
#include "resources/d_data.h"
#include "resources_support.h"
#include "video/v_video.h"

namespace {

using restest::mapped;
using restest::pixelAt;

// Every glyph a solid block of its own colour; the space is all magenta (transparent).
uint32_t glyphColour(int code) { return uint32_t((code & 31) << 3) << 16 | uint32_t(((code >> 5) & 7) << 5) << 8 | 0x80; }

// Builds a font sheet 16 cells across and 6 down. Code c fills cell c - 32, left to right and then
// row by row, so 'A' (65) lands in cell 33, which is column 1 of row 2. Cell 0, the space, is not
// painted here, and code 127 takes the last of the 96 cells.
tk::Image fontImage(int cell) {
    tk::Image img(16 * cell, 6 * cell);
    for (int code = 33; code <= 127; code++) {
        const int k = code - 32;
        for (int y = 0; y < cell; y++)
            for (int x = 0; x < cell; x++) img.set(cell * (k % 16) + x, cell * (k / 16) + y, glyphColour(code));
    }
    return img;
}

class Fonts : public restest::GameSurface {
  protected:
    void SetUp() override {
        GameSurface::SetUp();
        // Both sheets are written before loadSpriteFont reads them; the size checks below show
        // that font gets the 8-pixel cells and fontbig the 16-pixel ones.
        restest::put("font.bmp", tk::encodeBMP(fontImage(8)));
        restest::put("fontbig.bmp", tk::encodeBMP(fontImage(16)));
        loadSpriteFont();
        ASSERT_NE(font, nullptr);
        ASSERT_NE(fontbig, nullptr);
    }
    void TearDown() override {
        destroyFonts();
        GameSurface::TearDown();
    }
    // The character whose glyph covers (x, y), ' ' for the untouched black ground, '?' otherwise.
    char at(int x, int y) {
        const uint32_t p = pixelAt(screen, x, y);
        if (p == BLACK) return ' ';
        // Compares the pixel with each glyph colour as the surface maps it, so a format change on
        // the surface cannot break the match; code 127 is not searched.
        for (int c = 33; c <= 126; c++)
            if (p == mapped(glyphColour(c))) return char(c);
        return '?';
    }
    // What a row of the screen shows, one character per cell of width w starting at x0.
    std::string row(int x0, int cells, int w, int y = 2) {
        // Samples one pixel per cell at the cell's left column, so row(16, 5, 8) reads x 16, 24,
        // 32, 40 and 48. Text placed off the cell grid is read as whichever glyph covers that
        // column.
        std::string s;
        for (int i = 0; i < cells; i++) s += at(x0 + i * w, y);
        return s;
    }
    bool untouched() {
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (pixelAt(screen, x, y) != BLACK) return false;
        return true;
    }
};

TEST_F(Fonts, CutRowByRowIntoNullTerminatedGlyphArrays) {
    // Counts glyph pointers up to the null that ends each array. A count of 96 means one glyph per
    // cell of the 16 x 6 sheet, the space included.
    for (auto [fnt, cell] : {std::pair{font, 8}, std::pair{fontbig, 16}}) {
        int count = 0;
        while (fnt[count]) count++;
        EXPECT_EQ(count, 96) << cell;
        EXPECT_EQ(fnt[0]->w, cell);
        EXPECT_EQ(fnt[0]->h, cell);
        EXPECT_EQ(fnt[0]->format->format, screen->format->format);
        // Index 'A' - 32 is 33. Its far corner carrying 'A''s colour shows the cut follows the
        // sheet's row order all the way to the cell's last pixel.
        EXPECT_EQ(pixelAt(fnt['A' - 32], cell - 1, cell - 1), mapped(glyphColour('A'))) << cell;
        EXPECT_EQ(pixelAt(fnt['~' - 32], 0, 0), mapped(glyphColour('~'))) << cell;
    }
}

TEST_F(Fonts, PartialCellsAtTheEdgesAreIgnored) {
    destroyFonts();
    restest::put("font.bmp", tk::encodeBMP(fontImage(8)));
    // A 47 x 31 crop holds two whole 16-pixel columns and one whole row. The third column and the
    // second row have only 15 pixels each, so only glyphs 0 and 1 are cut and index 2 is the
    // ending null.
    restest::put("fontbig.bmp", tk::encodeBMP(tk::crop(fontImage(16), 0, 0, 47, 31)));  // 2 x 1 whole cells
    loadSpriteFont();
    EXPECT_NE(fontbig[1], nullptr);
    EXPECT_EQ(fontbig[2], nullptr);
}

TEST_F(Fonts, LeftEdgeClipping) {
    // At x -7, 'A' covers x -7 to 0, so only its last column shows, at x 0; 'B' then covers x 1 to
    // 8.
    drawTextAt(screen, "AB", -7, 0, font);
    EXPECT_EQ(at(0, 0), 'A') << "x = -7 still shows the first glyph's last column";
    EXPECT_EQ(at(1, 0), 'B');
    EXPECT_EQ(at(8, 0), 'B');
    EXPECT_EQ(at(9, 0), ' ');

    SDL_FillRect(screen, nullptr, BLACK);
    drawTextAt(screen, "AB", -8, 0, font);
    EXPECT_EQ(row(0, 2, 8, 0), "B ") << "x = -8 skips the first glyph, the second lands at 0";
}

TEST_F(Fonts, SpaceIsTransparentAndEmptyTextDrawsNothing) {
    drawTextAt(screen, "", 0, 0, font);
    drawTextAt(screen, "   ", 0, 0, fontbig);
    drawTextCenterAt(screen, "", 100, fontbig);
    // A count of 0 draws none of "ABC".
    drawTextNAt(screen, "ABC", 0, 0, 0, font);
    EXPECT_TRUE(untouched());
}

// One drawing call and the strip it must leave: `cells` cells of width `w` from `x0` on row y 2,
// written as the characters `at` reads back.
struct Placed {
    const char* what;
    std::function<void()> draw;
    int x0, cells, w;
    std::string shows;
};

TEST_F(Fonts, AlignmentAndNumbers) {
    // Centring puts the text at (320 - length * width) / 2: "HELLO" is 40 wide in the small font,
    // giving 140, and 80 wide in the big one, giving 120; "ABC" is 24 wide, giving 148. Numbers
    // keep their right edge at x + field * width: the field of 5 at 40 ends at 80, and 123456
    // starts at 32 to end there too.
    const Placed cases[] = {
        {"left", [] { drawTextAt(screen, "HI!", 24, 2, font); }, 16, 5, 8, " HI! "},
        {"first n characters", [] { drawTextNAt(screen, "ABCDE", 3, 40, 2, font); }, 32, 5, 8, " ABC "},
        {"centred, small font", [] { EXPECT_EQ(drawTextCenterAt(screen, "HELLO", 2, font), 140); }, 132, 7, 8, " HELLO "},
        {"centred, big font", [] { EXPECT_EQ(drawTextCenterAt(screen, "HELLO", 2, fontbig), 120); }, 104, 7, 16, " HELLO "},
        {"centred, odd length", [] { EXPECT_EQ(drawTextCenterAt(screen, "ABC", 2, font), 148); }, 140, 5, 8, " ABC "},
        {"right-aligned", [] { drawTextRightAt(screen, "XYZ", 100, 2, font); }, 68, 5, 8, " XYZ "},
        {"zero-padded", [] { drawNumberAt(screen, 42, 40, 2, 5, 1, font); }, 32, 7, 8, " 00042 "},
        {"unpadded, right in the field", [] { drawNumberAt(screen, 42, 40, 2, 5, 0, font); }, 32, 7, 8, "    42 "},
        {"longer than the field", [] { drawNumberAt(screen, 123456, 40, 2, 5, 0, font); }, 24, 8, 8, " 123456 "},
        {"longer than the field, padded", [] { drawNumberAt(screen, 123456, 40, 2, 5, 1, font); }, 24, 8, 8, " 123456 "},
        {"no field", [] { drawNumberAt(screen, -7, 40, 2, 0, 1, font); }, 32, 4, 8, " -7 "},
        {"negative, padded", [] { drawNumberAt(screen, -7, 40, 2, 4, 1, font); }, 32, 6, 8, " 00-7 "},
        {"padding stops at eight zeros", [] { drawNumberAt(screen, 5, 0, 2, 12, 1, font); }, 0, 13, 8, "00000000   5 "},
        {"big font number", [] { drawNumberAt(screen, 7, 16, 2, 3, 1, fontbig); }, 0, 5, 16, " 007 "},
    };
    // Each case starts from a black screen, so the strip shows only that case's drawing.
    for (const Placed& c : cases) {
        SDL_FillRect(screen, nullptr, BLACK);
        c.draw();
        EXPECT_EQ(row(c.x0, c.cells, c.w), c.shows) << c.what;
    }
}

TEST_F(Fonts, TextRunsOffTheRightEdgeSafely) {
    // At x 300 in the big font, only 'A' and the first four columns of 'B' fit on the 320-wide
    // surface. At y 230 only ten rows fit, so the rest of the string lies outside it.
    drawTextAt(screen, "ABCDEFGHIJ", 300, 230, fontbig);
    EXPECT_EQ(at(300, 239), 'A');
    EXPECT_EQ(at(316, 239), 'B');
}

}  // namespace
