// mkdata: the data compiler. Turns the readable sources under assets/ into the game's archives.
//
//   mkdata --assets <assets dir> --out <data dir> [--review <dir>] [--icons <dir>]
//
// Each archive is made from the sources listed in kSources; an archive for which no source
// yields a member is not written, and an archive whose bytes would not change is left alone.
// To pack something new, write a collector like collectGfx and add a line to kSources.
// Level maps are made by mklevels. --icons also writes the desktop icons, glutto-N.png for
// each size N in ICON_SIZES, from the hero's own picture.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "audioset.h"
#include "codecs.h"
#include "draw.h"
#include "gfxset.h"
#include "pixgrid.h"
#include "sheet.h"

namespace {

struct Options {
    std::string assets, out, review, icons;
};

// The sizes desktops ask for; each a whole multiple of the 16-pixel tile, so pixels stay crisp.
constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

int warnings = 0;

void warn(const std::string& text) {
    std::printf("mkdata: warning: %s\n", text.c_str());
    warnings++;
}

void writeReview(const std::string& dir, const std::string& file, const tk::Image& img) {
    if (img.w == 0 || img.h == 0) return;
    const std::string path = dir + "/" + file;
    if (!tk::writePNG(path, img)) warn("cannot write " + path);
}

// Keyed pixels shown as a checkerboard, so people see where the picture is transparent.
tk::Image framed(const std::string& name, const tk::Image& img, int zoom) {
    return img.w && img.h ? tk::pictureSheet({{name, img}}, zoom) : tk::Image();
}

bool sameAsFile(const std::string& path, const tk::Bytes& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    try {
        return tk::readFile(path) == bytes;
    } catch (const std::exception&) {
        return false;
    }
}

// Glutto looking at us, as he does when left alone, with the transparent pixels kept clear.
void writeIcons(const std::string& dir, const std::map<int, tk::GridEntry>& tiles) {
    const auto hero = tiles.find(SPRITE_RESTART);
    if (hero == tiles.end()) {
        warn("no picture for the icon (tile " + std::to_string(SPRITE_RESTART) + ")");
        return;
    }
    std::filesystem::create_directories(dir);
    for (int size : ICON_SIZES) {
        const tk::Image icon = tk::scaleUp(hero->second.img, size / hero->second.img.w);
        const std::string path = dir + "/glutto-" + std::to_string(size) + ".png";
        if (icon.w != size || icon.h != size) {
            warn("the icon picture is not square and 16 pixels wide");
            return;
        }
        const tk::Bytes png = tk::encodePNGKeyed(icon);
        if (!sameAsFile(path, png)) tk::writeFile(path, png);
    }
}

void collectGfx(const Options& opt, std::vector<tk::Member>& members) {
    const std::string gfx = opt.assets + "/gfx";
    if (!std::filesystem::is_directory(gfx)) return;  // no art at all: no gfx archive
    tk::setBook(tk::loadBook(gfx));
    std::vector<std::string> notes;
    std::vector<tk::TileRole> roles = tk::parseTileIndex(gfx + "/tiles/index.txt", notes);
    tk::GfxSet set = tk::buildGfxSet(tk::book(), tk::pictures(), &roles);
    for (const std::string& n : notes) warn(n);
    for (const std::string& n : set.warnings) warn(n);
    members.insert(members.end(), set.members.begin(), set.members.end());

    if (!opt.icons.empty()) writeIcons(opt.icons, tk::book().tiles);
    if (opt.review.empty()) return;
    std::filesystem::create_directories(opt.review);
    std::map<int, tk::Image> tiles;
    for (const auto& [n, e] : tk::book().tiles) tiles[n] = e.img;
    writeReview(opt.review, "tiles.png", tk::tileSheet(tiles, 3));
    writeReview(opt.review, "font.png", framed("font", set.font, 4));
    writeReview(opt.review, "fontbig.png", framed("fontbig", set.fontbig, 2));
    for (const auto& [name, img] : set.pictures) writeReview(opt.review, "picture-" + name + ".png", framed(name, img, 2));
}

void collectSound(const Options& opt, std::vector<tk::Member>& members) {
    for (au::Packed& p : au::buildEffects(opt.assets)) members.push_back({p.name, std::move(p.data)});
}

void collectMusic(const Options& opt, std::vector<tk::Member>& members) {
    std::vector<std::string> notes;
    for (au::Packed& p : au::buildSongs(opt.assets, notes)) members.push_back({p.name, std::move(p.data)});
    for (const std::string& n : notes) warn(n);
}

struct Source {
    const char* archive;
    void (*collect)(const Options&, std::vector<tk::Member>&);
};
constexpr Source kSources[] = {
    {"gfx", collectGfx},
    {"sound", collectSound},
    {"music", collectMusic},
};


void writeArchive(const Options& opt, const std::string& archive, const std::vector<tk::Member>& members) {
    const std::string path = opt.out + "/" + archive + ".mxa";
    if (members.empty()) {
        std::printf("mkdata: %s: no sources, %s not written\n", archive.c_str(), path.c_str());
        return;
    }
    tk::Bytes bytes = tk::packMXA(members);
    if (sameAsFile(path, bytes)) {
        std::printf("mkdata: %s unchanged (%zu members)\n", path.c_str(), members.size());
        return;
    }
    std::filesystem::create_directories(opt.out);
    tk::writeFile(path, bytes);
    std::printf("mkdata: wrote %s (%zu members, %zu bytes)\n", path.c_str(), members.size(), bytes.size());
}

int usage() {
    std::fprintf(stderr, "usage: mkdata --assets <assets dir> --out <data dir> [--review <dir>] [--icons <dir>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; i++) {
        std::string* into = nullptr;
        if (!std::strcmp(argv[i], "--assets")) into = &opt.assets;
        else if (!std::strcmp(argv[i], "--out")) into = &opt.out;
        else if (!std::strcmp(argv[i], "--review")) into = &opt.review;
        else if (!std::strcmp(argv[i], "--icons")) into = &opt.icons;
        if (!into || i + 1 >= argc) return usage();
        *into = argv[++i];
    }
    if (opt.assets.empty() || opt.out.empty()) return usage();

    try {
        std::map<std::string, std::vector<tk::Member>> byArchive;
        for (const Source& s : kSources) s.collect(opt, byArchive[s.archive]);
        for (const auto& [archive, members] : byArchive) writeArchive(opt, archive, members);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdata: error: %s\n", e.what());
        return 1;
    }
    if (warnings) std::printf("mkdata: %d warning%s\n", warnings, warnings == 1 ? "" : "s");
    return 0;
}
