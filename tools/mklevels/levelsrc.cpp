// Level text <-> ".bin": the compiler is strict so that a typo in a map is caught at build
// time with its file and line, and the decompiler's output compiles back to the same bytes.
#include "levelsrc.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace lv {

namespace {

// A source line kept with its 1-based number, so any error can point at it.
struct Line {
    int number;
    std::string text;
};

std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string s;
    for (int n = 1; std::getline(in, s); ++n) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
        lines.push_back({n, s});
    }
    return lines;
}

// A line holding only whitespace is already empty here, so it is skipped like a comment.
bool isContent(const std::string& s) { return !s.empty() && s[0] != '#'; }

// Printable ASCII only, leaving out space, which splits words, and '#', which starts a comment.
bool isCellChar(int c) { return c > ' ' && c < 127 && c != '#'; }

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "<char> <block> [words]" starting at token k; fills the legend entry.
void legendEntry(Legend& legend, const std::vector<std::string>& tok, size_t k, const std::string& file, int line) {
    if (tok.size() < k + 2) fail(file, line, "a legend entry needs a character and a block number");
    const std::string& c = tok[k];
    if (c.size() != 1 || !isCellChar(uint8_t(c[0])))
        fail(file, line, "legend character must be one printable character other than '#': " + c);
    int b = -1;
    try {
        size_t used = 0;
        // The whole token must be used, so "12x" is rejected; a number too large for stoi throws
        // and also ends as -1.
        b = std::stoi(tok[k + 1], &used);
        if (used != tok[k + 1].size()) b = -1;
    } catch (const std::exception&) {
        b = -1;
    }
    if (b < 0 || b > 255) fail(file, line, "block number must be 0 to 255: " + tok[k + 1]);
    // A later entry for the same character overwrites the earlier block number.
    legend.block[size_t(uint8_t(c[0]))] = b;
    std::string rest;
    for (size_t i = k + 2; i < tok.size(); ++i) rest += (rest.empty() ? "" : " ") + tok[i];
    // The words after the block number are kept, joined by single spaces; with none the entry is
    // empty.
    legend.words[c[0]] = rest;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 marks a character that is not a hex digit.
    return -1;
}

struct Section {
    std::vector<Line> rows;
};

}  // namespace

// Returns the lowest character code mapped to b, or 0 when none is; callers use that 0 as false.
char Legend::charFor(int b) const {
    for (int c = 0; c < 128; ++c)
        if (block[size_t(c)] == b) return char(c);
    return 0;
}

Legend parseLegend(const std::string& text, const std::string& fileName) {
    Legend legend;
    for (const Line& l : splitLines(text)) {
        if (!isContent(l.text)) continue;
        const auto tok = words(l.text);
        // The duplicate check runs only on a one-character token; any longer token is rejected by
        // legendEntry.
        if (tok[0].size() == 1 && legend.block[size_t(uint8_t(tok[0][0]))] >= 0)
            fail(fileName, l.number, "character '" + tok[0] + "' is defined twice");
        legendEntry(legend, tok, 0, fileName, l.number);
    }
    return legend;
}

tk::Bytes compileLevel(const std::string& text, const Legend& shared, const std::string& fileName) {
    // The shared legend is copied, so this file's own legend lines override it for this file only;
    // ownChar lets a level redefine a shared character once but not twice.
    Legend legend = shared;
    std::array<bool, 128> ownChar{};
    bool hex = false;
    std::vector<Section> sections;
    const std::vector<Line> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (!isContent(l.text)) continue;
        const auto tok = words(l.text);
        if (tok[0] == "legend") {
            if (tok.size() >= 2 && tok[1].size() == 1 && ownChar[size_t(uint8_t(tok[1][0])) & 127])
                fail(fileName, l.number, "character '" + tok[1] + "' is given twice in this level");
            legendEntry(legend, tok, 1, fileName, l.number);
            // legendEntry has already rejected anything but one printable ASCII character, so this
            // index is below 128.
            ownChar[size_t(uint8_t(tok[1][0]))] = true;
        } else if (tok[0] == "format") {
            if (tok.size() != 2 || tok[1] != "hex") fail(fileName, l.number, "the only format is \"format hex\"");
            // The format applies to every section, so it has to be fixed before any section is
            // read.
            if (!sections.empty()) fail(fileName, l.number, "\"format hex\" must come before the first map");
            hex = true;
        } else if (tok[0] == "map" && tok.size() == 1) {
            Section s;
            // The next 15 content lines are the section's rows, with comments and blank lines
            // between them skipped; i moves past them, so the outer loop resumes after the
            // section.
            while (s.rows.size() < size_t(ROWS) && ++i < lines.size())
                if (isContent(lines[i].text)) s.rows.push_back(lines[i]);
            if (s.rows.size() < size_t(ROWS))
                fail(fileName, l.number, "a map needs 15 rows, found " + std::to_string(s.rows.size()));
            sections.push_back(std::move(s));
        } else {
            fail(fileName, l.number, "expected \"legend\", \"format hex\" or \"map\": " + l.text);
        }
    }
    if (sections.empty()) fail(fileName, int(lines.size()), "no map in this file");

    // Cells column by column, section after section.
    std::vector<uint8_t> cells;
    // Cells are stored column by column, 15 rows top to bottom each, with sections joined left to
    // right; sections 3 and 5 wide give 8 columns and 120 cells.
    for (const Section& s : sections) {
        const size_t width = s.rows[0].text.size();
        // Width is taken from the first row, and every row must match it; in hex, two digits make
        // one cell.
        if (hex && width % 2 != 0) fail(fileName, s.rows[0].number, "a hex row needs two digits a cell");
        for (const Line& r : s.rows)
            if (r.text.size() != width)
                fail(fileName, r.number,
                     "row is " + std::to_string(r.text.size()) + " wide, the section's first row " + std::to_string(width));
        const size_t cols = hex ? width / 2 : width;
        for (size_t c = 0; c < cols; ++c)
            for (const Line& r : s.rows) {
                int b;
                if (hex) {
                    const int hi = hexDigit(r.text[2 * c]), lo = hexDigit(r.text[2 * c + 1]);
                    // The column reported is the 1-based character position of the cell's first
                    // digit.
                    if (hi < 0 || lo < 0) fail(fileName, r.number, "not a hex cell at column " + std::to_string(2 * c + 1));
                    b = hi * 16 + lo;
                } else {
                    const uint8_t ch = uint8_t(r.text[c]);
                    // Bytes above 127 have no legend slot, so they fail as unknown.
                    b = ch < 128 ? legend.block[ch] : -1;
                    if (b < 0)
                        fail(fileName, r.number,
                             std::string("character '") + char(ch) + "' at column " + std::to_string(c + 1) + " has no legend entry");
                }
                cells.push_back(uint8_t(b));
            }
    }
    // The division is exact, since each section adds cols times ROWS cells, and at least one
    // column exists because rows are never empty.
    const size_t columns = cells.size() / ROWS;
    if (columns > size_t(MAX_COLUMNS)) fail(fileName, int(lines.size()), "a level holds at most 65536 columns");
    tk::Bytes out;
    out.reserve(size_t(levelFileSize(int64_t(columns))));
    // The header is columns minus 1 as a 16-bit little-endian value: 300 columns gives 299 =
    // 0x012B, stored as 0x2B then 0x01.
    out.push_back(uint8_t((columns - 1) & 0xff));
    out.push_back(uint8_t((columns - 1) >> 8));
    out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

LevelMap readLevelMap(const tk::Bytes& bin) {
    if (bin.size() < size_t(MAP_HEADER_BYTES)) throw std::runtime_error("level file shorter than its 2-byte header");
    LevelMap m;
    m.columns = levelColumns(bin.data());
    const size_t want = size_t(levelFileSize(m.columns));
    // The size must equal exactly what the header's column count demands, with no bytes short or
    // left over.
    if (bin.size() != want)
        throw std::runtime_error("level file of " + std::to_string(m.columns) + " columns must be " + std::to_string(want) +
                                 " bytes, not " + std::to_string(bin.size()));
    m.cells.assign(bin.begin() + MAP_HEADER_BYTES, bin.end());
    return m;
}

std::string decompileLevel(const tk::Bytes& bin, const Legend& shared, int sectionWidth) {
    const LevelMap m = readLevelMap(bin);
    // A section width below 1 falls back to 64 columns.
    if (sectionWidth < 1) sectionWidth = 64;

    // Blocks the shared legend does not cover get a free character of their own.
    Legend legend = shared;
    std::array<bool, 256> used{};
    for (uint8_t b : m.cells) used[b] = true;
    std::string free;
    for (const char* p = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&*+,-./:;<=>?@[]^_`{|}~\"'()\\";
         *p; ++p)
        if (shared.block[size_t(uint8_t(*p))] < 0) free += *p;
    std::vector<std::pair<char, int>> added;
    bool hex = false;
    for (int b = 0; b < 256 && !hex; ++b) {
        // Each used block with no character yet takes the next free character, going in block
        // order.
        if (!used[size_t(b)] || legend.charFor(b)) continue;
        // When unmapped blocks outnumber free characters, the whole file switches to hex, and the
        // characters handed out so far are not written.
        if (added.size() == free.size()) hex = true;
        else {
            added.push_back({free[added.size()], b});
            legend.block[size_t(uint8_t(added.back().first))] = b;
        }
    }

    std::string out = "# " + std::to_string(m.columns) + " columns\n";
    if (hex) out += "format hex\n";
    else
        for (const auto& [c, b] : added) out += std::string("legend ") + c + " " + std::to_string(b) + "\n";
    char buf[4];
    // The last section may be narrower: 150 columns at 64 gives sections 0-63, 64-127 and 128-149.
    for (int c0 = 0; c0 < m.columns; c0 += sectionWidth) {
        const int c1 = std::min(m.columns, c0 + sectionWidth);
        out += "\n# columns " + std::to_string(c0) + " to " + std::to_string(c1 - 1) + "\nmap\n";
        for (int r = 0; r < ROWS; ++r) {
            for (int c = c0; c < c1; ++c) {
                if (hex) {
                    // Two lowercase hex digits per cell, which hexDigit reads back.
                    std::snprintf(buf, sizeof buf, "%02x", m.at(c, r));
                    out += buf;
                } else {
                    // Every block has a character here, from the shared legend or from the ones
                    // handed out above.
                    out += legend.charFor(m.at(c, r));
                }
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace lv
