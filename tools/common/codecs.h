// File formats the data tools write: PNG for review, BMP for the game, MXA archives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace tk {

using Bytes = std::vector<uint8_t>;

// 8-bit RGB PNG; returns false (with errno intact) when the file cannot be written.
bool writePNG(const std::string& path, const Image& img);
Bytes encodePNG(const Image& img);
// 8-bit RGBA PNG: magenta pixels become fully transparent (icons for the desktop).
Bytes encodePNGKeyed(const Image& img);
// Uncompressed 24-bit BMP with a 54-byte header, the layout SDL_LoadBMP_RW reads.
Bytes encodeBMP(const Image& img);

struct Member {
    std::string name;  // "title.bmp": at most 31 characters
    Bytes data;        // unpacked bytes
};
// Writes an archive in member order; throws std::runtime_error on a bad member list or I/O error.
Bytes packMXA(const std::vector<Member>& members);
void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);  // throws when missing

}  // namespace tk
