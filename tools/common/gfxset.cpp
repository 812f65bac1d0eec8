/*
 * Assembles the game's picture set. buildGfxSet collects picture sources from the registered
 * drawing code and from non-helper grid images, and rejects name clashes. It then appends members
 * in a fixed order: blocks, font, fontbig, the required pictures in requiredPictures order, and
 * finally any other pictures by name. assembleBlocks and assembleFont build the sheets from tile
 * and glyph grids, parseTileIndex reads the tile role list, and numberRanges shortens number lists
 * for warnings. Faults in the sources throw, while anything merely missing becomes a warning in
 * the returned set.
 */
#include "gfxset.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "resources/d_data.h"
#include "world/w_blocks.h"

namespace tk {

namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool parseNumber(const std::string& s, int& out) {
    // Accepts only unsigned decimal digits, at most six of them, so stoi cannot overflow or see a
    // sign.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 6) return false;
    out = std::stoi(s);
    return true;
}

// Backgrounds are drawn without a key: magenta there would show as a hole-coloured pixel.
bool isBackground(const std::string& name) {
    // Compares the name against each entry of themeBackground.
    for (const char* b : themeBackground)
        if (name == b) return true;
    return false;
}

// Matches the full pixel value exactly, so only 0xff00ff counts.
bool hasKey(const Image& img) { return std::find(img.px.begin(), img.px.end(), KEY) != img.px.end(); }

void addMember(GfxSet& set, const std::string& name, const Image& img) {
    const std::string member = name + ".bmp";
    // 31 is the member name limit that packMXA enforces. With ".bmp" added, a picture name may
    // have at most 27 characters.
    if (member.size() > 31) throw std::runtime_error("picture name too long for the archive: " + name);
    set.members.push_back({member, encodeBMP(img)});
}

}  // namespace

const std::vector<std::string>& requiredPictures() {
    // The list is built once from the PICTURES table on the first call and then reused. Its order
    // is the archive order of the required pictures.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const ::PictureDef& p : PICTURES) v.push_back(p.name);
        return v;
    }();
    return names;
}

Image assembleBlocks(const std::map<int, GridEntry>& tiles) {
    Image out(16 * BLOCK_COLUMNS, 16 * BLOCK_ROWS);
    for (const auto& [n, e] : tiles)
        if (n >= 0 && n < TILE_COUNT) blit(out, e.img, 16 * (n % BLOCK_COLUMNS), 16 * (n / BLOCK_COLUMNS), true);
    return out;
}

FontSheet assembleFont(const Book& book, const std::string& prefix, int cell) {
    const int count = LAST_GLYPH - FIRST_GLYPH + 1;
    // The 95 codes, at 16 per row, need (95 + 15) / 16 = 6 rows.
    const int rows = (count + GLYPHS_PER_ROW - 1) / GLYPHS_PER_ROW;
    FontSheet sheet;
    sheet.img = Image(GLYPHS_PER_ROW * cell, rows * cell);
    // The dot is part of the lead, so "fontbig.65" never counts as a "font" glyph.
    const std::string lead = prefix + ".";
    // Every grid with the prefix is checked before any glyph is placed, so one bad glyph throws
    // even when the others are fine.
    for (const auto& [name, e] : book.images) {
        if (!startsWith(name, lead)) continue;
        int code = -1;
        if (!parseNumber(name.substr(lead.size()), code) || code < FIRST_GLYPH || code > LAST_GLYPH)
            throw std::runtime_error(e.file + ":" + std::to_string(e.line) + ": " + name + " is not a glyph for codes " +
                                     std::to_string(FIRST_GLYPH) + ".." + std::to_string(LAST_GLYPH));
        if (e.img.w != cell || e.img.h != cell)
            throw std::runtime_error(e.file + ":" + std::to_string(e.line) + ": " + name + " must be " + std::to_string(cell) +
                                     " x " + std::to_string(cell));
    }
    for (int code = FIRST_GLYPH; code <= LAST_GLYPH; code++) {
        // Glyphs are looked up by their plain decimal name, so each code is placed at most once.
        auto it = book.images.find(lead + std::to_string(code));
        if (it == book.images.end()) {
            sheet.missing.push_back(code);
            continue;
        }
        const int k = code - FIRST_GLYPH;
        // Code 65 with 8-pixel cells gives k = 33 and is placed at (8, 16).
        blit(sheet.img, it->second.img, cell * (k % GLYPHS_PER_ROW), cell * (k / GLYPHS_PER_ROW), true);
        sheet.drawn++;
    }
    return sheet;
}

std::vector<TileRole> parseTileIndex(const std::string& path, std::vector<std::string>& warnings) {
    std::vector<TileRole> roles;
    std::ifstream f(path);
    if (!f) {
        warnings.push_back("no tile index at " + path);
        return roles;
    }
    std::string text;
    for (int line = 1; std::getline(f, text); line++) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Skips blank lines and lines whose first non-blank character is '#'.
        if (text.find_first_not_of(" \t") == std::string::npos || text[text.find_first_not_of(" \t")] == '#') continue;
        std::istringstream in(text);
        std::string range, cls;
        in >> range >> cls;
        std::string role;
        std::getline(in, role);
        // The min keeps erase within the string when the rest of the line is empty or all blanks,
        // where find returns npos.
        role.erase(0, std::min(role.size(), role.find_first_not_of(" \t")));
        TileRole r;
        const size_t dash = range.find('-');
        // "12" sets both first and last to 12 (the comma expression assigns last and yields true);
        // "12-15" reads both ends. Anything else, including a negative number, fails parseNumber.
        bool ok = dash == std::string::npos ? parseNumber(range, r.first) && (r.last = r.first, true)
                                            : parseNumber(range.substr(0, dash), r.first) && parseNumber(range.substr(dash + 1), r.last);
        // The range must be ascending and inside the block sheet, and the class must be one
        // character. A bad line is reported as a warning and skipped, not thrown.
        ok = ok && r.first <= r.last && r.last < TILE_COUNT && cls.size() == 1;
        if (!ok) {
            warnings.push_back(path + ":" + std::to_string(line) + ": expected <n or n-m> <class> <role>");
            continue;
        }
        r.cls = cls[0];
        r.role = role;
        roles.push_back(r);
    }
    return roles;
}

bool roleNeedsArt(const std::string& role) {
    // An empty role needs no art either.
    return !(role.empty() || startsWith(role, "free") || startsWith(role, "empty") || startsWith(role, "in a level file"));
}

std::string numberRanges(const std::vector<int>& numbers) {
    std::string out;
    // Groups runs of consecutive numbers: {3, 5, 6, 7, 12} gives "3, 5-7, 12".
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) j++;
        if (!out.empty()) out += ", ";
        out += std::to_string(numbers[i]);
        if (j > i) out += "-" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return out;
}

bool isIngredient(const std::string& gridName) { return startsWith(gridName, "art-") || startsWith(gridName, "font"); }

GfxSet buildGfxSet(const Book& book, const std::vector<PictureDef>& defs, const std::vector<TileRole>* roles) {
    GfxSet set;

    // Every picture source by name: drawing code or a grid image, never both.
    std::map<std::string, Image> sources;
    for (const PictureDef& d : defs) {
        // These names belong to the sheets assembled below, so drawing code may not use them.
        if (d.name == "blocks" || d.name == "font" || d.name == "fontbig")
            throw std::runtime_error("\"" + d.name + "\" is assembled from grids; no picture may take that name");
        if (d.w <= 0 || d.h <= 0 || d.w > 4096 || d.h > 4096) throw std::runtime_error("picture " + d.name + " has a bad size");
        if (sources.count(d.name)) throw std::runtime_error("picture " + d.name + " is drawn twice");
        if (book.images.count(d.name)) {
            const GridEntry& e = book.images.at(d.name);
            throw std::runtime_error("picture " + d.name + " is both drawing code and a grid image at " + e.file + ":" +
                                     std::to_string(e.line));
        }
        Image img(d.w, d.h);
        // Adds the picture's name to any exception thrown by its drawing code.
        try {
            d.draw(img);
        } catch (const std::exception& ex) {
            throw std::runtime_error("picture " + d.name + ": " + ex.what());
        }
        sources[d.name] = std::move(img);
    }
    for (const auto& [name, e] : book.images) {
        // Helper grids are left out. A grid that shares a name with a picture has already thrown
        // above, so this never overwrites drawn output.
        if (isIngredient(name)) continue;
        if (name == "blocks") throw std::runtime_error(e.file + ":" + std::to_string(e.line) + ": \"blocks\" is assembled from the tiles");
        sources[name] = e.img;
    }

    // Blocks come first, then the two font sheets, then the pictures; this is the member order in
    // the archive.
    if (!book.tiles.empty()) {
        set.blocks = assembleBlocks(book.tiles);
        addMember(set, "blocks", set.blocks);
    } else {
        set.warnings.push_back("no tiles drawn: blocks.bmp left out");
    }
    for (const auto& [prefix, cell] : {std::pair<std::string, int>{"font", 8}, {"fontbig", 16}}) {
        FontSheet sheet = assembleFont(book, prefix, cell);
        if (sheet.drawn == 0) {
            set.warnings.push_back("no " + prefix + " glyphs drawn: " + prefix + ".bmp left out");
            continue;
        }
        if (!sheet.missing.empty()) set.warnings.push_back(prefix + ": no glyph for codes " + numberRanges(sheet.missing));
        (prefix == "font" ? set.font : set.fontbig) = sheet.img;
        addMember(set, prefix, sheet.img);
    }

    std::vector<std::string> missing;
    // Required pictures go in the order requiredPictures lists them. Missing ones are gathered
    // into a single warning.
    for (const std::string& name : requiredPictures()) {
        auto it = sources.find(name);
        if (it == sources.end()) {
            missing.push_back(name);
            continue;
        }
        if (isBackground(name) && hasKey(it->second)) set.warnings.push_back(name + " has magenta pixels, but backgrounds are drawn unkeyed");
        addMember(set, name, it->second);
        set.pictures[name] = it->second;
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& n : missing) list += (list.empty() ? "" : ", ") + n;
        set.warnings.push_back("pictures not drawn yet: " + list);
    }
    // Anything else drawn under a picture name still goes in (sorted, so the bytes stay stable).
    const std::set<std::string> required(requiredPictures().begin(), requiredPictures().end());
    // sources is a std::map, so the extra pictures follow in name order.
    for (const auto& [name, img] : sources) {
        if (required.count(name)) continue;
        set.warnings.push_back("picture " + name + " is packed but the game does not load it");
        addMember(set, name, img);
        set.pictures[name] = img;
    }

    if (roles) {
        std::vector<int> bare;
        // Role ranges may overlap or repeat, so the numbers are sorted and made unique before they
        // are reported.
        for (const TileRole& r : *roles)
            if (roleNeedsArt(r.role))
                for (int n = r.first; n <= r.last; n++)
                    if (!book.tiles.count(n)) bare.push_back(n);
        std::sort(bare.begin(), bare.end());
        bare.erase(std::unique(bare.begin(), bare.end()), bare.end());
        if (!bare.empty()) set.warnings.push_back("tiles with a role but no art: " + numberRanges(bare));
    }
    return set;
}

}  // namespace tk
