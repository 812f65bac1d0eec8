#include "video/v_png.h"

#include <zlib.h>

#include <stdexcept>

namespace {

void put32be(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32be(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32be(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

std::vector<uint8_t> encodePNGRGB(const uint8_t* rgb, int32_t width, int32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32be(ihdr, uint32_t(width));
    put32be(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk(out, "IHDR", ihdr);

    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
    for (int32_t y = 0; y < height; y++) {
        raw.push_back(0);  // no row filter
        const uint8_t* row = rgb + size_t(y) * size_t(width) * 3;
        raw.insert(raw.end(), row, row + size_t(width) * 3);
    }
    uLongf len = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(len);
    if (compress2(packed.data(), &len, raw.data(), uLong(raw.size()), 6) != Z_OK)
        throw std::runtime_error("PNG: compression failed");
    packed.resize(len);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}
