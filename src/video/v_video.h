// Video: window, renderer, the 320 x 240 game surface and the primitives every drawing goes through.
#pragma once
#include <cstdint>

struct SDL_Surface;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

// presentation methods, as the command line names them
enum : int32_t {
    SCALE_NONE = 0,
    SCALE_2X = 1,
    SCALE_SCALE2X = 2,
    SCALE_SCANLINE = 3,
    SCALE_BILINEAR = 4,
    SCALE_SMOOTH = 5,
};

// The window's title, also the version line of the menu and the options page.
inline constexpr const char* GAME_TITLE = "GLUTTO V" GLUTTO_VERSION;

// The mode the command line chose.
inline int32_t ScalingMethod = SCALE_2X;
inline int32_t bpp = 16;    // the game surface's bits per pixel: 16 or 24
inline int32_t fs = 1;      // full screen; 0: a window
inline int32_t set50HZMode = 0;  // the display runs at 50 Hz: frame counts that mean seconds shrink
inline int32_t useVsync = 1;     // 0: present at once (headless runs that go as fast as they can)

inline SDL_Surface* screen = nullptr;   // 320 x 240 game surface
inline SDL_Surface* fscreen = nullptr;  // 640 x 480 surface the 2x filters write
inline int32_t full_width = 0;
inline int32_t full_height = 0;

struct PresentRecord {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    SDL_Surface* source;
    int32_t width;
    int32_t method;
};
inline PresentRecord* sdl2 = nullptr;

inline uint32_t BLACK, RED, DRED, BLUE, LBLUE, DBLUE, PURPLE, GREY, LGREY, DGREY;

SDL_Surface* gfxSetVideoMode();
// The game surface alone, with no window: for runs that show nothing.
SDL_Surface* gfxCreateOffscreen();
void gfxInitColors();
void gfxShutdown();
// Shows the game surface through the chosen method: 1 when it was presented, 0 when it holds
// the very picture on show already (and the window lost nothing of it), or there is no window.
int32_t flipScreen();
void gfxToggleFullscreen();
// Saves the game surface as the next free "gluttoNNN.png"; returns its number, or -1.
int gfxSaveScreenshot();
// F11 and Alt+Return toggle full screen, F12 saves a screenshot; returns 1 when the key was one of them.
int gfxHotkey(int32_t scancode, int32_t modifiers);

// Copies src (or srcRect of it, null for all) to dst with its top-left at (x, y), clipped and
// colour-keyed exactly as SDL_BlitSurface would; pictures in dst's own 16- or 24-bit format
// take the renderer's quick path.
void V_Blit(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, int32_t x, int32_t y);
// A drawing pass: while one is open, V_Blit reads each picture's settings once. Nothing may
// change a picture's key, blending or pixels while a pass is open.
void V_PassBegin();
void V_PassEnd();
struct V_Pass {
    V_Pass() { V_PassBegin(); }
    ~V_Pass() { V_PassEnd(); }
    V_Pass(const V_Pass&) = delete;
    V_Pass& operator=(const V_Pass&) = delete;
};

// The whole of src at (x, y) on dst, through V_Blit.
void blitImage(SDL_Surface* src, int32_t x, int32_t y, SDL_Surface* dst);
void blitSurface(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
void fillRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// Darkens a rectangle (clipped to dst) to a quarter of its light: a translucent dark ground
// that light text reads on over any picture.
void shadeRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t w, int32_t h);
// Washes the whole surface with dark red, half and half: the screen flashing red.
void redWash(SDL_Surface* dst);
void setColorKey(SDL_Surface* surface, int32_t r, int32_t g, int32_t b);
void setColorKeyMagenta(SDL_Surface* surface);

// The 2x filters: each reads `screen` and writes all of `fscreen`.
void Scanline2x();
void Scale2x();
void Smooth2x();
