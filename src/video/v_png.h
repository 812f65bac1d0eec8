// A small PNG encoder (8-bit RGB or RGBA, one IDAT) shared by screenshots and the data tools.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> encodePNGRGB(const uint8_t* rgb, int32_t width, int32_t height);
std::vector<uint8_t> encodePNGRGBA(const uint8_t* rgba, int32_t width, int32_t height);
