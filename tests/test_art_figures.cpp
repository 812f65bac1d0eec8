// The hero's and the chicken's pictures as the game uses them: sprites are drawn with their box
// resting on the floor, and the boss sheet's second row must be the first one turned around.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image.h"
#include "pixgrid.h"

namespace {

const tk::Book& art() {
    static const tk::Book book = tk::loadBook(std::string(GLUTTO_SOURCE_DIR) + "/assets/gfx");
    return book;
}

bool rowHasPixels(const tk::Image& img, int y, int x0, int w) {
    for (int x = x0; x < x0 + w; ++x)
        if (img.get(x, y) != tk::KEY) return true;
    return false;
}

bool cellIsEmpty(const tk::Image& img, int x0, int y0) {
    for (int y = y0; y < y0 + 32; ++y)
        if (rowHasPixels(img, y, x0, 32)) return false;
    return true;
}

// A figure whose bottom row is empty hovers a pixel over the ground it stands on.
TEST(FigureArt, StandingFiguresTouchTheFloor) {
    const struct {
        const char* what;
        std::vector<int> tiles;
    } cases[] = {
        {"walking", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"standing and idle", {24, 65, 68}},
        {"fat", {241, 242, 243, 244, 245, 246, 247, 248, 249}},
        {"belly cramps", {251, 252, 253, 254, 255, 256}},
        {"on the toilet", {260, 261, 262, 263, 264, 265}},
        {"chicken", {77, 78, 79}},
    };
    for (const auto& c : cases)
        for (int n : c.tiles) {
            auto it = art().tiles.find(n);
            ASSERT_NE(it, art().tiles.end()) << c.what << ": tile " << n << " is not drawn";
            EXPECT_TRUE(rowHasPixels(it->second.img, 15, 0, 16)) << c.what << ": tile " << n << " floats above the floor";
        }
}

TEST(FigureArt, BossSheetFacesBothWays) {
    auto it = art().images.find("boss");
    ASSERT_NE(it, art().images.end());
    const tk::Image& sheet = it->second.img;
    ASSERT_EQ(sheet.w, 224);
    ASSERT_EQ(sheet.h, 64);
    // The cells the boss and the grown Duvodo are drawn with; 160 is never shown.
    for (int x : {0, 32, 64, 96, 128, 192}) {
        const tk::Image right = tk::crop(sheet, x, 0, 32, 32);
        const tk::Image left = tk::crop(sheet, x, 32, 32, 32);
        EXPECT_FALSE(cellIsEmpty(sheet, x, 0)) << "cell " << x;
        EXPECT_EQ(left.px, tk::mirrorX(right).px) << "cell " << x << " faces left differently from right";
    }
    // Standing poses are drawn on the ground: the grown Duvodo stands with its feet on row 31.
    for (int x : {0, 32}) {
        EXPECT_TRUE(rowHasPixels(sheet, 31, x, 32)) << "cell " << x << " floats";
        EXPECT_TRUE(rowHasPixels(sheet, 63, x, 32)) << "cell " << x << " facing left floats";
    }
}

}  // namespace
