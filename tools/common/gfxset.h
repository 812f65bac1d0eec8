// The game's picture set as the data compiler assembles it from the art sources: the block
// image, the two font sheets and the named pictures, ready to become members of gfx.mxa.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "codecs.h"
#include "draw.h"
#include "image.h"
#include "pixgrid.h"

namespace tk {

constexpr int BLOCK_COLUMNS = 20;
constexpr int BLOCK_ROWS = 14;
constexpr int TILE_COUNT = BLOCK_COLUMNS * BLOCK_ROWS;
constexpr int FIRST_GLYPH = 32, LAST_GLYPH = 126, GLYPHS_PER_ROW = 16;

// The pictures the game loads by name, in the order they go into the archive.
const std::vector<std::string>& requiredPictures();

// 320 x 224, tile n at (16 (n mod 20), 16 (n div 20)), magenta where no tile is drawn.
Image assembleBlocks(const std::map<int, GridEntry>& tiles);

// Glyph grids "<prefix>.<code>" for codes 32..126, 16 cells a row; cell k is code 32 + k.
struct FontSheet {
    Image img;
    int drawn = 0;
    std::vector<int> missing;  // codes without a glyph
};
// Throws std::runtime_error when a glyph grid has the wrong size or an unknown code.
FontSheet assembleFont(const Book& book, const std::string& prefix, int cell);

// One line of assets/gfx/tiles/index.txt: "<n or n-m> <class> <role>".
struct TileRole {
    int first = 0, last = 0;
    char cls = '?';
    std::string role;
};
// Lines that cannot be read are reported in warnings, not thrown.
std::vector<TileRole> parseTileIndex(const std::string& path, std::vector<std::string>& warnings);
// Free numbers and pure level-file markers need no picture.
bool roleNeedsArt(const std::string& role);

// "3, 5-9, 12" for a sorted list of numbers.
std::string numberRanges(const std::vector<int>& numbers);

// Grid images that only feed other pictures ("art-*" helpers and font glyphs).
bool isIngredient(const std::string& gridName);

struct GfxSet {
    std::vector<Member> members;              // archive order
    std::map<std::string, Image> pictures;    // every picture member by name, for review
    Image blocks, font, fontbig;              // empty (0 x 0) when nothing was drawn for them
    std::vector<std::string> warnings;
};
// Builds every member from the grids and the drawing code. Faults in the sources (a name drawn
// both as grid and as picture, a picture drawn twice, a glyph of the wrong size) throw
// std::runtime_error; missing art only adds warnings. roles may be null (no index to check).
GfxSet buildGfxSet(const Book& book, const std::vector<PictureDef>& defs, const std::vector<TileRole>* roles);

}  // namespace tk
