// Review sheets: tiles and pictures laid out on a grid with their numbers, for people to look at.
#pragma once
#include <map>
#include <string>

#include "image.h"

namespace tk {

// Draws a number with a tiny 3 x 5 digit font at (x, y).
void drawDigits(Image& img, int x, int y, int value, uint32_t colour);
// All 280 tile slots at the given zoom, numbered; empty slots show a faint cross so gaps stand out.
Image tileSheet(const std::map<int, Image>& tiles, int zoom);
// Pictures one under another on a neutral ground, magenta shown as a checkerboard.
Image pictureSheet(const std::map<std::string, Image>& pictures, int zoom);

}  // namespace tk
