/*
 * Turns Images into PNG and BMP bytes, packs named byte blobs into MXA archives, and moves whole
 * files between disk and memory. encodeBMP and packMXA build their output by appending
 * little-endian fields to a growing Bytes buffer through put32le and put16le. packMXA compresses
 * each member with deflateAll before adding it. writeFile and readFile are the only code that
 * touches the disk, and writePNG turns their exceptions into a false result.
 */
#include "codecs.h"

#include "video/v_png.h"

#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tk {

namespace {

void put32le(Bytes& b, uint32_t v) {
    // Writes the lowest byte first, so 0x11223344 gives 44 33 22 11.
    for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
}
void put16le(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

Bytes deflateAll(const Bytes& in) {
    // compressBound gives the largest size compress2 can produce for this input, so the buffer is
    // never too small; the resize below trims it to the real length. Level 9 is the strongest
    // compression.
    uLongf len = compressBound(uLong(in.size()));
    Bytes out(len);
    if (compress2(out.data(), &len, in.data(), uLong(in.size()), 9) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    out.resize(len);
    return out;
}

}  // namespace

Bytes encodePNG(const Image& img) {
    Bytes rgb;
    rgb.reserve(size_t(img.w) * img.h * 3);
    // Each 0xRRGGBB pixel becomes three bytes in R, G, B order, and the top byte is dropped.
    for (uint32_t c : img.px) rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    return encodePNGRGB(rgb.data(), img.w, img.h);
}

Bytes encodePNGKeyed(const Image& img) {
    Bytes rgba;
    rgba.reserve(size_t(img.w) * img.h * 4);
    for (uint32_t c : img.px) {
        // Only the low 24 bits are compared, so a magenta pixel with a nonzero top byte is still
        // cleared, and cleared pixels become all-zero RGBA.
        const bool clear = (c & 0xffffff) == KEY;
        rgba.insert(rgba.end(), {uint8_t(clear ? 0 : c >> 16), uint8_t(clear ? 0 : c >> 8), uint8_t(clear ? 0 : c), uint8_t(clear ? 0 : 255)});
    }
    return encodePNGRGBA(rgba.data(), img.w, img.h);
}

bool writePNG(const std::string& path, const Image& img) {
    try {
        writeFile(path, encodePNG(img));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Bytes encodeBMP(const Image& img) {
    // Each BMP row is padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const uint32_t rowBytes = (uint32_t(img.w) * 3 + 3) & ~3u;
    const uint32_t dataSize = rowBytes * uint32_t(img.h);
    Bytes b = {'B', 'M'};
    // The header fields go in this order: file size, reserved, pixel data offset 54 (a 14-byte
    // file header plus a 40-byte info header), info header size, width, height, one plane, 24
    // bits, no compression, data size, the two resolution fields, and two zero palette counts.
    put32le(b, 54 + dataSize);
    put32le(b, 0);
    put32le(b, 54);
    put32le(b, 40);
    put32le(b, uint32_t(img.w));
    put32le(b, uint32_t(img.h));
    put16le(b, 1);
    put16le(b, 24);
    put32le(b, 0);
    put32le(b, dataSize);
    put32le(b, 2835);
    put32le(b, 2835);
    put32le(b, 0);
    put32le(b, 0);
    // A positive height means rows are stored bottom-up, so the last image row is written first.
    // Pixels go out as B, G, R, and the resize pads each row with zeros.
    for (int y = img.h - 1; y >= 0; y--) {
        size_t start = b.size();
        for (int x = 0; x < img.w; x++) {
            uint32_t c = img.px[size_t(y) * img.w + x];
            b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        }
        b.resize(start + rowBytes, 0);
    }
    return b;
}

Bytes packMXA(const std::vector<Member>& members) {
    if (members.empty() || members.size() > 256) throw std::runtime_error("an archive holds 1 to 256 members");
    // The fourth byte stores the member count minus one, so that 256 members fit in a byte.
    Bytes head = {'M', 'X', 'A', uint8_t(members.size() - 1)};
    Bytes body;
    // Packed data starts after the 4-byte head and one 44-byte entry per member (32 name bytes
    // plus three 32-bit fields). With two members, the first offset is 92.
    uint32_t offset = 4 + 44 * uint32_t(members.size());
    for (const Member& m : members) {
        // The 31-character limit leaves at least one zero byte in the 32-byte name field.
        if (m.name.empty() || m.name.size() > 31) throw std::runtime_error("bad member name: " + m.name);
        Bytes packed = deflateAll(m.data);
        Bytes name(32, 0);
        std::copy(m.name.begin(), m.name.end(), name.begin());
        head.insert(head.end(), name.begin(), name.end());
        put32le(head, offset);
        put32le(head, uint32_t(m.data.size()));
        put32le(head, uint32_t(packed.size()));
        body.insert(body.end(), packed.begin(), packed.end());
        offset += uint32_t(packed.size());
    }
    head.insert(head.end(), body.begin(), body.end());
    return head;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    // Write beside the target and rename, so an interrupted build never leaves half an archive.
    // Several build folders may run the data tools at once: each writes its own temporary.
    std::string tmp = path + "." + std::to_string(getpid()) + ".tmp";
    {
        // The inner braces close the stream before the rename, so the temporary file is complete
        // when it takes the target's name.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) throw std::runtime_error("cannot write " + path);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f) throw std::runtime_error("cannot write " + path);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

Bytes readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    // Reads the whole stream into memory; istreambuf_iterator keeps whitespace and zero bytes as
    // they are.
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace tk
