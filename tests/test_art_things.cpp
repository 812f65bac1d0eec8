// Monster and item pictures as the game shows them: walkers stand on the floor they walk on,
// left-facing frames are the right-facing ones turned round in the order they are played, and
// a looping pickup twinkles in place instead of hopping about.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "image.h"
#include "pixgrid.h"

namespace {

const tk::Book& art() {
    static const tk::Book book = tk::loadBook(std::string(GLUTTO_SOURCE_DIR) + "/assets/gfx");
    return book;
}

const tk::Image* tileArt(int n) {
    auto it = art().tiles.find(n);
    return it == art().tiles.end() ? nullptr : &it->second.img;
}

struct Box {
    int x0 = 16, y0 = 16, x1 = -1, y1 = -1;
};

Box opaqueBox(const tk::Image& img) {
    Box b;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.get(x, y) != tk::KEY) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Monsters with gravity are placed with their box on the floor, and these items stand on it;
// an empty bottom row makes them hover a pixel above the ground.
TEST(ThingArt, GroundThingsTouchTheFloor) {
    const struct {
        const char* what;
        std::vector<int> tiles;
    } cases[] = {
        {"blob", {9, 10, 11, 12}},
        {"walker", {13, 14, 15, 16}},
        {"armoured walker", {67, 121, 122, 123, 124, 125, 126, 141, 142, 143, 144}},
        {"popper in its mound", {211, 212, 231, 232}},
        {"checkpoint", {17, 18, 19}},
        {"exit and toilet", {58, 169}},
        {"spikes", {87, 105}},
    };
    for (const auto& c : cases)
        for (int n : c.tiles) {
            const tk::Image* img = tileArt(n);
            ASSERT_NE(img, nullptr) << c.what << ": tile " << n << " is not drawn";
            EXPECT_EQ(opaqueBox(*img).y1, 15) << c.what << ": tile " << n << " floats above the floor";
        }
}

// The renderer picks a left-facing frame from the same counter as the right-facing one; the
// armoured walker counts its left frames down (144, 143, 142, 141), so 144 must pair with 121.
TEST(ThingArt, LeftFramesMirrorTheRightOnesInPlayOrder) {
    const struct {
        const char* what;
        int left, right;
    } cases[] = {
        {"walker", 15, 13},          {"walker", 16, 14},          {"swimmer", 55, 53},
        {"swimmer", 56, 54},         {"armoured walker", 144, 121}, {"armoured walker", 143, 122},
        {"armoured walker", 142, 123}, {"armoured walker", 141, 124}, {"popper", 231, 211},
        {"popper", 232, 212},        {"popper", 233, 213},
    };
    for (const auto& c : cases) {
        const tk::Image* left = tileArt(c.left);
        const tk::Image* right = tileArt(c.right);
        ASSERT_NE(left, nullptr) << c.what << ": tile " << c.left << " is not drawn";
        ASSERT_NE(right, nullptr) << c.what << ": tile " << c.right << " is not drawn";
        EXPECT_EQ(left->px, tk::mirrorX(*right).px) << c.what << ": " << c.left << " is not " << c.right << " turned round";
    }
}

// Frames that loop on one map cell must keep the same outline, give or take a pixel, or the
// thing seems to jump while it sits still.
TEST(ThingArt, LoopingFramesStayInPlace) {
    const struct {
        const char* what;
        std::vector<int> tiles;
    } cases[] = {
        {"doughnut", {42, 184, 185, 186, 187}},
        {"drink", {41, 206, 207, 208, 209, 226, 227, 228, 229}},
        {"moving platform", {66, 86}},
        {"bonus blocks", {81, 82, 83, 101, 102, 103}},
    };
    for (const auto& c : cases) {
        const tk::Image* first = tileArt(c.tiles.front());
        ASSERT_NE(first, nullptr) << c.what << ": tile " << c.tiles.front() << " is not drawn";
        const Box ref = opaqueBox(*first);
        for (int n : c.tiles) {
            const tk::Image* img = tileArt(n);
            ASSERT_NE(img, nullptr) << c.what << ": tile " << n << " is not drawn";
            const Box b = opaqueBox(*img);
            EXPECT_LE(std::abs(b.x0 - ref.x0), 1) << c.what << ": tile " << n;
            EXPECT_LE(std::abs(b.y0 - ref.y0), 1) << c.what << ": tile " << n;
            EXPECT_LE(std::abs(b.x1 - ref.x1), 1) << c.what << ": tile " << n;
            EXPECT_LE(std::abs(b.y1 - ref.y1), 1) << c.what << ": tile " << n;
        }
    }
}

}  // namespace
