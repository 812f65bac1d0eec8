// Drawing code for the large pictures (backgrounds, title, story pages): a few primitives
// on an Image, always in palette colours, plus the registry the data compiler reads.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "image.h"
#include "pixgrid.h"

namespace tk {

void fillRect(Image& img, int x, int y, int w, int h, uint32_t c);
void hline(Image& img, int x0, int x1, int y, uint32_t c);
void line(Image& img, int x0, int y0, int x1, int y1, uint32_t c);
void disc(Image& img, int cx, int cy, int r, uint32_t c);
void ellipse(Image& img, int cx, int cy, int rx, int ry, uint32_t c);
void polygon(Image& img, const std::vector<std::pair<int, int>>& pts, uint32_t c);
// A 2x2 ordered dither between a and b: level 0 is all a, 4 all b.
uint32_t ditherPick(int x, int y, uint32_t a, uint32_t b, int level);
// Vertical bands of the given colours from y to y + h, with a short dithered seam between bands.
void vgradient(Image& img, int x, int y, int w, int h, const std::vector<uint32_t>& colours);
// Replaces every pixel of colour from by to inside the rectangle (handy for shading passes).
void recolour(Image& img, int x, int y, int w, int h, uint32_t from, uint32_t to);
// Deterministic noise for texture placement: the same (x, y, seed) always gives the same value.
uint32_t hash3(int x, int y, int seed);

// Thick lettering and outlines are drawn as centre-line segments, measured by distance.
struct Stroke {
    float x0, y0, x1, y1;
};
// Appends an elliptical arc from angle a0 to a1 (degrees, counter-clockwise) as `steps` segments.
void arcStrokes(std::vector<Stroke>& s, int steps, float cx, float cy, float rx, float ry, float a0, float a1);
// Distance from a point to a segment.
float strokeDistance(float px, float py, const Stroke& s);

struct PictureDef {
    std::string name;  // the member name without ".bmp"
    int w, h;
    std::function<void(Image&)> draw;
};
std::vector<PictureDef>& pictures();
struct PictureReg {
    PictureReg(const char* name, int w, int h, void (*fn)(Image&)) { pictures().push_back({name, w, h, fn}); }
};

}  // namespace tk

// PICTURE(ident, "member", w, h) { ...draw into img... }
#define PICTURE(IDENT, NAME, W, H)                                          \
    static void draw_##IDENT(tk::Image& img);                               \
    static tk::PictureReg reg_##IDENT{NAME, W, H, draw_##IDENT};            \
    static void draw_##IDENT(tk::Image& img)
