// Level sources: the readable text form of the ".bin" level files.
//
// A level text holds, in any order before its maps:
//   # comment                       anywhere, on a line of its own
//   legend <char> <block> [words]   a character for this level only (overrides the shared one)
//   format hex                      cells written as two hex digits instead of characters
//   map                             followed by 15 rows, top row first
// Several map sections are joined left to right, so a long level reads in pieces.
// The shared legend (assets/maps/legend.txt) has lines "<char> <block> [words]".
// Cell characters are printable ASCII other than '#' and space.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "codecs.h"
#include "world/w_blocks.h"

namespace lv {

constexpr int ROWS = MAP_ROWS;

struct Legend {
    std::array<int, 128> block;  // by character, -1 when unset
    std::map<char, std::string> words;
    Legend() { block.fill(-1); }
    // The character that stands for a block: the lowest one mapped to it, or 0.
    char charFor(int b) const;
};

// Both throw std::runtime_error naming the file and line of the fault.
Legend parseLegend(const std::string& text, const std::string& fileName);
tk::Bytes compileLevel(const std::string& text, const Legend& shared, const std::string& fileName);

// The text form of a ".bin" file; compileLevel gives the same bytes back. Throws on a file
// that is shorter or longer than its column count says.
std::string decompileLevel(const tk::Bytes& bin, const Legend& shared, int sectionWidth = 64);

// Map of a compiled level: columns and the block of (column, row).
struct LevelMap {
    int columns = 0;
    std::vector<uint8_t> cells;  // column-major, as in the file
    int at(int c, int r) const { return cells[size_t(c) * ROWS + r]; }
};
LevelMap readLevelMap(const tk::Bytes& bin);  // throws on a malformed file

}  // namespace lv
