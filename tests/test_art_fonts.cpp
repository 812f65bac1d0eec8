// The two font grids as text is drawn with them: every printable code has a glyph of the cell
// size, glyphs keep clear of the next character, and each reads on light and dark ground.
#include <gtest/gtest.h>

#include <string>

#include "gfxset.h"
#include "image.h"
#include "pixgrid.h"

namespace {

const tk::Book& art() {
    static const tk::Book book = tk::loadBook(std::string(GLUTTO_SOURCE_DIR) + "/assets/gfx");
    return book;
}

int luma(uint32_t c) { return (((c >> 16) & 255) * 3 + ((c >> 8) & 255) * 6 + (c & 255)) / 10; }

struct FontCase {
    const char* prefix;
    int cell;
};
const FontCase fonts[] = {{"font", 8}, {"fontbig", 16}};

const tk::Image* glyph(const FontCase& f, int code) {
    auto it = art().images.find(std::string(f.prefix) + "." + std::to_string(code));
    return it == art().images.end() ? nullptr : &it->second.img;
}

TEST(FontArt, EveryPrintableCodeHasAGlyph) {
    for (const FontCase& f : fonts) {
        const tk::FontSheet sheet = tk::assembleFont(art(), f.prefix, f.cell);
        EXPECT_TRUE(sheet.missing.empty()) << f.prefix << ": no glyph for " << tk::numberRanges(sheet.missing);
        EXPECT_EQ(sheet.drawn, tk::LAST_GLYPH - tk::FIRST_GLYPH + 1) << f.prefix;
    }
}

// Text is laid out on a fixed advance, so a glyph reaching into its last column touches the next.
TEST(FontArt, GlyphsKeepTheSpacingColumnAndReadOnAnyGround) {
    for (const FontCase& f : fonts)
        for (int code = tk::FIRST_GLYPH; code <= tk::LAST_GLYPH; code++) {
            const tk::Image* g = glyph(f, code);
            ASSERT_NE(g, nullptr) << f.prefix << " " << code;
            int drawn = 0, dark = 0, light = 0, lastColumn = 0;
            for (int y = 0; y < g->h; y++)
                for (int x = 0; x < g->w; x++) {
                    uint32_t c = g->get(x, y);
                    if (c == tk::KEY) continue;
                    drawn++;
                    if (x == g->w - 1) lastColumn++;
                    if (luma(c) < 60) dark++;
                    if (luma(c) > 170) light++;
                }
            if (code == ' ') {
                EXPECT_EQ(drawn, 0) << f.prefix << ": the space must be clear";
                continue;
            }
            EXPECT_EQ(lastColumn, 0) << f.prefix << " '" << char(code) << "' runs into the next character";
            EXPECT_GT(dark, 0) << f.prefix << " '" << char(code) << "' has no dark edge and vanishes on light ground";
            EXPECT_GT(light, 0) << f.prefix << " '" << char(code) << "' has no light face and vanishes on dark ground";
        }
}

// Song titles are shown in lower case, so the small font needs letters of its own for them.
TEST(FontArt, SmallFontHasRealLowerCase) {
    const FontCase& small = fonts[0];
    for (char c = 'a'; c <= 'z'; c++) {
        const tk::Image* lower = glyph(small, c);
        const tk::Image* upper = glyph(small, c - 'a' + 'A');
        ASSERT_TRUE(lower && upper) << c;
        EXPECT_NE(lower->px, upper->px) << "'" << c << "' is drawn as its capital";
    }
}

}  // namespace
