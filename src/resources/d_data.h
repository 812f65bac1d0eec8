// Resources: the MXA archives, the image set and the two fonts.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct SDL_Surface;

// --- archives
enum : int32_t { ARCH_GFX = 0, ARCH_MAPS = 1, ARCH_MUSIC = 2, ARCH_SOUND = 3, MAX_ARCHIVES = 7 };

// One directory entry as kept in memory (44 bytes in the file: name, then three little-endian words).
struct MXAEntry {
    char name[32];
    uint32_t offset;    // from the start of the archive file
    uint32_t unpacked;  // size after decompression
    uint32_t stored;    // size of the zlib stream in the file
};

// Only the first four slots have a file; the rest stay empty.
inline constexpr std::array<const char*, MAX_ARCHIVES> archives = {"gfx", "maps", "music", "sound", nullptr, nullptr, nullptr};
inline constexpr const char* ARCHIVE_FOLDER = "./data";
// The folder the archives are read from: ARCHIVE_FOLDER unless start-up found them elsewhere.
inline std::string archiveFolder = ARCHIVE_FOLDER;

inline std::array<FILE*, MAX_ARCHIVES> mxa_file{};
inline std::array<MXAEntry*, MAX_ARCHIVES> mxa_header{};
inline std::array<int32_t, MAX_ARCHIVES> mxa_count{};
inline std::array<int64_t, MAX_ARCHIVES> mxa_length{};  // bytes in the open file, to vet member extents

void openArchives();
void closeArchives();
// A fresh heap buffer with the member "name.ext" (caller frees it with free), or null.
// A member whose data lies outside the file or does not inflate to its full size counts as missing.
// Each member is inflated once while its archive stays open; later calls copy what it gave.
uint8_t* loadMXAFile(int32_t archive, const char* name, const char* ext, int32_t* size_out);
// 1 when the archive's directory names the member "name.ext" (nothing is read but the directory).
int32_t hasMXAFile(int32_t archive, const char* name, const char* ext);
void openID(int32_t archive);
void closeID(int32_t archive);
int32_t loadMXAHeader(int32_t archive);  // 0 when the directory is loaded, 1 on failure
void closeMXA(int32_t archive);
int uncompressMXA(uint8_t* dest, unsigned long* dest_len, const uint8_t* source, unsigned long source_len);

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
inline SDL_Surface* moxoPicture = nullptr;  // the studio logo screen's, loaded only while it runs
inline SDL_Surface* logoPicture = nullptr;
inline std::array<SDL_Surface*, 280> blocks{};
inline std::array<SDL_Surface*, 8> wblocks{};

// Every named picture the game reads from the gfx archive: what loads them, what frees them
// and what the data compiler must find a source for.
enum : int32_t { PIC_AT_START = 0, PIC_BY_SCREEN = 1 };
struct PictureDef {
    const char* name;
    int32_t keyed;  // magenta is transparent
    int32_t when;   // loaded with the surface set, or by the screen that shows it
    SDL_Surface** slot;
};
inline constexpr std::array<PictureDef, 15> PICTURES = {{
    {"title", 1, PIC_AT_START, &title},
    {"storya", 1, PIC_AT_START, &storyA},
    {"storyb", 1, PIC_AT_START, &storyB},
    {"storyc", 1, PIC_AT_START, &storyC},
    {"poop", 1, PIC_AT_START, &pooAccident},
    {"time2go", 1, PIC_AT_START, &time2go},
    {"boss", 1, PIC_AT_START, &boss_surface},
    {"back", 0, PIC_AT_START, &bckground1},
    {"back2", 0, PIC_AT_START, &bckground2},
    {"back3", 0, PIC_AT_START, &bckground3},
    {"back4", 0, PIC_AT_START, &bckground4},
    {"ok", 1, PIC_AT_START, &continueyes},
    {"no", 1, PIC_AT_START, &continueno},
    {"mx-moxo", 1, PIC_BY_SCREEN, &moxoPicture},
    {"mx-logo", 1, PIC_BY_SCREEN, &logoPicture},
}};
// The backgrounds by level theme (the order of themeBackground).
inline constexpr std::array<SDL_Surface**, 4> backgroundSlots = {&bckground1, &bckground2, &bckground3, &bckground4};

inline constexpr int32_t MAX_IMAGE_SIDE = 4096;  // larger claims in a BMP header mean a damaged file
inline constexpr int32_t WATER_ROW_Y = 128;      // the water strip: tiles 160 and 161

SDL_Surface* loadGFX(const char* name, int32_t use_key, int32_t r, int32_t g, int32_t b);
// A picture from a BMP file's bytes in the game surface's format, or null (SDL's error says why).
SDL_Surface* decodeGFX(const uint8_t* data, int32_t size, int32_t use_key, int32_t r, int32_t g, int32_t b);
// The same, but a picture that cannot be decoded is fatal (its bytes are kept in "fuu.xxx").
SDL_Surface* loadGFXFromMemory(const uint8_t* data, int32_t size, int32_t use_key, int32_t r, int32_t g, int32_t b);
void freeSurface(SDL_Surface* surface);
void loadSurfaces();
// What a run that draws nothing (validating a recording) does in its place: it makes no picture,
// but draws from the game's generator what making them would, so play gets the same numbers.
void skipSurfaces();
void freeSurfaces();
int32_t initBlocks();
// Cuts the water pair whose strip is rotated left by phase pixels (0..15) from the block image.
void cutWaterPair(SDL_Surface* src, int32_t phase, SDL_Surface* a, SDL_Surface* b);
// The sanity check a BMP header passes before SDL allocates anything for it.
bool bmpHeaderPlausible(const uint8_t* data, int32_t size);
extern const std::array<uint8_t, 246> checkeredData;

// --- texts: one language; a message is entry lang_id * MESSAGES + number
constexpr int32_t MESSAGES = 120;
// The texts the game shows by number, named once for every area that shows them.
enum : int32_t {
    MSG_OUCH = 2,  // the first of the hurt shouts
    MSG_HUNGER = 9,
    MSG_BREATH = 10,
    MSG_GLUTTO = 11,
    MSG_DUVODO = 12,
    MSG_PAUSE_TITLE = 13,
    MSG_START_OVER = 14,
    MSG_GO_ON = 15,
    MSG_EXIT = 16,
    MSG_SKIP_LEVEL = 17,
    MSG_CATCH_THE_CHICKEN = 18,
    MSG_PRESS_START = 21,  // the title's
    MSG_NEW_GAME = 22,
    MSG_CONTINUE = 23,
    MSG_HISCORES = 24,
    MSG_OPTIONS = 25,
    MSG_OPTION_PRESS_START = 26,  // an options row's
    MSG_NOT_AVAILABLE = 27,
    MSG_CONFIGURE_KEYS = 28,
    MSG_PRESS_START_KEY = 29,  // then left, right, up, down, jump: the order of the key steps
    MSG_CONFIGURE_PAD = 36,
    MSG_PRESS_START_BUTTON = 37,
    MSG_PRESS_JUMP_BUTTON = 38,
    MSG_MUSIC_VOLUME = 40,
    MSG_SFX_VOLUME = 41,
    MSG_UP_TO_JUMP = 57,
    MSG_YES = 58,
    MSG_NO = 59,
    MSG_SOUNDCHECK = 60,
    MSG_RESET = 61,
    MSG_BACK = 62,
    MSG_ALREADY_USED = 63,
    MSG_ENTER_NAME = 64,
    MSG_CONTINUE_CHOICE = 68,
    MSG_FOOD_BONUS = 71,
    MSG_LIFE_BONUS = 72,
    MSG_WARPED = 73,
    MSG_WARP_BONUS = 75,
    MSG_NO_MEAT = 77,
    MSG_GOTCHA = 78,
    MSG_VICTORY = 79,
    MSG_TOO_FAST = 80,
    MSG_TRY_LEVEL = 81,
    MSG_FRESH_MEAT = 82,
    MSG_YUMMY = 83,
    MSG_BON_APPETIT = 84,
    MSG_STORY_FIRST = 88,  // 88 with the first page, 89 with the second
    MSG_SCORE = 91,
    MSG_GAME_OVER = 92,
    MSG_CONTINUE_QUESTION = 93,
    MSG_CREDITS_FIRST = 94,
    MSG_ANY_KEY = 104,
    MSG_REVERTING = 105,
    MSG_CREDITS_LINE = 106,
    MSG_SETTINGS_NOT_SAVED = 107,  // the notices of a save that failed
    MSG_HISCORES_NOT_SAVED = 108,
    MSG_PROGRESS_NOT_SAVED = 109,
    MSG_BEST_NOT_SAVED = 110,
    MSG_LEVEL_TIME = 111,  // the options row
    MSG_TIME = 112,        // the tally's lines
    MSG_BEST = 113,
    MSG_NEW_BEST = 114,
    MSG_LEVELS = 115,      // the title's row and the level select's heading
    MSG_NO_LEVELS = 116,
    MSG_GHOST = 117,  // the options row and its values
    MSG_OFF = 118,
    MSG_BEST_RUN = 119,
};
inline int32_t lang_id = 0;
extern const std::array<const char*, MESSAGES> translation;
inline const char* message(int32_t number) { return translation[size_t(lang_id * MESSAGES + number)]; }

// --- fonts: null-terminated arrays of glyphs, character c drawn with glyph c - 32
inline SDL_Surface** font = nullptr;
inline SDL_Surface** fontbig = nullptr;

void loadSpriteFont();
void destroyFonts();
void drawTextAt(SDL_Surface* dst, const char* text, int32_t x, int32_t y, SDL_Surface** fnt);
// The size of a line of text in a font, in pixels (0 without the font).
int32_t textWidth(const char* text, SDL_Surface** fnt);
int32_t textHeight(SDL_Surface** fnt);
void drawTextNAt(SDL_Surface* dst, const char* text, int32_t n, int32_t x, int32_t y, SDL_Surface** fnt);
int32_t drawTextCenterAt(SDL_Surface* dst, const char* text, int32_t y, SDL_Surface** fnt);
void drawTextRightAt(SDL_Surface* dst, const char* text, int32_t xRight, int32_t y, SDL_Surface** fnt);
void drawNumberAt(SDL_Surface* dst, int32_t value, int32_t x, int32_t y, int32_t digits, int32_t zeroPad, SDL_Surface** fnt);
