// mklevels: the level compiler.
//   mklevels build <mapsdir> <maps.mxa> <test.bin>      every levelNN.txt into the archive,
//                                                       test.txt into the loose test level
//   mklevels compile <legend.txt> <in.txt> <out.bin>
//   mklevels decompile <legend.txt> <in.bin> [out.txt]  standard output without out.txt
//   mklevels picture <mapsdir> <gfxdir> <name> <out.png>  the whole level, for review
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "codecs.h"
#include "levelpic.h"
#include "levelsrc.h"
#include "pixgrid.h"

namespace fs = std::filesystem;

static std::string readText(const std::string& path) {
    const tk::Bytes b = tk::readFile(path);
    return std::string(b.begin(), b.end());
}

// The legend path is passed as the file name, so a parse error names legend.txt itself.
static lv::Legend sharedLegend(const std::string& mapsDir) {
    const std::string path = mapsDir + "/legend.txt";
    return lv::parseLegend(readText(path), path);
}

// Passing the path as the file name lets compileLevel's errors point at the source file and line.
static tk::Bytes compileFile(const std::string& path, const lv::Legend& legend) {
    return lv::compileLevel(readText(path), legend, path);
}

// Writes next to the target and renames, so a failed run never leaves half a file behind.
static void writeAtomically(const std::string& path, const tk::Bytes& bytes) {
    // Creates the target's directory first. The temporary file sits beside the target, and the
    // rename puts it in place under the final name; fs::rename throws on failure, which main
    // reports.
    fs::create_directories(fs::path(path).parent_path());
    const std::string tmp = path + ".tmp";
    tk::writeFile(tmp, bytes);
    fs::rename(tmp, path);
}

// "levelNN.txt"
static bool isLevelSource(const std::string& n) {
    // For example, "level07.txt" passes: it is 11 characters, starts with "level", has digits at 5
    // and 6, and ends in ".txt". "level7.txt" (10 characters) and "level007.txt" (12 characters)
    // are both rejected.
    return n.size() == 11 && n.rfind("level", 0) == 0 && std::isdigit(uint8_t(n[5])) && std::isdigit(uint8_t(n[6])) &&
           n.substr(7) == ".txt";
}

// Every level and the test level are compiled before anything is written, so a fault in any source
// throws with no output touched. Names are two-digit and zero-padded, so sorting them gives
// numeric order, and "level07.txt" becomes the member "level07.bin". The archive is written only
// if at least one level was found, and the test file only if test.txt exists and compiled to
// bytes.
static int build(const std::string& mapsDir, const std::string& archive, const std::string& testBin) {
    const lv::Legend legend = sharedLegend(mapsDir);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(mapsDir)) {
        const std::string n = e.path().filename().string();
        if (isLevelSource(n)) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    std::vector<tk::Member> members;
    for (const std::string& n : names)
        members.push_back({n.substr(0, 7) + ".bin", compileFile(mapsDir + "/" + n, legend)});
    const std::string testSrc = mapsDir + "/test.txt";
    tk::Bytes test;
    if (fs::exists(testSrc)) test = compileFile(testSrc, legend);
    if (!members.empty()) writeAtomically(archive, tk::packMXA(members));
    if (!test.empty()) writeAtomically(testBin, test);
    std::printf("mklevels: %zu levels into %s%s\n", members.size(), archive.c_str(), test.empty() ? "" : ", test level");
    return 0;
}

int main(int argc, char** argv) {
    // The arguments without the program name, so a[0] is the command.
    const std::vector<std::string> a(argv + 1, argv + argc);
    try {
        // Each command is matched on both its name and its argument count. Any other shape falls
        // through to the usage text and exit code 2.
        if (a.size() == 4 && a[0] == "build") return build(a[1], a[2], a[3]);
        if (a.size() == 4 && a[0] == "compile") {
            const lv::Legend legend = lv::parseLegend(readText(a[1]), a[1]);
            writeAtomically(a[3], compileFile(a[2], legend));
            return 0;
        }
        if ((a.size() == 3 || a.size() == 4) && a[0] == "decompile") {
            const lv::Legend legend = lv::parseLegend(readText(a[1]), a[1]);
            // Uses the default section width of 64 columns per map section.
            const std::string text = lv::decompileLevel(tk::readFile(a[2]), legend);
            if (a.size() == 3) std::fputs(text.c_str(), stdout);
            else writeAtomically(a[3], tk::Bytes(text.begin(), text.end()));
            return 0;
        }
        if (a.size() == 5 && a[0] == "picture") {
            const lv::Legend legend = sharedLegend(a[1]);
            // The name is given without ".txt". The level is always compiled from its source, and
            // the same name chooses the background.
            const tk::Bytes bin = compileFile(a[1] + "/" + a[3] + ".txt", legend);
            tk::setBook(tk::loadBook(a[2]));
            const tk::Image img = lv::stackStrips(lv::levelPicture(lv::readLevelMap(bin), lv::backgroundFor(a[3])), 64);
            fs::create_directories(fs::path(a[4]).parent_path());
            // writePNG reports failure by its result rather than by throwing, so it is checked
            // here.
            if (!tk::writePNG(a[4], img)) {
                std::fprintf(stderr, "mklevels: cannot write %s\n", a[4].c_str());
                return 1;
            }
            return 0;
        }
        std::fprintf(stderr,
                     "usage: mklevels build <mapsdir> <maps.mxa> <test.bin>\n"
                     "       mklevels compile <legend.txt> <in.txt> <out.bin>\n"
                     "       mklevels decompile <legend.txt> <in.bin> [out.txt]\n"
                     "       mklevels picture <mapsdir> <gfxdir> <name> <out.png>\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mklevels: %s\n", e.what());
        return 1;
    }
}
