// Resources: the MXA archives, the image set and the two fonts.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

struct SDL_Surface;

// --- archives
enum : int32_t { ARCH_GFX = 0, ARCH_MAPS = 1, ARCH_MUSIC = 2, ARCH_SOUND = 3, MAX_ARCHIVES = 7 };

void openArchives();
void closeArchives();
// A fresh heap buffer with the member "name.ext" (caller frees it with free), or null.
uint8_t* loadMXAFile(int32_t archive, const char* name, const char* ext, int32_t* size_out);

// --- images
inline SDL_Surface* title = nullptr;
inline SDL_Surface* storyA = nullptr;
inline SDL_Surface* storyB = nullptr;
inline SDL_Surface* storyC = nullptr;
inline SDL_Surface* pooAccident = nullptr;
inline SDL_Surface* time2go = nullptr;
inline SDL_Surface* boss_surface = nullptr;
inline SDL_Surface* checkered = nullptr;
inline SDL_Surface* bckground1 = nullptr;
inline SDL_Surface* bckground2 = nullptr;
inline SDL_Surface* bckground3 = nullptr;
inline SDL_Surface* bckground4 = nullptr;
inline SDL_Surface* backgrnd = nullptr;  // alias of one of the four, never freed through it
inline SDL_Surface* continueyes = nullptr;
inline SDL_Surface* continueno = nullptr;
inline std::array<SDL_Surface*, 280> blocks{};
inline std::array<SDL_Surface*, 8> wblocks{};

SDL_Surface* loadGFX(const char* name, int32_t use_key, int32_t r, int32_t g, int32_t b);
SDL_Surface* loadGFXFromMemory(const uint8_t* data, int32_t size, int32_t use_key, int32_t r, int32_t g, int32_t b);
void freeSurface(SDL_Surface* surface);
void loadSurfaces();
void freeSurfaces();
int32_t initBlocks();

// --- fonts: null-terminated arrays of glyphs, character c drawn with glyph c - 32
inline SDL_Surface** font = nullptr;
inline SDL_Surface** fontbig = nullptr;

void loadSpriteFont();
void destroyFonts();
void drawTextAt(SDL_Surface* dst, const char* text, int32_t x, int32_t y, SDL_Surface** fnt);
void drawTextNAt(SDL_Surface* dst, const char* text, int32_t n, int32_t x, int32_t y, SDL_Surface** fnt);
int32_t drawTextCenterAt(SDL_Surface* dst, const char* text, int32_t y, SDL_Surface** fnt);
void drawTextRightAt(SDL_Surface* dst, const char* text, int32_t xRight, int32_t y, SDL_Surface** fnt);
void drawNumberAt(SDL_Surface* dst, int32_t value, int32_t x, int32_t y, int32_t digits, int32_t zeroPad, SDL_Surface** fnt);
