// Pictures as the data tools see them: plain 0xRRGGBB pixels, magenta meaning "transparent".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tk {

constexpr uint32_t KEY = 0xff00ff;

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;

    Image() = default;
    Image(int width, int height, uint32_t fill = KEY) : w(width), h(height), px(size_t(width) * height, fill) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    uint32_t get(int x, int y) const { return inside(x, y) ? px[size_t(y) * w + x] : KEY; }
    void set(int x, int y, uint32_t c) { if (inside(x, y)) px[size_t(y) * w + x] = c; }
};

// Copies src onto dst at (x, y); magenta pixels of src are skipped unless opaque is set.
void blit(Image& dst, const Image& src, int x, int y, bool opaque = false);
// Cuts a w x h piece at (x, y); outside pixels come out magenta.
Image crop(const Image& src, int x, int y, int w, int h);
Image scaleUp(const Image& src, int factor);
Image mirrorX(const Image& src);

}  // namespace tk
