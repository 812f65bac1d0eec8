/*
 * Builds a PNG file in memory from tightly packed 8-bit rows. encode writes the signature, an IHDR
 * chunk, one IDAT holding every row (each prefixed with filter type 0) compressed by zlib at level
 * 6, and an empty IEND; chunk frames each piece with its big-endian length and a CRC.
 */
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
    // The CRC covers the type and data but not the length, which is why start is taken after the
    // length is written.
    put32be(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// channels 3: RGB (colour type 2), 4: RGBA (colour type 6)
std::vector<uint8_t> encode(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32be(ihdr, uint32_t(width));
    put32be(ihdr, uint32_t(height));
    // Bit depth 8, colour type 6 or 2, then compression, filter and interlace methods all 0.
    ihdr.insert(ihdr.end(), {8, uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});
    chunk(out, "IHDR", ihdr);

    std::vector<uint8_t> raw;
    // Source rows sit width * channels bytes apart, with no pitch: 320-wide RGB rows are 960
    // bytes.
    const size_t rowBytes = size_t(width) * size_t(channels);
    raw.reserve(size_t(height) * (rowBytes + 1));
    for (int32_t y = 0; y < height; y++) {
        raw.push_back(0);  // no row filter
        const uint8_t* row = pixels + size_t(y) * rowBytes;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    uLongf len = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(len);
    if (compress2(packed.data(), &len, raw.data(), uLong(raw.size()), 6) != Z_OK)
        throw std::runtime_error("PNG: compression failed");
    // compress2 writes the real compressed length back into len, so the buffer sized by
    // compressBound is cut to it.
    packed.resize(len);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<uint8_t> encodePNGRGB(const uint8_t* rgb, int32_t width, int32_t height) { return encode(rgb, width, height, 3); }

std::vector<uint8_t> encodePNGRGBA(const uint8_t* rgba, int32_t width, int32_t height) { return encode(rgba, width, height, 4); }
