// The game's logo over the menu backdrop: fat rounded letters built from thick strokes, lit
// from the top left, pushed out into a dark 3D block, with a bite taken out of the last O.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw.h"

namespace {


struct Mask {
    int w, h;
    std::vector<uint8_t> on;
    Mask(int w_, int h_) : w(w_), h(h_), on(size_t(w_) * h_, 0) {}
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y) * w + x]; }
    void put(int x, int y, bool v) {
        if (x >= 0 && y >= 0 && x < w && y < h) on[size_t(y) * w + x] = v;
    }
};

void strokeMask(Mask& m, const std::vector<tk::Stroke>& strokes, float ox, float oy, float r) {
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            for (const tk::Stroke& s : strokes)
                if (tk::strokeDistance(x + 0.5f - ox, y + 0.5f - oy, s) <= r) {
                    m.put(x, y, true);
                    break;
                }
}

// Letter shapes in a 46 x 62 box; the stroke radius is added around the centre lines.
std::vector<tk::Stroke> letter(char c) {
    std::vector<tk::Stroke> s;
    switch (c) {
    case 'G':
        tk::arcStrokes(s, 28, 23, 31, 15, 22, 48, 335);
        s.push_back({38, 41, 38, 35});
        s.push_back({38, 35, 25, 35});
        break;
    case 'L':
        s.push_back({9, 9, 9, 53});
        s.push_back({9, 53, 37, 53});
        break;
    case 'U':
        s.push_back({8, 9, 8, 36});
        s.push_back({38, 9, 38, 36});
        tk::arcStrokes(s, 28, 23, 36, 15, 17, 180, 360);
        break;
    case 'T':
        s.push_back({7, 9, 39, 9});
        s.push_back({23, 9, 23, 53});
        break;
    case 'O':
        tk::arcStrokes(s, 28, 23, 31, 15, 22, 0, 360);
        break;
    }
    return s;
}

}  // namespace

PICTURE(title, "title", 312, 96) {
    const uint32_t Y = tk::col("Y"), W = tk::col("W"), o = tk::col("o"), R = tk::col("R");
    const uint32_t p = tk::col("p"), b = tk::col("b"), k = tk::col("k"), K = tk::col("K"), t = tk::col("t");
    const char* word = "GLUTTO";
    const int bounce[6] = {2, 6, 1, 5, 3, 0};
    const int top = 6, letterH = 62, depth = 6, left = 6, pitch = 50;

    Mask face(img.w, img.h);
    for (int i = 0; i < 6; i++) strokeMask(face, letter(word[i]), float(left + i * pitch), float(top + bounce[i]), 7.5f);

    // the bite out of the last O, with crumbs flying off to the right
    const int biteX = left + 5 * pitch + 39, biteY = top + 10;
    const int bites[3][3] = {{biteX, biteY, 10}, {biteX + 5, biteY + 13, 9}, {biteX - 11, biteY - 4, 9}};
    auto bitten = [&](int x, int y) {
        for (const auto& c : bites)
            if ((x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]) <= c[2] * c[2]) return true;
        return false;
    };
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
            if (bitten(x, y)) face.put(x, y, false);

    // the block: the face pushed down and right
    Mask block(img.w, img.h);
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
            for (int d = 0; d <= depth && !block.at(x, y); d++)
                if (face.at(x - d, y - d)) block.put(x, y, true);

    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (!block.at(x, y)) continue;
            if (face.at(x, y)) continue;
            // side faces: lighter near the face, darker towards the back
            bool nearFace = face.at(x - 1, y - 1) || face.at(x - 2, y - 2);
            img.set(x, y, nearFace ? b : p);
        }

    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (!face.at(x, y)) continue;
            int i = std::clamp((x - left) / pitch, 0, 5);
            int ly = y - top - bounce[i];
            int band = ly * 10 / letterH;  // 0..9 down the letter
            uint32_t c = band < 4 ? Y : band < 7 ? o : R;
            bool lit = !face.at(x - 2, y - 2) || !face.at(x - 1, y - 1);
            bool shaded = !face.at(x + 2, y + 2) || !face.at(x + 1, y + 1);
            if (lit) c = band < 4 ? W : band < 7 ? Y : o;
            else if (shaded) c = band < 4 ? o : band < 7 ? R : p;
            img.set(x, y, c);
        }

    // glossy streaks on the upper left of each letter
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
            if (face.at(x, y) && face.at(x - 3, y - 3) && !face.at(x - 5, y - 5) && face.at(x + 3, y + 3)) {
                int i = std::clamp((x - left) / pitch, 0, 5);
                if (y - top - bounce[i] < 26) img.set(x, y, W);
            }

    // a dark seam between face and side, then the outline round the whole block
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
            if (block.at(x, y) && !face.at(x, y) && (face.at(x - 1, y) || face.at(x, y - 1))) img.set(x, y, k);
    tk::Image copy = img;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (copy.get(x, y) != tk::KEY) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    if (block.at(x + dx, y + dy)) near = true;
            if (near) img.set(x, y, (block.at(x - 1, y - 1) || block.at(x, y - 1)) ? K : k);
        }

    // crumbs from the bite
    const int crumbs[3][3] = {{biteX + 9, biteY - 5, 2}, {biteX + 13, biteY + 3, 1}, {biteX + 3, biteY - 10, 1}};
    for (const auto& c : crumbs) {
        tk::disc(img, c[0], c[1], c[2] + 1, k);
        tk::disc(img, c[0], c[1], c[2], t);
        img.set(c[0] - c[2] + 1, c[1] - 1, Y);
    }
}
