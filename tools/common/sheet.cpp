/*
 * Renders review sheets for people to look at. tileSheet lays the 280 tile slots out in a 20 by 14
 * grid, and pictureSheet stacks pictures down one column in map order. Both label each cell with
 * drawDigits and pass every pixel through showKey, so key-coloured pixels appear as a
 * checkerboard. Pixels are scaled up by zoom, each sheet pixel sampling source pixel (x / zoom, y
 * / zoom).
 */
#include "sheet.h"

#include <algorithm>

namespace tk {

namespace {

constexpr uint16_t kDigits[10] = {
    0b111101101101111, 0b010110010010111, 0b111001111100111, 0b111001111001111, 0b101101111001001,
    0b111100111001111, 0b111100111101111, 0b111001001010010, 0b111101111101111, 0b111101111001111,
};

// The checker squares are 4 by 4 sheet pixels: at (5, 2), 5/4 + 2/4 = 1 is odd, so that pixel gets
// the lighter shade.
uint32_t showKey(int x, int y, uint32_t c) {
    if (c != KEY) return c;
    return ((x / 4 + y / 4) & 1) ? 0x3a3a44 : 0x2e2e36;
}

}  // namespace

void drawDigits(Image& img, int x, int y, int value, uint32_t colour) {
    std::string s = std::to_string(value);
    for (char ch : s) {
        // Glyph pixel (i, j) is bit 14 - (j*3 + i), so the top-left pixel is the highest bit; a
        // negative value's '-' would index outside the table.
        uint16_t bits = kDigits[ch - '0'];
        for (int j = 0; j < 5; j++)
            for (int i = 0; i < 3; i++)
                if (bits & (1 << (14 - (j * 3 + i)))) img.set(x + i, y + j, colour);
        // Three glyph columns plus one blank column.
        x += 4;
    }
}

Image tileSheet(const std::map<int, Image>& tiles, int zoom) {
    // Each cell adds 7 rows for its number above the tile and 3 more rows and 4 columns of gap.
    const int cw = 16 * zoom + 4, ch = 16 * zoom + 10;
    Image out(20 * cw + 2, 14 * ch + 2, 0x18181c);
    for (int n = 0; n < 280; n++) {
        int ox = 2 + (n % 20) * cw, oy = 2 + (n / 20) * ch;
        drawDigits(out, ox, oy, n, 0xcbdbfc);
        auto it = tiles.find(n);
        for (int y = 0; y < 16 * zoom; y++)
            for (int x = 0; x < 16 * zoom; x++) {
                // A missing tile draws both diagonals of the cell over the checkerboard.
                uint32_t c = it == tiles.end() ? ((x == y || x == 16 * zoom - 1 - y) ? 0x503030 : KEY)
                                               : it->second.get(x / zoom, y / zoom);
                out.set(ox + x, oy + 7 + y, showKey(x, y, c));
            }
    }
    return out;
}

Image pictureSheet(const std::map<std::string, Image>& pictures, int zoom) {
    // Height starts at a 4-pixel top margin, and each picture adds its height plus 12 rows: 7 for
    // the label and 5 of gap.
    int w = 8, h = 4;
    for (const auto& [name, img] : pictures) {
        w = std::max(w, img.w * zoom + 8);
        h += img.h * zoom + 12;
    }
    Image out(w, h, 0x18181c);
    int y = 4;
    int index = 0;
    for (const auto& [name, img] : pictures) {
        drawDigits(out, 4, y, index++, 0xcbdbfc);
        for (int j = 0; j < img.h * zoom; j++)
            for (int i = 0; i < img.w * zoom; i++) out.set(4 + i, y + 7 + j, showKey(i, j, img.get(i / zoom, j / zoom)));
        y += img.h * zoom + 12;
    }
    return out;
}

}  // namespace tk
