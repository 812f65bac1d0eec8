/*
 * Draws filled shapes, lines and dither patterns into an Image, and keeps the list of registered
 * pictures. Every primitive ends in Image::set or fillRect, so pixels outside the image are
 * clipped instead of written. ellipse and polygon break their shapes into rows drawn with hline.
 * The stroke helpers only compute geometry and leave the painting to the caller.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>

namespace tk {

void fillRect(Image& img, int x, int y, int w, int h, uint32_t c) {
    // Both ranges are clamped to the image, so a zero or negative width or height draws nothing.
    for (int j = std::max(y, 0); j < std::min(y + h, img.h); j++)
        for (int i = std::max(x, 0); i < std::min(x + w, img.w); i++) img.px[size_t(j) * img.w + i] = c;
}

void hline(Image& img, int x0, int x1, int y, uint32_t c) {
    if (x1 < x0) std::swap(x0, x1);
    // Both ends are inclusive: hline(img, 3, 1, y, c) fills x 1 to 3.
    fillRect(img, x0, y, x1 - x0 + 1, 1, c);
}

void line(Image& img, int x0, int y0, int x1, int y1, uint32_t c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // The error term weighs the x distance against the negated y distance. Each step moves in x,
    // in y or in both, and every point is set, including both ends.
    int err = dx + dy;
    for (;;) {
        img.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void disc(Image& img, int cx, int cy, int r, uint32_t c) { ellipse(img, cx, cy, r, r, c); }

void ellipse(Image& img, int cx, int cy, int rx, int ry, uint32_t c) {
    if (rx <= 0 || ry <= 0) return;
    for (int j = -ry; j <= ry; j++) {
        // The half-width of row j is rx * sqrt(1 - j²/ry²), rounded. With rx = ry = 2, row 1 gives
        // 1.73, which rounds to 2, and row 2 gives 0, a single pixel at cx.
        double f = 1.0 - double(j) * j / (double(ry) * ry);
        int half = int(std::floor(rx * std::sqrt(std::max(f, 0.0)) + 0.5));
        hline(img, cx - half, cx + half, cy + j, c);
    }
}

void polygon(Image& img, const std::vector<std::pair<int, int>>& pts, uint32_t c) {
    if (pts.size() < 3) return;
    int ymin = img.h, ymax = -1;
    for (auto [x, y] : pts) { ymin = std::min(ymin, y); ymax = std::max(ymax, y); }
    for (int y = std::max(ymin, 0); y <= std::min(ymax, img.h - 1); y++) {
        std::vector<double> xs;
        // Rows are sampled at the pixel centre. An edge counts when one end is at or above the
        // sample line and the other is below it, so a shared vertex is counted once and horizontal
        // edges are never counted.
        double sy = y + 0.5;
        for (size_t i = 0; i < pts.size(); i++) {
            auto [x0, y0] = pts[i];
            auto [x1, y1] = pts[(i + 1) % pts.size()];
            if ((y0 <= sy && y1 > sy) || (y1 <= sy && y0 > sy))
                xs.push_back(x0 + (sy - y0) * double(x1 - x0) / double(y1 - y0));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Fills the pixels whose centres lie between each pair of crossings (the even-odd
            // rule): crossings at 2.0 and 5.0 give a = 2 and b = 4.
            int a = int(std::ceil(xs[i] - 0.5)), b = int(std::floor(xs[i + 1] - 0.5));
            if (b >= a) hline(img, a, b, y, c);
        }
    }
}

uint32_t ditherPick(int x, int y, uint32_t a, uint32_t b, int level) {
    static constexpr int order[2][2] = {{0, 2}, {3, 1}};
    // The matrix holds each threshold from 0 to 3 once, so level n picks b for exactly n of the
    // four pixels in each 2x2 block.
    return order[y & 1][x & 1] < level ? b : a;
}

void vgradient(Image& img, int x, int y, int w, int h, const std::vector<uint32_t>& colours) {
    if (colours.empty() || h <= 0) return;
    int n = int(colours.size());
    for (int j = 0; j < h; j++) {
        // position in band units; the last quarter of each band dithers into the next
        int pos = j * n * 4 / h;
        int band = pos / 4, frac = pos % 4;
        uint32_t a = colours[size_t(band)];
        uint32_t b = colours[size_t(std::min(band + 1, n - 1))];
        for (int i = 0; i < w; i++) {
            int level = frac == 3 ? 2 : 0;
            img.set(x + i, y + j, ditherPick(x + i, y + j, a, b, level));
        }
    }
}

void recolour(Image& img, int x, int y, int w, int h, uint32_t from, uint32_t to) {
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            if (img.get(i, j) == from && img.inside(i, j)) img.set(i, j, to);
}

uint32_t hash3(int x, int y, int seed) {
    // Multiplies each input by its own constant and combines them by xor, then mixes the result
    // with shifts and a multiply so that nearby inputs spread apart.
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ uint32_t(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

void arcStrokes(std::vector<Stroke>& s, int steps, float cx, float cy, float rx, float ry, float a0, float a1) {
    for (int i = 0; i < steps; i++) {
        // Converts the angles from degrees to radians. y is subtracted because image y grows
        // downward, so increasing angles turn counter-clockwise on screen.
        float t0 = (a0 + (a1 - a0) * i / steps) * 3.14159265f / 180.f;
        float t1 = (a0 + (a1 - a0) * (i + 1) / steps) * 3.14159265f / 180.f;
        s.push_back({cx + rx * std::cos(t0), cy - ry * std::sin(t0), cx + rx * std::cos(t1), cy - ry * std::sin(t1)});
    }
}

float strokeDistance(float px, float py, const Stroke& s) {
    float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    float len = dx * dx + dy * dy;
    // Projects the point onto the segment and clamps the result to the segment's ends; a
    // zero-length segment measures to its start.
    float t = len > 0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / len, 0.f, 1.f) : 0.f;
    float ex = s.x0 + t * dx - px, ey = s.y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

std::vector<PictureDef>& pictures() {
    // The function-local static is built on the first call, so PictureReg objects in other source
    // files can register during static initialisation, whatever order those files start in.
    static std::vector<PictureDef> all;
    return all;
}

}  // namespace tk
