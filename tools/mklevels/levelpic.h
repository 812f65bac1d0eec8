// The whole level as one picture, for people to review the map design.
#pragma once
#include <string>

#include "image.h"
#include "levelsrc.h"

namespace lv {

// The background a level shows in the game: "back", "back2", "back3" or "back4".
std::string backgroundFor(const std::string& levelName);
// Every column, over the background tiled without parallax. Needs tk::setBook first; a tile
// with no art yet shows as a numbered frame, so gaps stand out.
tk::Image levelPicture(const LevelMap& map, const std::string& background);
// The same cut into strips of `columns` columns stacked top to bottom, easier to look at.
tk::Image stackStrips(const tk::Image& whole, int columns);

}  // namespace lv
