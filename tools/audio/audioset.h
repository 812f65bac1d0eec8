// The game's sounds as the data compiler packs them: every effect source under assets/sound
// ("NAME.sfx" becomes "NAME.wav") and every score under assets/music ("NAME.song" becomes
// "NAME.mod", with the instruments of assets/music/instruments.txt).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "instrument.h"

namespace au {

struct Packed {
    std::string name;
    std::vector<uint8_t> data;
};

// In file-name order; throws std::runtime_error with file:line on a broken source.
std::vector<Packed> buildEffects(const std::string& assetsDir);
std::vector<Packed> buildSongs(const std::string& assetsDir, std::vector<std::string>& warnings);

Bank loadBank(const std::string& musicDir);  // an empty bank when the folder has no instruments.txt
std::vector<std::string> sourcesIn(const std::string& dir, const std::string& extension);

}  // namespace au
