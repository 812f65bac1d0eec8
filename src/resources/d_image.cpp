// Images: BMP pictures from loose files or the gfx archive, and the fixed surface set.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "misc/m_misc.h"
#include "resources/d_data.h"
#include "video/v_blit.h"
#include "video/v_video.h"

namespace {

// 8 x 8 black / magenta checkerboard as a complete 24-bit BMP file; keyed, it darkens every other pixel.
constexpr std::array<uint8_t, 246> makeCheckered() {
    // Built at compile time as a whole BMP file: 54 header bytes, then 8 rows of 8 three-byte
    // pixels. A row is 24 bytes, already a multiple of four, so no row padding is needed: 54 + 192
    // = 246.
    std::array<uint8_t, 246> b{};
    // Writes v low byte first, the little-endian order of BMP fields.
    auto put32 = [&b](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 246);   // file size
    put32(10, 54);   // pixel data offset
    put32(14, 40);   // info header size
    put32(18, 8);    // width
    put32(22, 8);    // height (bottom-up)
    b[26] = 1;       // planes
    b[28] = 24;      // bits per pixel
    put32(34, 192);  // pixel data size
    put32(38, 2835);
    put32(42, 2835);
    for (int row = 0; row < 8; row++) {
        // BMP rows run bottom-up, so the first stored row is picture row 7.
        const int y = 7 - row;
        for (int x = 0; x < 8; x++) {
            const size_t at = 54 + size_t(row) * 24 + size_t(x) * 3;
            // Where x + y is odd, the pixel is magenta (blue and red full, green 0), the key
            // colour; elsewhere it is black.
            const uint8_t v = (x + y) % 2 ? 0xff : 0x00;
            b[at] = v;      // blue
            b[at + 1] = 0;  // green
            b[at + 2] = v;  // red
        }
    }
    return b;
}

// The tile is in the game surface's format and filled black, so any part a copy leaves untouched
// stays black.
SDL_Surface* newTile(int32_t w, int32_t h) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, screen->format->BitsPerPixel, screen->format->Rmask,
                                          screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
    if (s) SDL_FillRect(s, nullptr, BLACK);
    return s;
}

// Always lands on destination row 0; a zero or negative width copies nothing.
void copyRect(SDL_Surface* src, int32_t sx, int32_t sy, int32_t w, int32_t h, SDL_Surface* dst, int32_t dx) {
    if (!src || !dst || w <= 0) return;
    SDL_Rect from{sx, sy, w, h};
    SDL_Rect to{dx, 0, w, h};
    SDL_BlitSurface(src, &from, dst, &to);
}

// Nulls the slot, so releasing it twice is harmless.
void release(SDL_Surface*& s) {
    if (s) SDL_FreeSurface(s);
    s = nullptr;
}

}  // namespace

constexpr std::array<uint8_t, 246> checkeredData = makeCheckered();

bool bmpHeaderPlausible(const uint8_t* data, int32_t size) {
    // Twenty-six bytes cover every field the 12-byte header is read for; a longer header is
    // covered by the next check, which needs infoSize + 14 to fit in size.
    if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t infoSize = readLE32(data + 14);
    if (infoSize < 12 || uint64_t(infoSize) + 14 > uint64_t(size)) return false;
    int64_t w, h;
    uint32_t bits, colours = 0;
    // A 12-byte header has 16-bit width, height and bit count; any other must be at least 40
    // bytes, with signed 32-bit sizes and a palette count at offset 46.
    if (infoSize == 12) {
        w = readLE16(data + 18);
        h = readLE16(data + 20);
        bits = readLE16(data + 24);
    } else {
        if (infoSize < 40) return false;
        w = int32_t(readLE32(data + 18));
        h = int32_t(readLE32(data + 22));
        bits = readLE16(data + 28);
        colours = readLE32(data + 46);
    }
    if (h < 0) h = -h;  // top-down rows
    if (w <= 0 || h <= 0 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // The built-in checkerboard passes: header 40, 8 x 8, 24 bits, palette count 0.
    return colours <= 256;
}

SDL_Surface* decodeGFX(const uint8_t* data, int32_t size, int32_t use_key, int32_t r, int32_t g, int32_t b) {
    SDL_Surface* decoded = nullptr;
    if (bmpHeaderPlausible(data, size)) {
        SDL_RWops* rw = SDL_RWFromConstMem(data, size);
        if (rw) {
            // The stream is closed here rather than by the loader, whose free flag is 0.
            decoded = SDL_LoadBMP_RW(rw, 0);
            SDL_RWclose(rw);
        }
    } else {
        SDL_SetError("implausible BMP header");
    }
    if (!decoded) return nullptr;
    SDL_Surface* result = decoded;
    // Without a screen yet, the picture keeps the file's own format.
    if (screen) {
        result = SDL_ConvertSurface(decoded, screen->format, 0);
        SDL_FreeSurface(decoded);
        if (!result) return nullptr;
    }
    // Keyed after conversion, in the game's own format: a picture without a single key pixel
    // then stays unkeyed and blits as a plain copy.
    if (use_key)
        setColorKey(result, r, g, b);
    else
        SDL_SetColorKey(result, SDL_FALSE, 0);
    V_Prepare(result);
    return result;
}

SDL_Surface* loadGFXFromMemory(const uint8_t* data, int32_t size, int32_t use_key, int32_t r, int32_t g, int32_t b) {
    SDL_Surface* result = decodeGFX(data, size, use_key, r, g, b);
    if (result) return result;
    const char* why = SDL_GetError();
    if (FILE* dump = std::fopen("fuu.xxx", "wb")) {
        if (data && size > 0) std::fwrite(data, 1, size_t(size), dump);
        std::fclose(dump);
    }
    error("Unable to load bitmap", why);
}

SDL_Surface* loadGFX(const char* name, int32_t use_key, int32_t r, int32_t g, int32_t b) {
    char path[256];
    // A loose "name.bmp" in the working folder is tried first and so takes priority over the
    // archive member of the same name.
    std::snprintf(path, sizeof path, "%s.bmp", name);
    int32_t size = 0;
    uint8_t* data = loadBINFile(path, &size);
    if (!data) data = loadMXAFile(ARCH_GFX, name, "bmp", &size);
    if (!data) error("Error loading gfx file", name);
    SDL_Surface* s = loadGFXFromMemory(data, size, use_key, r, g, b);
    // The decoded surface holds its own pixels, so the file bytes can go.
    std::free(data);
    return s;
}

void freeSurface(SDL_Surface* surface) {
    if (surface) SDL_FreeSurface(surface);
}

void cutWaterPair(SDL_Surface* src, int32_t phase, SDL_Surface* a, SDL_Surface* b) {
    const int32_t band = WATER_ROW_Y;
    // The strip is 32 pixels wide, two tiles. At phase 5, a takes columns 5..20; b takes 21..31,
    // then 0..4 at its column 11. At phase 0 the last copy has width 0 and copies nothing.
    copyRect(src, phase, band, 16, 16, a, 0);
    copyRect(src, phase + 16, band, 16 - phase, 16, b, 0);
    copyRect(src, 0, band, phase, 16, b, 16 - phase);
}

namespace {

// Each water pair starts at its own phase, drawn from the game's generator: play draws its
// numbers after these, so they are drawn whether or not the pictures are made.
std::array<int32_t, 4> drawWaterPhases() {
    std::array<int32_t, 4> phase{};
    // The remainder by 15 gives phases 0..14.
    for (int32_t& p : phase) p = M_Random() % 15;
    return phase;
}

}  // namespace

int32_t initBlocks() {
    // Drawn before anything is loaded and in the same order as skipSurfaces, so a run that draws
    // and one that skips take the same four numbers.
    const std::array<int32_t, 4> phases = drawWaterPhases();
    SDL_Surface* src = loadGFX("blocks", 0, 0, 0, 0);
    for (int32_t n = 0; n < int32_t(blocks.size()); n++) {
        SDL_Surface* t = newTile(16, 16);
        if (t) {
            // The sheet holds 20 tiles a row: tile 161 sits at (16, 128), the second tile of the
            // water strip.
            SDL_Rect from{16 * (n % 20), 16 * (n / 20), 16, 16};
            SDL_BlitSurface(src, &from, t, nullptr);
            setColorKeyMagenta(t);
            V_Prepare(t);
        }
        // A tile that could not be made leaves its slot null.
        blocks[size_t(n)] = t;
    }
    for (int32_t k = 0; k < 4; k++) {
        const int32_t phase = phases[size_t(k)];
        SDL_Surface* a = newTile(16, 16);
        SDL_Surface* b = newTile(16, 16);
        cutWaterPair(src, phase, a, b);
        for (SDL_Surface* half : {a, b})
            if (half) {
                setColorKeyMagenta(half);
                V_Prepare(half);
            }
        // Pair k fills slots 2k and 2k + 1.
        wblocks[size_t(2 * k)] = a;
        wblocks[size_t(2 * k + 1)] = b;
    }
    SDL_FreeSurface(src);
    return 1;
}

void loadSurfaces() {
    loadSpriteFont();
    // Only start-up pictures load here; those shown by a screen stay null until it loads them.
    // Keyed pictures use magenta 255, 0, 255.
    for (const PictureDef& p : PICTURES) {
        if (p.when != PIC_AT_START) continue;
        *p.slot = loadGFX(p.name, p.keyed, 255, 0, 255);
    }
    checkered = loadGFXFromMemory(checkeredData.data(), int32_t(checkeredData.size()), 1, 255, 0, 255);
    initBlocks();
}

// Takes the four numbers only, so the generator stands where initBlocks would leave it.
void skipSurfaces() { drawWaterPhases(); }

void freeSurfaces() {
    // backgrnd only aliases one of the backgrounds freed below, so it is cleared rather than
    // released, leaving no pointer to a freed picture.
    backgrnd = nullptr;
    // This covers every entry, screen-loaded ones too; release passes over slots still null.
    for (const PictureDef& p : PICTURES) release(*p.slot);
    release(checkered);
    for (SDL_Surface*& s : blocks) release(s);
    for (SDL_Surface*& s : wblocks) release(s);
    destroyFonts();
    V_ForgetPlans();  // a game started again in the same process plans its pictures afresh
}
