// Readable pixel-grid sources: the palette file and the grid files under assets/gfx.
//
// A grid file holds entries, each a header line followed by its rows:
//   tile <n> [words of description]          16 x 16, block-set tile n (0..279)
//   image <name> <w> <h> [description]       any size, a picture or part of one
//   tile <n> mirror <m> [description]        no rows: tile m flipped left to right
//   tile <n> copy <m> [description]          no rows: tile m as it is
//   image <name> mirror|copy <other>         the same for images
// Each row is exactly w palette characters. '#' starts a comment line, blank lines
// separate entries, and "legend <char> <rrggbb>" adds a colour for this file only.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "image.h"

namespace tk {

using Palette = std::map<char, uint32_t>;

struct PaletteFile {
    Palette byChar;
    std::map<std::string, uint32_t> byName;
};
PaletteFile loadPalette(const std::string& path);  // throws std::runtime_error with file:line

struct GridEntry {
    bool isTile = false;
    int number = -1;   // tiles
    std::string name;  // images
    std::string description;
    std::string file;
    int line = 0;
    Image img;
};

// Parses one grid file; every fault (bad row width, unknown character, unknown source of a
// mirror) throws std::runtime_error naming file and line.
std::vector<GridEntry> parseGrids(const std::string& path, const PaletteFile& pal);

// All grids of a folder tree, in file-name order; a tile or image defined twice is an error.
struct Book {
    PaletteFile pal;
    std::map<int, GridEntry> tiles;
    std::map<std::string, GridEntry> images;
};
Book loadBook(const std::string& gfxDir);

// The book that picture code draws from while the data compiler runs.
const Book& book();
void setBook(Book b);
const Image& tile(int n);                 // a tile as drawn (magenta where empty)
const Image& grid(const std::string& name);
uint32_t col(const std::string& nameOrChar);  // palette colour by name ("skin") or character ("s")

}  // namespace tk
