// Video: the 2x filters' bit patterns, colour keying, sprite clipping and what each method shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"
#include "video_support.h"

namespace {

uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    SDL_memcpy(&v, p, s->format->BytesPerPixel);
    return v;
}

void putPixel(SDL_Surface* s, int x, int y, uint32_t v) {
    uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    SDL_memcpy(p, &v, s->format->BytesPerPixel);
}

// A bare game surface and double-size surface, without any window.
class Surfaces : public testing::Test {
  protected:
    void make(int depth) {
        fscreen = SDL_CreateRGBSurface(0, 640, 480, depth, 0, 0, 0, 0);
        screen = SDL_CreateRGBSurface(0, 320, 240, depth, fscreen->format->Rmask, fscreen->format->Gmask,
                                      fscreen->format->Bmask, 0);
        ASSERT_TRUE(screen && fscreen);
        SDL_FillRect(screen, nullptr, 0);
    }
    void TearDown() override {
        SDL_FreeSurface(screen);
        SDL_FreeSurface(fscreen);
        screen = fscreen = nullptr;
    }
};

}  // namespace

TEST_F(Surfaces, Scanline16KeepsEvenRowsAndDarkensOddOnes) {
    make(16);
    struct Case {
        uint16_t in, odd;
    };
    const Case cases[] = {
        {0xFFFF, 0x2104},  // white: only bits 13, 8 and 2 survive on the dark row
        {0x7BEF, 0x0000},  // every channel below half intensity disappears
        {0x8000, 0x2000},  // a bright red channel alone
        {0x0410, 0x0104},  // green and blue at exactly half
    };
    for (int i = 0; i < 4; i++) putPixel(screen, i, 7, cases[i].in);
    Scanline2x();
    for (int i = 0; i < 4; i++) {
        for (int dx = 0; dx < 2; dx++) {
            EXPECT_EQ(pixelAt(fscreen, 2 * i + dx, 14), cases[i].in) << i;
            EXPECT_EQ(pixelAt(fscreen, 2 * i + dx, 15), cases[i].odd) << i;
        }
    }
}

TEST_F(Surfaces, Scanline24TurnsEachBrightByteInto32) {
    make(24);
    uint8_t* p = static_cast<uint8_t*>(screen->pixels) + 3 * screen->pitch + 5 * 3;
    p[0] = 128;
    p[1] = 127;
    p[2] = 255;
    Scanline2x();
    for (int dx = 0; dx < 2; dx++) {
        const uint8_t* even = static_cast<const uint8_t*>(fscreen->pixels) + 6 * fscreen->pitch + (10 + dx) * 3;
        const uint8_t* odd = even + fscreen->pitch;
        EXPECT_EQ(even[0], 128);
        EXPECT_EQ(even[1], 127);
        EXPECT_EQ(even[2], 255);
        EXPECT_EQ(odd[0], 32);
        EXPECT_EQ(odd[1], 0);
        EXPECT_EQ(odd[2], 32);
    }
}

TEST_F(Surfaces, Scale2xRoundsDiagonalStepsAndKeepsFlatAreas) {
    make(16);
    // A staircase: W marks white. Row 0: W . ; row 1: W W (3x3 with black elsewhere)
    //   W .
    //   W W
    const uint16_t W = 0xFFFF;
    putPixel(screen, 10, 10, W);
    putPixel(screen, 10, 11, W);
    putPixel(screen, 11, 11, W);
    Scale2x();
    // the black pixel in the corner of the L gets its lower-left quarter filled: an edge
    EXPECT_EQ(pixelAt(fscreen, 22, 21), W);
    EXPECT_EQ(pixelAt(fscreen, 23, 20), 0u);
    EXPECT_EQ(pixelAt(fscreen, 22, 20), 0u);
    // a lone pixel stays a 2x2 square, and flat black stays black
    EXPECT_EQ(pixelAt(fscreen, 20, 22), W);
    EXPECT_EQ(pixelAt(fscreen, 100, 100), 0u);

    Smooth2x();
    // the smoothing filter blends that edge quarter half-and-half instead of copying it
    EXPECT_EQ(pixelAt(fscreen, 22, 21), 0x7BEFu);
    EXPECT_EQ(pixelAt(fscreen, 23, 20), 0u);
}

TEST_F(Surfaces, Scale2xOnTheBorderReadsNoOutsidePixels) {
    make(16);
    for (int x = 0; x < 320; x++) putPixel(screen, x, 0, 0xF800);
    for (int y = 0; y < 240; y++) putPixel(screen, 319, y, 0x001F);
    Scale2x();
    EXPECT_EQ(pixelAt(fscreen, 0, 0), 0xF800u);
    EXPECT_EQ(pixelAt(fscreen, 639, 479), 0x001Fu);
}

TEST_F(Surfaces, ColorKeyIsOnlySwitchedOnWhenTheKeyColourOccurs) {
    make(16);
    SDL_Surface* img = SDL_CreateRGBSurface(0, 8, 8, 16, screen->format->Rmask, screen->format->Gmask,
                                            screen->format->Bmask, 0);
    SDL_FillRect(img, nullptr, SDL_MapRGB(img->format, 10, 200, 30));
    Uint32 key = 0;
    setColorKeyMagenta(img);
    EXPECT_NE(SDL_GetColorKey(img, &key), 0) << "no magenta pixel: keying off";
    putPixel(img, 7, 7, SDL_MapRGB(img->format, 255, 0, 255));
    setColorKeyMagenta(img);
    ASSERT_EQ(SDL_GetColorKey(img, &key), 0) << "one magenta pixel: keying on";
    EXPECT_EQ(key, SDL_MapRGB(img->format, 255, 0, 255));
    SDL_FreeSurface(img);

    SDL_Surface* pal = SDL_CreateRGBSurface(0, 4, 4, 8, 0, 0, 0, 0);
    SDL_Color colours[3] = {{1, 2, 3, 255}, {255, 0, 255, 255}, {9, 9, 9, 255}};
    SDL_SetPaletteColors(pal->format->palette, colours, 0, 3);
    setColorKeyMagenta(pal);
    ASSERT_EQ(SDL_GetColorKey(pal, &key), 0);
    EXPECT_EQ(key, 1u) << "a palette image keys the matching entry";
    SDL_FreeSurface(pal);
}

// Each presentation method, at both depths, shows the game picture in the window.
class Methods : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Methods, PresentTheGamePictureInTheWindow) {
    auto [method, depth] = GetParam();
    ASSERT_TRUE(vtest::openWindow(method, depth)) << SDL_GetError();
    fillRect(screen, 0, 0, 160, 240, RED);
    fillRect(screen, 160, 0, 160, 240, BLUE);
    flipScreen();
    SDL_Surface* win = SDL_GetWindowSurface(sdl2->window);
    ASSERT_NE(win, nullptr);
    Uint8 r, g, b;
    // no zoom shows the picture in a window of its own size, every other method at 2x
    ASSERT_EQ(win->w, method == SCALE_NONE ? 320 : 640);
    ASSERT_EQ(win->h, method == SCALE_NONE ? 240 : 480);
    SDL_GetRGB(pixelAt(win, win->w * 5 / 32, win->h / 2), win->format, &r, &g, &b);
    EXPECT_GT(r, 200);
    EXPECT_LT(b, 50);
    SDL_GetRGB(pixelAt(win, win->w * 27 / 32, win->h / 2), win->format, &r, &g, &b);
    EXPECT_LT(r, 50);
    EXPECT_GT(b, 200);
    EXPECT_EQ(sdl2->width, (method == SCALE_SCALE2X || method == SCALE_SCANLINE || method == SCALE_SMOOTH) ? 640 : 320);
    vtest::closeWindow();
}

INSTANTIATE_TEST_SUITE_P(AllSix, Methods, testing::Combine(testing::Range(0, 6), testing::Values(16, 24)));

TEST(Presentation, ChangingTheMethodRemakesTheTextureAtTheRightSize) {
    ASSERT_TRUE(vtest::openWindow(SCALE_2X, 16)) << SDL_GetError();
    const struct {
        int32_t method, width;
        SDL_ScaleMode mode;
    } steps[] = {{SCALE_2X, 320, SDL_ScaleModeNearest},   {SCALE_SCANLINE, 640, SDL_ScaleModeNearest},
                 {SCALE_2X, 320, SDL_ScaleModeNearest},   {SCALE_BILINEAR, 320, SDL_ScaleModeLinear},
                 {SCALE_SMOOTH, 640, SDL_ScaleModeNearest}, {SCALE_NONE, 320, SDL_ScaleModeNearest}};
    SDL_Texture* previous = nullptr;
    for (const auto& s : steps) {
        ScalingMethod = s.method;
        flipScreen();
        ASSERT_NE(sdl2->texture, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(sdl2->texture, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, s.width) << s.method;
        EXPECT_EQ(sdl2->width, s.width);
        SDL_ScaleMode mode;
        SDL_GetTextureScaleMode(sdl2->texture, &mode);
        EXPECT_EQ(mode, s.mode) << s.method;
        previous = sdl2->texture;
        flipScreen();  // the same method again keeps its texture
        EXPECT_EQ(sdl2->texture, previous);
    }
    vtest::closeWindow();
}

namespace {

// Where the picture lies in the window: the first and last column and row that are not black.
SDL_Rect pictureIn(SDL_Surface* win) {
    int left = win->w, right = -1, top = win->h, bottom = -1;
    for (int y = 0; y < win->h; ++y)
        for (int x = 0; x < win->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(pixelAt(win, x, y), win->format, &r, &g, &b);
            if (r + g + b == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// A picture the same as the one on show is not presented again, but a window that may have lost
// it (resized here) is shown it anew.
TEST(Presentation, OnlyAChangedPictureOrAChangedWindowIsPresented) {
    ASSERT_TRUE(vtest::openWindow(SCALE_SCALE2X, 16)) << SDL_GetError();
    fillRect(screen, 0, 0, 320, 240, LGREY);
    EXPECT_EQ(flipScreen(), 1);
    EXPECT_EQ(flipScreen(), 0) << "the same picture";
    fillRect(screen, 319, 239, 1, 1, RED);
    EXPECT_EQ(flipScreen(), 1) << "one pixel changed";
    EXPECT_EQ(flipScreen(), 0);
    SDL_SetWindowSize(sdl2->window, 800, 600);
    SDL_PumpEvents();
    EXPECT_EQ(flipScreen(), 1) << "the window was resized";
    ScalingMethod = SCALE_2X;
    EXPECT_EQ(flipScreen(), 1) << "another method";
    vtest::closeWindow();
}

namespace {

// A picture whose every 4 x 4 cell has a colour of its own, so a row shown out of place shows.
void paintCells(uint8_t shade) {
    for (int32_t y = 0; y < 240; y += 4)
        for (int32_t x = 0; x < 320; x += 4)
            fillRect(screen, x, y, 4, 4, SDL_MapRGB(screen->format, Uint8(x * 3 / 4), Uint8(y + shade), Uint8(x ^ y)));
}

std::vector<uint8_t> windowPixels() {
    SDL_Surface* win = SDL_GetWindowSurface(sdl2->window);
    if (!win) return {};
    const auto* p = static_cast<const uint8_t*>(win->pixels);
    return std::vector<uint8_t>(p, p + size_t(win->pitch) * size_t(win->h));
}

// What a window opened afresh shows for the picture paint() makes.
template <class Paint>
std::vector<uint8_t> shownAfresh(int32_t method, int32_t depth, Paint paint) {
    if (!vtest::openWindow(method, depth)) return {};
    paint();
    flipScreen();
    std::vector<uint8_t> pixels = windowPixels();
    vtest::closeWindow();
    return pixels;
}

}  // namespace

// A frame that changes a few rows (a blinking menu line) sends only those rows on where the
// window keeps its picture: what the window shows must still be the whole new picture, the
// same as a window that was shown it at once, in every method and depth, and again when the
// line blinks back.
TEST(Presentation, AChangedBandShowsTheSameAsTheWholePicture) {
    const auto band = [] { fillRect(screen, 20, 101, 280, 17, RED); };
    for (const int32_t depth : {16, 24})
        for (const int32_t method : {SCALE_NONE, SCALE_2X, SCALE_SCALE2X, SCALE_SCANLINE, SCALE_BILINEAR, SCALE_SMOOTH}) {
            const auto plain = shownAfresh(method, depth, [] { paintCells(0); });
            const auto lined = shownAfresh(method, depth, [&] { paintCells(0), band(); });
            ASSERT_FALSE(plain.empty()) << SDL_GetError();
            ASSERT_NE(plain, lined);
            ASSERT_TRUE(vtest::openWindow(method, depth)) << SDL_GetError();
            paintCells(0);
            flipScreen();
            band();
            EXPECT_EQ(flipScreen(), 1);
            EXPECT_TRUE(windowPixels() == lined) << "line shown, method " << method << " depth " << depth;
            paintCells(0);
            EXPECT_EQ(flipScreen(), 1);
            EXPECT_TRUE(windowPixels() == plain) << "line hidden, method " << method << " depth " << depth;
            vtest::closeWindow();
        }
}

// Whatever size the player drags the window to (or the screen full screen has), the picture is
// shown at the largest whole-number scale that fits, centred on black.
TEST(Presentation, TheWindowShowsTheLargestWholeScaleCentred) {
    ASSERT_TRUE(vtest::openWindow(SCALE_2X, 16)) << SDL_GetError();
    EXPECT_TRUE(SDL_GetWindowFlags(sdl2->window) & SDL_WINDOW_RESIZABLE);
    const struct {
        int w, h;
        SDL_Rect picture;
    } sizes[] = {
        {640, 480, {0, 0, 640, 480}},
        {1920, 1080, {320, 60, 1280, 960}},   // 4x: 4.5 would blur
        {2560, 1440, {320, 0, 1920, 1440}},   // 6x
        {1000, 700, {180, 110, 640, 480}},    // 3x wide would fit, 3x tall would not
        {330, 250, {5, 5, 320, 240}},         // never below 1x
    };
    for (const auto& s : sizes) {
        SDL_SetWindowSize(sdl2->window, s.w, s.h);
        SDL_PumpEvents();
        fillRect(screen, 0, 0, 320, 240, LGREY);
        flipScreen();
        SDL_Surface* win = SDL_GetWindowSurface(sdl2->window);
        ASSERT_NE(win, nullptr);
        ASSERT_EQ(win->w, s.w);
        const SDL_Rect got = pictureIn(win);
        EXPECT_EQ(got.x, s.picture.x) << s.w << "x" << s.h;
        EXPECT_EQ(got.y, s.picture.y) << s.w << "x" << s.h;
        EXPECT_EQ(got.w, s.picture.w) << s.w << "x" << s.h;
        EXPECT_EQ(got.h, s.picture.h) << s.w << "x" << s.h;
    }
    vtest::closeWindow();
}

// A window that leaves full screen may be resized like any other (the toggle keeps the flags the
// window was made with), and comes back at the size its method shows the picture at.
TEST(Presentation, AWindowLeftFromFullScreenIsResizableAtItsMethodsSize) {
    const struct {
        int32_t method, w, h;
    } cases[] = {{SCALE_2X, 640, 480}, {SCALE_NONE, 320, 240}, {SCALE_SCALE2X, 640, 480}};
    for (const auto& c : cases) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        fs = 1;
        bpp = 16;
        ScalingMethod = c.method;
        screen = gfxSetVideoMode();
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        gfxToggleFullscreen();
        EXPECT_EQ(fs, 0);
        const Uint32 flags = SDL_GetWindowFlags(sdl2->window);
        EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE) << c.method;
        EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN) << c.method;
        int w = 0, h = 0;
        SDL_GetWindowSize(sdl2->window, &w, &h);
        EXPECT_EQ(w, c.w) << c.method;
        EXPECT_EQ(h, c.h) << c.method;
        int maxW = 0, maxH = 0;
        SDL_GetWindowMaximumSize(sdl2->window, &maxW, &maxH);
        EXPECT_EQ(maxW, 0) << "no upper bound: the player may make it as large as the screen";
        vtest::closeWindow();
    }
}

TEST(Presentation, FullScreenFillsTheDisplayAtAWholeScale) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    fs = 1;
    bpp = 16;
    ScalingMethod = SCALE_2X;
    screen = gfxSetVideoMode();
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    gfxInitColors();
    fillRect(screen, 0, 0, 320, 240, LGREY);
    flipScreen();
    SDL_Surface* win = SDL_GetWindowSurface(sdl2->window);
    ASSERT_NE(win, nullptr);
    const int scale = std::min(desktop.w / 320, desktop.h / 240);
    const SDL_Rect got = pictureIn(win);
    EXPECT_EQ(got.w, 320 * scale);
    EXPECT_EQ(got.h, 240 * scale);
    EXPECT_EQ(got.x, (win->w - 320 * scale) / 2);
    EXPECT_EQ(got.y, (win->h - 240 * scale) / 2);
    fs = 0;
    vtest::closeWindow();
}

// The window shows each game pixel in exactly the colour SDL reads from the game surface (the
// colour a screenshot saves), at both depths, unzoomed and zoomed: whatever format the picture
// travels in, no channel is rounded on the way.
TEST(Presentation, TheWindowShowsEveryPixelInItsOwnColour) {
    const struct {
        int32_t method, depth, zoom;
    } cases[] = {{SCALE_NONE, 16, 1}, {SCALE_2X, 16, 2}, {SCALE_NONE, 24, 1}, {SCALE_2X, 24, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(vtest::openWindow(c.method, c.depth)) << SDL_GetError();
        // every 16-bit value once over the first 65,536 pixels, and spread across 24 bits
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++) {
                const uint32_t i = uint32_t(y * 320 + x);
                putPixel(screen, x, y, c.depth == 16 ? (i & 0xFFFFu) : (i * 2654435761u) & 0xFFFFFFu);
            }
        flipScreen();
        SDL_Surface* win = SDL_GetWindowSurface(sdl2->window);
        ASSERT_NE(win, nullptr);
        ASSERT_EQ(win->w, 320 * c.zoom);
        int wrong = 0;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++) {
                Uint8 r, g, b, wr, wg, wb;
                SDL_GetRGB(pixelAt(screen, x, y), screen->format, &r, &g, &b);
                SDL_GetRGB(pixelAt(win, x * c.zoom + c.zoom - 1, y * c.zoom), win->format, &wr, &wg, &wb);
                if (r != wr || g != wg || b != wb) {
                    if (wrong++ < 3)
                        ADD_FAILURE() << c.depth << "-bit method " << c.method << " at " << x << "," << y << ": " << int(wr)
                                      << " " << int(wg) << " " << int(wb) << " for " << int(r) << " " << int(g) << " " << int(b);
                }
            }
        EXPECT_EQ(wrong, 0) << c.depth << "-bit method " << c.method;
        vtest::closeWindow();
    }
}
