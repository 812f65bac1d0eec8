// A small PNG encoder (8-bit RGB, one IDAT) shared by screenshots and the data tools.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> encodePNGRGB(const uint8_t* rgb, int32_t width, int32_t height);
