/*
 * Draws a whole level map as one image for review. backgroundFor picks a theme background from the
 * number in the level's name, and levelPicture tiles that background over the map's full size,
 * then paints each nonzero block's tile from the loaded book on top and marks blocks with no art.
 * stackStrips then folds the wide result into strips stacked top to bottom. levelPicture reads
 * tk::book(), so the book must be set before it is called.
 */
#include "levelpic.h"

#include <cstdlib>

#include "draw.h"
#include "pixgrid.h"
#include "sheet.h"
#include "world/w_blocks.h"

namespace lv {

std::string backgroundFor(const std::string& levelName) {
    // A name starting with "level" takes the number after those five letters, so "level12" gives
    // 12 (atoi gives 0 when no digits follow); any other name counts as -1.
    const int n = levelName.rfind("level", 0) == 0 ? std::atoi(levelName.c_str() + 5) : -1;  // -1: the test level
    return themeBackground[size_t(levelTheme(n))];
}

static tk::Image backgroundPicture(const std::string& name) {
    for (const tk::PictureDef& p : tk::pictures())
        if (p.name == name) {
            tk::Image img(p.w, p.h);
            p.draw(img);
            return img;
        }
    // With no picture of that name, one 16x16 tile of a single colour comes back, and levelPicture
    // repeats it over the whole image.
    return tk::Image(16, 16, 0x222034);  // not drawn yet: a plain night
}

// Outlines the 16x16 cell and writes the block number inside it, so a block without art can be
// seen and named.
static void missingTile(tk::Image& out, int x, int y, int n) {
    for (int i = 0; i < 16; ++i) {
        out.set(x + i, y, 0xd77bba);
        out.set(x + i, y + 15, 0xd77bba);
        out.set(x, y + i, 0xd77bba);
        out.set(x + 15, y + i, 0xd77bba);
    }
    tk::drawDigits(out, x + 2, y + 5, n, 0xffffff);
}

tk::Image levelPicture(const LevelMap& map, const std::string& background) {
    tk::Image out(map.columns * 16, ROWS * 16, 0);
    const tk::Image bg = backgroundPicture(background);
    // Copies of the background are laid at its own size from the top left, so the last row and
    // column of copies may reach past the image's edge.
    for (int y = 0; y < out.h; y += bg.h)
        for (int x = 0; x < out.w; x += bg.w) tk::blit(out, bg, x, y, true);
    for (int c = 0; c < map.columns; ++c)
        for (int r = 0; r < ROWS; ++r) {
            const int b = map.at(c, r);
            if (b == 0) continue;
            auto it = tk::book().tiles.find(b);
            if (it == tk::book().tiles.end()) missingTile(out, c * 16, r * 16, b);
            else tk::blit(out, it->second.img, c * 16, r * 16);
            if (b == BLOCK_FINISH)  // the finish line: the whole column, dotted
                for (int y = 0; y < out.h; y += 2) out.set(c * 16, y, 0xfbf236);
        }
    return out;
}

tk::Image stackStrips(const tk::Image& whole, int columns) {
    const int stripW = columns * 16, gap = 4;
    // A picture no wider than one strip is returned unchanged.
    if (whole.w <= stripW) return whole;
    // Rounds up: a 100-column map (1600 pixels) cut at 32 columns (512 pixels) gives 4 strips, the
    // last holding 64 pixels of map, with 4 black pixels between strips.
    const int strips = (whole.w + stripW - 1) / stripW;
    tk::Image out(stripW, strips * (whole.h + gap) - gap, 0x000000);
    for (int i = 0; i < strips; ++i) tk::blit(out, tk::crop(whole, i * stripW, 0, stripW, whole.h), 0, i * (whole.h + gap));
    return out;
}

}  // namespace lv
