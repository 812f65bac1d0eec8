// Sprite fonts: glyph surfaces cut from the font images, and the text drawing on top of them.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/d_data.h"
#include "video/v_blit.h"
#include "video/v_video.h"

namespace {

// Cuts the image into square cells of side cell, row by row, so glyph k is the cell at column k %
// cols, row k / cols. For example, an 8-pixel cell in a 128-pixel-wide image gives 16 glyphs a
// row. The array has one slot more than there are cells, left null by calloc, as the terminator
// that glyphCount and freeFont walk to.
SDL_Surface** cutFont(const char* name, int32_t cell) {
    SDL_Surface* src = loadGFX(name, 0, 0, 0, 0);
    const int32_t cols = src->w / cell, rows = src->h / cell;
    auto** glyphs = static_cast<SDL_Surface**>(std::calloc(size_t(rows * cols + 1), sizeof(SDL_Surface*)));
    if (!glyphs) {
        SDL_FreeSurface(src);
        return nullptr;
    }
    int32_t k = 0;
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++) {
            SDL_Surface* g = SDL_CreateRGBSurface(0, cell, cell, screen->format->BitsPerPixel, screen->format->Rmask,
                                                  screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
            if (!g) continue;
            SDL_Rect from{c * cell, r * cell, cell, cell};
            SDL_BlitSurface(src, &from, g, nullptr);
            setColorKeyMagenta(g);
            V_Prepare(g);
            glyphs[k++] = g;
        }
    SDL_FreeSurface(src);
    return glyphs;
}

// Takes the pointer by reference so the caller's copy ends up null; a second destroyFonts then
// returns at once.
void freeFont(SDL_Surface**& fnt) {
    if (!fnt) return;
    for (SDL_Surface** g = fnt; *g; g++) SDL_FreeSurface(*g);
    std::free(fnt);
    fnt = nullptr;
}

int32_t glyphCount(SDL_Surface** fnt) {
    int32_t n = 0;
    while (fnt[n]) n++;
    return n;
}

// The first glyph's width stands for all of them, since cutFont makes every cell the same size.
int32_t glyphWidth(SDL_Surface** fnt) { return fnt && fnt[0] ? fnt[0]->w : 0; }

// The loop under every text function: glyphs wholly left of the target are skipped, the rest
// are left to the blit's clipping. Characters without a glyph draw nothing but still advance.
// A string goes out in batches of glyphs, so the target is looked at once per batch.
void drawGlyphs(SDL_Surface* dst, const char* text, int32_t len, int32_t x, int32_t y, SDL_Surface** fnt) {
    const int32_t w = glyphWidth(fnt);
    if (!w || !text) return;
    const int32_t count = glyphCount(fnt);
    constexpr int32_t BATCH = 64;
    V_Cell cells[BATCH];
    int32_t n = 0;
    for (int32_t i = 0; i < len; i++, x += w) {
        // Going through unsigned char keeps bytes above 127 from giving negative indices; anything
        // outside the glyph count draws nothing.
        const int32_t g = int32_t(static_cast<unsigned char>(text[i])) - 32;
        if (x > -w && g >= 0 && g < count) cells[n++] = V_Cell{fnt[g], x, y};
        if (n == BATCH) {
            V_BlitCells(cells, n, dst);
            n = 0;
        }
    }
    // Sends whatever is left after the last full batch; a count of 0 draws nothing.
    V_BlitCells(cells, n, dst);
}

int32_t textLength(const char* text) { return text ? int32_t(std::strlen(text)) : 0; }

}  // namespace

void loadSpriteFont() {
    font = cutFont("font", 8);
    fontbig = cutFont("fontbig", 16);
}

void destroyFonts() {
    freeFont(font);
    freeFont(fontbig);
}

void drawTextAt(SDL_Surface* dst, const char* text, int32_t x, int32_t y, SDL_Surface** fnt) {
    drawGlyphs(dst, text, textLength(text), x, y, fnt);
}

int32_t textWidth(const char* text, SDL_Surface** fnt) { return textLength(text) * glyphWidth(fnt); }

int32_t textHeight(SDL_Surface** fnt) { return fnt && fnt[0] ? fnt[0]->h : 0; }

void drawTextNAt(SDL_Surface* dst, const char* text, int32_t n, int32_t x, int32_t y, SDL_Surface** fnt) {
    int32_t len = textLength(text);
    // Clamps n into 0..len: a negative n draws nothing, and a larger one draws the whole text.
    if (n < len) len = n < 0 ? 0 : n;
    drawGlyphs(dst, text, len, x, y, fnt);
}

int32_t drawTextCenterAt(SDL_Surface* dst, const char* text, int32_t y, SDL_Surface** fnt) {
    // Centres on column 160, using half a glyph per character: 3 characters in the 8-pixel font
    // start at 160 - 3 * 4 = 148. An odd glyph width has its half rounded down.
    const int32_t x = 160 - textLength(text) * (glyphWidth(fnt) / 2);
    drawTextAt(dst, text, x, y, fnt);
    return x;
}

void drawTextRightAt(SDL_Surface* dst, const char* text, int32_t xRight, int32_t y, SDL_Surface** fnt) {
    // The text's last glyph ends at xRight.
    drawTextAt(dst, text, xRight - textLength(text) * glyphWidth(fnt), y, fnt);
}

void drawNumberAt(SDL_Surface* dst, int32_t value, int32_t x, int32_t y, int32_t digits, int32_t zeroPad, SDL_Surface** fnt) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    const int32_t len = textLength(text);
    const int32_t w = glyphWidth(fnt);
    // Draws digits - len zeros taken from a string of eight, then the number after them: 42 in 4
    // digits gives "00" at x and "42" at x + 2w.
    if (zeroPad && len < digits) {
        drawTextNAt(dst, "00000000", digits - len, x, y, fnt);
        drawTextAt(dst, text, x + w * (digits - len), y, fnt);
    } else if (digits > 0) {
        // Right-aligned in a field of digits cells; a number longer than the field starts left of
        // x.
        drawTextAt(dst, text, x + w * (digits - len), y, fnt);
    } else {
        drawTextAt(dst, text, x, y, fnt);
    }
}
