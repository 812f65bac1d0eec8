// The data compiler's picture set: layout of the assembled images, what becomes a member, what
// is only a warning and what stops the build; and the archive it makes, read back by the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "codecs.h"
#include "draw.h"
#include "gfxset.h"
#include "pixgrid.h"
#include "resources/d_data.h"
#include "resources_support.h"

namespace {

using restest::mapped;
using restest::pixelAt;

// A solid w x h image of colour c, credited to a grid file, as a grid entry read from disk would
// be.
tk::GridEntry grid(int w, int h, uint32_t c) {
    tk::GridEntry e;
    e.img = tk::Image(w, h, c);
    e.file = "test.grid";
    return e;
}

tk::PictureDef picture(const std::string& name, int w, int h, uint32_t c) {
    // The drawing code paints everything but a one-pixel rim. The rim keeps the image's initial
    // pixels, which read back as KEY after loading.
    return {name, w, h, [c](tk::Image& img) { tk::fillRect(img, 1, 1, img.w - 2, img.h - 2, c); }};
}

// Tiles 1 and 279, glyphs 'A' (small) and '~' (big), a grid picture, a helper and a drawn picture.
tk::Book smallBook() {
    tk::Book b;
    // Blocks lie 20 to a 320-pixel row. Tile 279 is 13 * 20 + 19, so its cell starts at x 304, y
    // 208: the bottom-right cell.
    b.tiles[1] = grid(16, 16, 0x111111);
    b.tiles[279] = grid(16, 16, 0x222222);
    b.images["font.65"] = grid(8, 8, 0x333333);
    b.images["fontbig.126"] = grid(16, 16, 0x444444);
    b.images["ok"] = grid(10, 12, 0x555555);
    b.images["art-helper"] = grid(4, 4, 0x666666);
    return b;
}

std::vector<std::string> names(const tk::GfxSet& set) {
    std::vector<std::string> out;
    for (const tk::Member& m : set.members) out.push_back(m.name);
    return out;
}

bool warned(const tk::GfxSet& set, const std::string& part) {
    // A warning matches if it contains part anywhere, so a test can check one piece of a longer
    // message.
    return std::any_of(set.warnings.begin(), set.warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

TEST(GfxSet, AssembledLayouts) {
    tk::GfxSet set = tk::buildGfxSet(smallBook(), {}, nullptr);
    // 320x224 holds 20x14 cells of 16 pixels. The fonts are 16 cells wide and 6 high, numbered
    // from code 32: 'A' is 65 - 32 and '~' is 126 - 32.
    ASSERT_EQ(set.blocks.w, 320);
    ASSERT_EQ(set.blocks.h, 224);
    EXPECT_EQ(set.blocks.get(16, 0), 0x111111u);
    EXPECT_EQ(set.blocks.get(304, 208), 0x222222u);
    EXPECT_EQ(set.blocks.get(319, 223), 0x222222u);
    EXPECT_EQ(set.blocks.get(0, 0), tk::KEY) << "tile 0 is not drawn";
    ASSERT_EQ(set.font.w, 128);
    ASSERT_EQ(set.font.h, 48);
    EXPECT_EQ(set.font.get(8, 16), 0x333333u) << "'A' is cell 33: column 1, row 2";
    EXPECT_EQ(set.font.get(7, 16), tk::KEY);
    ASSERT_EQ(set.fontbig.w, 256);
    ASSERT_EQ(set.fontbig.h, 96);
    EXPECT_EQ(set.fontbig.get(14 * 16, 5 * 16), 0x444444u) << "'~' is cell 94: column 14, row 5";
}

TEST(GfxSet, MembersAndWarnings) {
    // The warnings list every picture the game loads that no source drew, every font code without
    // a glyph, and each packed picture the game never loads. art-helper gets neither a member nor
    // a warning.
    tk::GfxSet set = tk::buildGfxSet(smallBook(), {picture("title", 20, 10, 0x777777), picture("extra", 4, 4, 0x888888)}, nullptr);
    EXPECT_EQ(names(set), (std::vector<std::string>{"blocks.bmp", "font.bmp", "fontbig.bmp", "title.bmp", "ok.bmp", "extra.bmp"}));
    EXPECT_TRUE(warned(set, "pictures not drawn yet: storya, storyb, storyc, poop, time2go, boss, back, back2, back3, back4, no, mx-moxo, mx-logo"));
    EXPECT_TRUE(warned(set, "font: no glyph for codes 32-64, 66-126"));
    EXPECT_TRUE(warned(set, "extra is packed but the game does not load it"));
    EXPECT_FALSE(warned(set, "art-helper"));

    // With no sources, not even the assembled blocks and fonts are packed.
    tk::GfxSet empty = tk::buildGfxSet(tk::Book{}, {}, nullptr);
    EXPECT_TRUE(empty.members.empty()) << "nothing drawn, nothing to pack";
}

TEST(GfxSet, BackgroundsWithMagentaAreFlagged) {
    // Only back is checked for the magenta warning. back3 comes from a fully painted grid, so no
    // magenta warning is raised.
    tk::GfxSet set = tk::buildGfxSet(tk::Book{}, {picture("back", 8, 8, 0x101010), picture("back2", 8, 8, 0x101010)}, nullptr);
    EXPECT_TRUE(warned(set, "back has magenta pixels"));  // the unpainted one-pixel rim
    tk::Book b;
    b.images["back3"] = grid(8, 8, 0x202020);
    EXPECT_FALSE(warned(tk::buildGfxSet(b, {}, nullptr), "magenta"));
}

TEST(GfxSet, SourceFaultsStopTheBuild) {
    // Each case must throw std::runtime_error: one name used by a grid and a picture, a picture
    // drawn twice, an 8x9 glyph in the 8x8 font, code 200 past '~', assembled names reused, and
    // drawing code that throws.
    struct Case {
        const char* what;
        tk::Book book;
        std::vector<tk::PictureDef> defs;
    };
    tk::Book both = smallBook();
    tk::Book wrongGlyph;
    wrongGlyph.images["font.65"] = grid(8, 9, 0x101010);
    tk::Book badCode;
    badCode.images["fontbig.200"] = grid(16, 16, 0x101010);
    tk::Book gridBlocks;
    gridBlocks.images["blocks"] = grid(320, 224, 0x101010);
    std::vector<Case> cases;
    cases.push_back({"grid and picture of one name", both, {picture("ok", 10, 10, 0x101010)}});
    cases.push_back({"picture drawn twice", {}, {picture("no", 4, 4, 0x101010), picture("no", 4, 4, 0x202020)}});
    cases.push_back({"glyph of the wrong size", wrongGlyph, {}});
    cases.push_back({"glyph code out of range", badCode, {}});
    cases.push_back({"picture under an assembled name", {}, {picture("fontbig", 4, 4, 0x101010)}});
    cases.push_back({"grid under an assembled name", gridBlocks, {}});
    cases.push_back({"drawing code that fails", {}, {{"title", 4, 4, [](tk::Image&) { throw std::runtime_error("no grid named x"); }}}});
    for (const Case& c : cases) EXPECT_THROW(tk::buildGfxSet(c.book, c.defs, nullptr), std::runtime_error) << c.what;
}

TEST(GfxSet, TileIndexRolesWithoutArt) {
    restest::WorkDir work;
    ASSERT_TRUE(work.ok());
    // The '#' line is skipped and five role lines are kept. The seventh line, "broken line", gives
    // one warning naming the file and line.
    std::ofstream("index.txt") << "# roles\n0 p empty, never drawn\n1-3 p hero walking right\n67 p in a level file: armoured walker\n"
                                  "240 - free, left empty\n279 - hero death: drowned\nbroken line\n";
    std::vector<std::string> warnings;
    std::vector<tk::TileRole> roles = tk::parseTileIndex("index.txt", warnings);
    ASSERT_EQ(roles.size(), 5u);
    EXPECT_EQ(roles[1].first, 1);
    EXPECT_EQ(roles[1].last, 3);
    EXPECT_EQ(roles[1].cls, 'p');
    EXPECT_EQ(roles[1].role, "hero walking right");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("index.txt:7"), std::string::npos);

    tk::GfxSet set = tk::buildGfxSet(smallBook(), {}, &roles);
    // smallBook has art only for tile 1, so the 1-3 range reports 2-3 as missing.
    EXPECT_TRUE(warned(set, "tiles with a role but no art: 2-3"));
}

// Same sources, same bytes; and what the compiler packs is what the game's loaders read.
TEST(GfxSet, ArchiveIsStableAndReadsBackInTheGame) {
    auto defs = std::vector<tk::PictureDef>{picture("title", 20, 10, 0x5b6ee1)};
    tk::Bytes one = tk::packMXA(tk::buildGfxSet(smallBook(), defs, nullptr).members);
    tk::Bytes two = tk::packMXA(tk::buildGfxSet(smallBook(), defs, nullptr).members);
    // Two builds from the same sources must give identical archive bytes.
    EXPECT_EQ(one, two);

    restest::WorkDir work;
    ASSERT_TRUE(work.ok());
    // The archive is written under data/ in the work directory, where openArchives reads it back.
    restest::put("data/gfx.mxa", one);
    screen = SDL_CreateRGBSurface(0, 320, 240, 16, 0, 0, 0, 0);
    ASSERT_NE(screen, nullptr);
    gfxInitColors();
    openArchives();
    SDL_Surface* title = loadGFX("title", 1, 255, 0, 255);
    EXPECT_EQ(title->w, 20);
    // Inside the rim the drawn colour survives; the rim at 0,0 reads back as the mapped key
    // colour.
    EXPECT_EQ(pixelAt(title, 5, 5), mapped(0x5b6ee1));
    EXPECT_EQ(pixelAt(title, 0, 0), mapped(tk::KEY));
    freeSurface(title);
    initBlocks();
    EXPECT_EQ(pixelAt(blocks[279], 3, 3), mapped(0x222222));
    // Both block tables are freed and each slot is nulled, so no later test sees freed surfaces.
    for (SDL_Surface*& s : blocks) freeSurface(std::exchange(s, nullptr));
    for (SDL_Surface*& s : wblocks) freeSurface(std::exchange(s, nullptr));
    closeArchives();
    SDL_FreeSurface(screen);
    screen = nullptr;
}

}  // namespace
