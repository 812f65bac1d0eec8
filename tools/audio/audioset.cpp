/*
 * Finds sound-effect and score sources by file extension, compiles each one, and pairs the result
 * with its output name. sourcesIn gives the sorted file list that both builders walk. buildSongs
 * loads the instrument bank once, passes it to every score, and appends each song's warnings to
 * the caller's list.
 */
#include "audioset.h"

#include <algorithm>
#include <filesystem>

#include "score.h"
#include "sfx.h"

namespace au {

namespace fs = std::filesystem;

std::vector<std::string> sourcesIn(const std::string& dir, const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that is missing or is not a directory gives an empty list, not an error; the
    // error_code keeps is_directory from throwing.
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path().string());
    // Sorted by full path, so the output order does not depend on the order the directory is read
    // in.
    std::sort(out.begin(), out.end());
    return out;
}

Bank loadBank(const std::string& musicDir) {
    const std::string path = musicDir + "/instruments.txt";
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    return parseBank(readText(path), path);
}

std::vector<Packed> buildEffects(const std::string& assetsDir) {
    std::vector<Packed> out;
    for (const std::string& path : sourcesIn(assetsDir + "/sound", ".sfx")) {
        const Effect e = parseEffect(readText(path), path);
        // The output name is the source's stem with the new extension: "jump.sfx" becomes
        // "jump.wav".
        out.push_back({fs::path(path).stem().string() + ".wav", encodeWav(renderEffect(e), kEffectRate)});
    }
    return out;
}

std::vector<Packed> buildSongs(const std::string& assetsDir, std::vector<std::string>& warnings) {
    std::vector<Packed> out;
    const std::string dir = assetsDir + "/music";
    const std::vector<std::string> scores = sourcesIn(dir, ".song");
    // With no scores the bank is not loaded, so instruments.txt is needed only when songs exist.
    if (scores.empty()) return out;
    const Bank bank = loadBank(dir);
    for (const std::string& path : scores) {
        Song song = compileSong(readText(path), path, bank);
        warnings.insert(warnings.end(), song.warnings.begin(), song.warnings.end());
        out.push_back({fs::path(path).stem().string() + ".mod", std::move(song.mod)});
    }
    return out;
}

}  // namespace au
