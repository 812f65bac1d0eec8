/*
 * Reads the palette and the text grid files that hold hand-drawn tiles and images, and serves them
 * to the drawing code. parseGrids turns each file into GridEntry records, using the palette
 * characters plus any legend lines. loadBook runs it over every .grid file below a folder and
 * gathers tiles by number and images by name. tile, grid and col read only the Book that setBook
 * stores in this file's shared state, so setBook must be called before drawing code uses them.
 */
#include "pixgrid.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tk {

namespace {

// Marked noreturn so callers can use it where control must not continue. Every message carries the
// file and line.
[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

uint32_t parseHex(const std::string& s, const std::string& file, int line) {
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        fail(file, line, "colour must be six hex digits: " + s);
    return uint32_t(std::stoul(s, nullptr, 16));
}

std::string restOf(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    size_t b = rest.find_first_not_of(" \t");
    // Returns the rest of the line with blanks trimmed at both ends, or an empty string.
    return b == std::string::npos ? "" : trimRight(rest.substr(b));
}

Book gBook;

}  // namespace

PaletteFile loadPalette(const std::string& path) {
    std::ifstream f(path);
    if (!f) throw std::runtime_error("cannot read " + path);
    PaletteFile pal;
    std::string text;
    for (int line = 1; std::getline(f, text); line++) {
        text = trimRight(text);
        if (text.empty() || text[0] == '#') continue;
        std::istringstream in(text);
        std::string ch, hex, name;
        in >> ch >> hex >> name;
        // Lines have the form "<char> <rrggbb> <name>", and anything after the name is ignored. A
        // later line with the same character or name replaces the earlier colour.
        if (ch.size() != 1 || name.empty()) fail(path, line, "expected: <char> <rrggbb> <name>");
        uint32_t c = parseHex(hex, path, line);
        pal.byChar[ch[0]] = c;
        pal.byName[name] = c;
    }
    return pal;
}

std::vector<GridEntry> parseGrids(const std::string& path, const PaletteFile& pal) {
    std::ifstream f(path);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string s; std::getline(f, s);) lines.push_back(trimRight(s));

    // Legend lines change a copy of the palette, so they apply only to later grids in this file.
    Palette local = pal.byChar;
    std::vector<GridEntry> out;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& text = lines[i];
        int line = int(i) + 1;
        if (text.empty() || text[0] == '#') continue;
        std::istringstream in(text);
        std::string word;
        in >> word;
        if (word == "legend") {
            std::string ch, hex;
            in >> ch >> hex;
            if (ch.size() != 1) fail(path, line, "legend takes one character");
            local[ch[0]] = parseHex(hex, path, line);
            continue;
        }
        GridEntry e;
        e.file = path;
        e.line = line;
        int w = 16, h = 16;
        if (word == "tile") {
            e.isTile = true;
            // The range 0..279 matches the 280 cells of the block sheet. Tiles are always 16 x 16.
            if (!(in >> e.number) || e.number < 0 || e.number > 279) fail(path, line, "tile number must be 0..279");
        } else if (word == "image") {
            if (!(in >> e.name)) fail(path, line, "image needs a name");
        } else {
            fail(path, line, "expected tile, image or legend, got: " + word);
        }
        // Keeps the position after the number or name, so the line can be read again when the next
        // word is not mirror or copy.
        std::streampos mark = in.tellg();
        std::string verb;
        in >> verb;
        if (verb == "mirror" || verb == "copy") {
            std::string src;
            if (!(in >> src)) fail(path, line, verb + " needs a source");
            e.description = restOf(in);
            if (e.description.empty()) e.description = verb + " " + src;
            const GridEntry* from = nullptr;
            for (const GridEntry& o : out)
                if (e.isTile ? (o.isTile && std::to_string(o.number) == src) : (!o.isTile && o.name == src)) from = &o;
            if (!from) fail(path, line, "unknown source " + src + " (it must stand earlier in the same file)");
            e.img = verb == "mirror" ? mirrorX(from->img) : from->img;
            out.push_back(e);
            continue;
        }
        // clear is needed because reading the verb may have hit the end of the line and set
        // failbit, which would make seekg do nothing.
        in.clear();
        in.seekg(mark);
        // Images need a width and a height after the name, each from 1 to 4096.
        if (!e.isTile) {
            if (!(in >> w >> h) || w <= 0 || h <= 0 || w > 4096 || h > 4096) fail(path, line, "image needs width and height");
        }
        e.description = restOf(in);
        e.img = Image(w, h);
        for (int y = 0; y < h; y++) {
            size_t k = i + 1 + size_t(y);
            // Grid rows are the lines right after the header, taken as they are, so a blank line
            // or a '#' line there is read as a row.
            if (k >= lines.size()) fail(path, line + y + 1, "grid ends early");
            const std::string& row = lines[k];
            // Lines were trimmed on the right when they were read, so row length is compared after
            // trailing blanks are removed.
            if (int(row.size()) != w)
                fail(path, int(k) + 1, "row is " + std::to_string(row.size()) + " wide, expected " + std::to_string(w));
            for (int x = 0; x < w; x++) {
                auto it = local.find(row[size_t(x)]);
                if (it == local.end()) fail(path, int(k) + 1, std::string("unknown colour character '") + row[size_t(x)] + "'");
                e.img.set(x, y, it->second);
            }
        }
        // Skips past the rows just read; the loop's own increment moves past the header line.
        i += size_t(h);
        out.push_back(std::move(e));
    }
    return out;
}

Book loadBook(const std::string& gfxDir) {
    namespace fs = std::filesystem;
    Book b;
    b.pal = loadPalette(gfxDir + "/palette.txt");
    std::vector<std::string> files;
    for (const auto& ent : fs::recursive_directory_iterator(gfxDir))
        if (ent.is_regular_file() && ent.path().extension() == ".grid") files.push_back(ent.path().string());
    // Sorting gives a fixed parse order, so for a duplicate, the file that comes first by path
    // keeps its entry and the later one throws.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        for (GridEntry& e : parseGrids(file, b.pal)) {
            if (e.isTile) {
                auto [it, fresh] = b.tiles.emplace(e.number, e);
                if (!fresh) fail(file, e.line, "tile " + std::to_string(e.number) + " already drawn at " + it->second.file + ":" + std::to_string(it->second.line));
            } else {
                auto [it, fresh] = b.images.emplace(e.name, e);
                if (!fresh) fail(file, e.line, "image " + e.name + " already drawn at " + it->second.file + ":" + std::to_string(it->second.line));
            }
        }
    }
    return b;
}

const Book& book() { return gBook; }
void setBook(Book b) { gBook = std::move(b); }

const Image& tile(int n) {
    // An undrawn tile reads as a 16 x 16 all-magenta image.
    static const Image empty(16, 16);
    auto it = gBook.tiles.find(n);
    return it == gBook.tiles.end() ? empty : it->second.img;
}

const Image& grid(const std::string& name) {
    auto it = gBook.images.find(name);
    if (it == gBook.images.end()) throw std::runtime_error("no grid image named " + name);
    return it->second.img;
}

uint32_t col(const std::string& key) {
    // A one-character key is tried as a palette character first, then as a colour name.
    if (key.size() == 1) {
        auto it = gBook.pal.byChar.find(key[0]);
        if (it != gBook.pal.byChar.end()) return it->second;
    }
    auto it = gBook.pal.byName.find(key);
    if (it == gBook.pal.byName.end()) throw std::runtime_error("no palette colour " + key);
    return it->second;
}

}  // namespace tk
