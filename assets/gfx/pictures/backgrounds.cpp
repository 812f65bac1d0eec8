// The four level backgrounds. The game tiles each one side by side and scrolls it at half
// the map's speed, so every shape here repeats after exactly 320 pixels: ridges are sums of
// sines with a whole number of cycles across the width, and anything placed near an edge is
// drawn a second time one width over. They stay darker and greyer than the terrain in front.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "draw.h"

namespace {

constexpr int W = 320, H = 240;
constexpr double TAU = 6.283185307179586;

struct Wave {
    double amp;
    int cycles;  // whole cycles across the width, so the ridge meets itself at the seam
    double phase;
};

int ridge(int x, int base, std::initializer_list<Wave> waves) {
    double y = base;
    for (const Wave& w : waves) y += w.amp * std::sin(TAU * w.cycles * x / W + w.phase);
    return int(std::lround(y));
}

// A sky that steps from colour to colour, each change a 12-row seam of ordered dither
// (a quarter, a half, three quarters of the next colour) and flat colour between seams.
void sky(tk::Image& img, int y0, int y1, const std::vector<uint32_t>& colours) {
    int n = int(colours.size());
    if (n == 1) { tk::fillRect(img, 0, y0, W, y1 - y0, colours[0]); return; }
    int seg = (y1 - y0) / (n - 1);
    for (int y = y0; y < y1; y++) {
        int i = std::min((y - y0) / seg, n - 2);
        int fade = seg - (y - y0 - i * seg);  // rows left before the next colour takes over
        int level = fade <= 12 ? 3 - (fade - 1) / 4 : 0;
        for (int x = 0; x < W; x++)
            img.set(x, y, tk::ditherPick(x, y, colours[size_t(i)], colours[size_t(i + 1)], level));
    }
}

// A land layer: everything below the ridge in one colour, with a lit rim where the ground
// faces the light (rising to the right means the slope looks towards the top left).
void land(tk::Image& img, const std::vector<int>& top, uint32_t body, uint32_t rim) {
    for (int x = 0; x < W; x++) {
        int prev = top[size_t((x + W - 1) % W)];
        tk::fillRect(img, x, top[size_t(x)], 1, H - top[size_t(x)], body);
        if (rim != body && prev >= top[size_t(x)]) tk::fillRect(img, x, top[size_t(x)], 1, 1, rim);
    }
}

std::vector<int> profile(int base, std::initializer_list<Wave> waves) {
    std::vector<int> top(W);
    for (int x = 0; x < W; x++) top[size_t(x)] = ridge(x, base, waves);
    return top;
}

// Shapes near the seam are drawn once more a width away, so the copy on the other side
// carries the part that was cut off.
void wrapEllipse(tk::Image& img, int cx, int cy, int rx, int ry, uint32_t c) {
    for (int k = -1; k <= 1; k++) tk::ellipse(img, cx + k * W, cy, rx, ry, c);
}

void wrapRect(tk::Image& img, int x, int y, int w, int h, uint32_t c) {
    for (int k = -1; k <= 1; k++) tk::fillRect(img, x + k * W, y, w, h, c);
}

void wrapPolygon(tk::Image& img, std::vector<std::pair<int, int>> pts, uint32_t c) {
    for (int k = -1; k <= 1; k++) {
        std::vector<std::pair<int, int>> moved = pts;
        for (auto& p : moved) p.first += k * W;
        tk::polygon(img, moved, c);
    }
}

// A fair-weather cloud: a few overlapping puffs, a shaded underside, lit tops.
void cloud(tk::Image& img, int x, int y, int size, uint32_t lit, uint32_t body, uint32_t shade) {
    int r = size;
    wrapEllipse(img, x, y + r / 2, r * 3, r / 2 + 2, shade);
    wrapEllipse(img, x - r * 2, y, r + 2, r, body);
    wrapEllipse(img, x, y - r / 2, r * 3 / 2 + 1, r + 2, body);
    wrapEllipse(img, x + r * 2, y + 1, r + 1, r - 1, body);
    wrapEllipse(img, x - r / 2, y - r, r, r / 2 + 1, lit);
    wrapEllipse(img, x - r * 2 - 1, y - r / 3, r / 2 + 1, r / 3 + 1, lit);
    wrapRect(img, x - r * 3, y + r / 2, r * 6, 3, shade);
}

// A rounded tree: dark crown with a lit top-left cap, on a short trunk.
void roundTree(tk::Image& img, int x, int ground, int r, uint32_t crown, uint32_t lit, uint32_t trunk) {
    wrapRect(img, x - 1, ground - r, 2, r, trunk);
    wrapEllipse(img, x, ground - r - r / 2, r, r, crown);
    wrapEllipse(img, x - r / 3, ground - r - r, r / 2, r / 3 + 1, lit);
}

// A fir: a stack of widening triangles.
void fir(tk::Image& img, int x, int ground, int h, uint32_t c) {
    int w = h / 3 + 1;
    wrapRect(img, x - 1, ground - h / 5, 2, h / 5 + 2, c);
    for (int tier = 0; tier < 3; tier++) {
        int top = ground - h + tier * h / 4;
        int bottom = top + h / 2;
        int half = w * (tier + 2) / 4;
        wrapPolygon(img, {{x, top}, {x + half + 1, bottom}, {x - half, bottom}}, c);
    }
}

}  // namespace

// Meadows by day: pale sky with clouds, blue far hills, rolling green hills with trees.
PICTURE(back, "back", 320, 240) {
    sky(img, 0, 150, {tk::col("c"), tk::col("c"), tk::col("w")});
    tk::fillRect(img, 0, 150, W, H - 150, tk::col("w"));

    cloud(img, 60, 38, 6, tk::col("W"), tk::col("w"), tk::col("e"));
    cloud(img, 190, 22, 4, tk::col("W"), tk::col("w"), tk::col("e"));
    cloud(img, 268, 62, 5, tk::col("W"), tk::col("w"), tk::col("e"));
    cloud(img, 130, 84, 3, tk::col("W"), tk::col("w"), tk::col("e"));

    // far mountains, blue with the haze
    land(img, profile(128, {{16, 2, 0.4}, {7, 5, 1.9}, {3, 11, 0.2}}), tk::col("e"), tk::col("w"));
    std::vector<int> mid = profile(160, {{10, 2, 1.1}, {5, 5, 2.8}, {2, 13, 0.5}});
    land(img, mid, tk::col("G"), tk::col("O"));
    for (int i = 0; i < 9; i++) {
        int x = int(tk::hash3(i, 1, 11) % W);
        roundTree(img, x, mid[size_t(x)] + 3, 4 + int(tk::hash3(i, 2, 11) % 3), tk::col("d"), tk::col("G"), tk::col("D"));
    }
    std::vector<int> near = profile(198, {{8, 3, 0.3}, {4, 8, 1.7}});
    land(img, near, tk::col("d"), tk::col("G"));
    for (int i = 0; i < 5; i++) {
        int x = int(tk::hash3(i, 3, 12) % W);
        roundTree(img, x, near[size_t(x)] + 4, 7 + int(tk::hash3(i, 4, 12) % 4), tk::col("D"), tk::col("d"), tk::col("b"));
    }
    land(img, profile(226, {{4, 4, 2.0}, {2, 9, 0.9}}), tk::col("D"), tk::col("d"));
}

// Forest and village: a warm afternoon haze over rows of firs, a village on the far hill.
PICTURE(back2, "back2", 320, 240) {
    sky(img, 0, 144, {tk::col("c"), tk::col("w"), tk::col("w"), tk::col("s")});
    tk::fillRect(img, 0, 144, W, H - 144, tk::col("s"));

    cloud(img, 92, 30, 4, tk::col("W"), tk::col("w"), tk::col("e"));
    cloud(img, 236, 52, 5, tk::col("W"), tk::col("w"), tk::col("e"));

    std::vector<int> hill = profile(132, {{10, 1, 0.2}, {6, 3, 1.4}});
    land(img, hill, tk::col("e"), tk::col("w"));
    // the village: small houses with dark roofs and lit windows on the far hill
    for (int i = 0; i < 7; i++) {
        int x = 30 + i * 11 + int(tk::hash3(i, 5, 21) % 5);
        int g = hill[size_t(x % W)] + 2;
        int hw = 4 + int(tk::hash3(i, 6, 21) % 3);
        wrapRect(img, x - hw, g - 7, hw * 2, 9, tk::col("m"));
        wrapPolygon(img, {{x - hw - 1, g - 6}, {x, g - 7 - hw}, {x + hw + 1, g - 6}}, tk::col("v"));
        wrapRect(img, x - 1, g - 4, 2, 2, tk::col("Y"));
    }
    // the church tower
    wrapRect(img, 112, hill[112] - 20, 6, 22, tk::col("m"));
    wrapPolygon(img, {{111, hill[112] - 19}, {115, hill[112] - 30}, {119, hill[112] - 19}}, tk::col("v"));
    wrapRect(img, 114, hill[112] - 15, 2, 3, tk::col("Y"));

    std::vector<int> far = profile(160, {{6, 2, 2.5}, {3, 6, 0.4}});
    land(img, far, tk::col("m"), tk::col("e"));
    for (int x = 3; x < W; x += 7) fir(img, x + int(tk::hash3(x, 7, 22) % 4), far[size_t(x)] + 3, 16 + int(tk::hash3(x, 8, 22) % 8), tk::col("m"));

    std::vector<int> mid = profile(186, {{7, 3, 0.9}, {3, 7, 2.0}});
    land(img, mid, tk::col("G"), tk::col("G"));
    for (int x = 5; x < W; x += 11) fir(img, x + int(tk::hash3(x, 9, 23) % 5), mid[size_t(x)] + 4, 26 + int(tk::hash3(x, 10, 23) % 12), tk::col("G"));

    std::vector<int> near = profile(214, {{6, 2, 1.6}, {3, 5, 0.1}});
    land(img, near, tk::col("q"), tk::col("q"));
    for (int x = 8; x < W; x += 19) fir(img, x + int(tk::hash3(x, 11, 24) % 7), near[size_t(x)] + 6, 40 + int(tk::hash3(x, 12, 24) % 16), tk::col("q"));
}

// Caves: a deep cavern under a hanging roof, columns of rock, a glimmering lake.
PICTURE(back3, "back3", 320, 240) {
    tk::fillRect(img, 0, 0, W, H, tk::col("k"));
    // the open cavern: a faintly lit far wall framed by the roof
    std::vector<int> roof = profile(34, {{10, 2, 0.5}, {5, 5, 1.2}, {2, 11, 2.0}});
    for (int x = 0; x < W; x++) tk::fillRect(img, x, roof[size_t(x)], 1, 210 - roof[size_t(x)], tk::col("p"));
    // far strata in the wall
    for (int band = 0; band < 3; band++) {
        std::vector<int> top = profile(90 + band * 38, {{6, 1 + band, 0.9 * band}, {3, 4 + band, 2.0}});
        for (int x = 0; x < W; x++)
            if (tk::hash3(x / 24, band, 36) % 4) tk::fillRect(img, x, top[size_t(x)], 1, 2, tk::col("k"));
    }

    // far columns: narrow in the middle, flaring into the roof and the floor
    for (int i = 0; i < 4; i++) {
        int x = i * 80 + int(tk::hash3(i, 1, 31) % 30);
        int w = 8 + int(tk::hash3(i, 2, 31) % 8);
        int waist = 100 + int(tk::hash3(i, 3, 31) % 40);
        wrapPolygon(img, {{x - 16, 0}, {x + w + 16, 0}, {x + w + 1, waist - 30}, {x + w, waist + 20},
                          {x + w + 20, 210}, {x - 20, 210}, {x, waist + 20}, {x - 1, waist - 30}}, tk::col("q"));
        // the faint light from the lake catches their left sides
        for (int y = 0; y < 210; y++)
            for (int xx = x - 22; xx < x + w; xx++)
                if (img.get((xx + W) % W, y) == tk::col("q")) {
                    img.set((xx + W) % W, y, tk::col("A"));
                    break;
                }
    }
    // stalactites hanging from the roof
    for (int i = 0; i < 26; i++) {
        int x = int(tk::hash3(i, 3, 32) % W);
        int len = 10 + int(tk::hash3(i, 4, 32) % 40);
        int half = 3 + int(tk::hash3(i, 5, 32) % 6);
        int top = roof[size_t(x)] - 2;
        wrapPolygon(img, {{x - half, top}, {x + half, top}, {x + 1, top + len}, {x, top + len}}, tk::col("k"));
    }
    // the far shore with stalagmites
    std::vector<int> shore = profile(200, {{5, 2, 2.9}, {3, 6, 0.6}});
    land(img, shore, tk::col("q"), tk::col("a"));
    for (int i = 0; i < 14; i++) {
        int x = int(tk::hash3(i, 6, 35) % W);
        int len = 8 + int(tk::hash3(i, 7, 35) % 24);
        int half = 3 + int(tk::hash3(i, 8, 35) % 4);
        int g = shore[size_t(x)] + 2;
        wrapPolygon(img, {{x - half, g}, {x, g - len}, {x + 1, g - len}, {x + half + 1, g}}, tk::col("q"));
        wrapPolygon(img, {{x - half, g}, {x, g - len}, {x, g}}, tk::col("a"));
    }
    // the lake, and the near rocks in front of it
    tk::fillRect(img, 0, 210, W, 12, tk::col("i"));
    for (int i = 0; i < 24; i++) {
        int x = int(tk::hash3(i, 6, 33) % W);
        int y = 211 + int(tk::hash3(i, 7, 33) % 9);
        int len = 4 + int(tk::hash3(i, 8, 33) % 8);
        wrapRect(img, x, y, len, 1, (i % 3) ? tk::col("u") : tk::col("B"));
    }
    land(img, profile(226, {{4, 3, 1.3}, {2, 10, 0.2}}), tk::col("k"), tk::col("q"));
    // crystals glinting in the far wall
    for (int i = 0; i < 8; i++) {
        int x = int(tk::hash3(i, 9, 34) % W);
        int y = 70 + int(tk::hash3(i, 10, 34) % 110);
        wrapPolygon(img, {{x, y - 5}, {x + 3, y}, {x, y + 3}, {x - 2, y}}, tk::col("u"));
        wrapRect(img, x, y - 3, 1, 3, tk::col("C"));
    }
}

// One tower of the fortress: a dark silhouette with a faint rim towards the moon, lit
// windows, battlements or a pointed roof.
static void tower(tk::Image& img, int x, int w, int top, int base, bool roof) {
    uint32_t body = tk::col("k"), rim = tk::col("i"), glass = tk::col("o"), glow = tk::col("Y");
    if (roof) {
        wrapPolygon(img, {{x - 4, top + 1}, {x + w / 2, top - w - 1}, {x + w + 4, top + 1}}, rim);
        wrapPolygon(img, {{x - 3, top + 1}, {x + w / 2, top - w + 1}, {x + w + 3, top + 1}}, body);
    } else {
        for (int m = 0; m < w; m += 6) {
            wrapRect(img, x + m - 1, top - 5, 6, 5, rim);
            wrapRect(img, x + m, top - 4, 4, 5, body);
        }
    }
    wrapRect(img, x - 1, top, w + 2, base - top, rim);
    wrapRect(img, x, top + 1, w, base - top, body);
    for (int wy = top + 10; wy < base - 12; wy += 16)
        for (int wx = x + 4; wx < x + w - 5; wx += 8)
            if (tk::hash3(wx, wy, 43) % 3) {
                wrapRect(img, wx, wy, 3, 5, glass);
                wrapRect(img, wx, wy, 3, 1, glow);
            }
}

// The chicken's fortress at night: stars, a big moon, towers with lit windows on a crag.
PICTURE(back4, "back4", 320, 240) {
    sky(img, 0, 210, {tk::col("k"), tk::col("k"), tk::col("i"), tk::col("v")});
    tk::fillRect(img, 0, 210, W, H - 210, tk::col("v"));

    // stars: sparse, a few brighter ones with a cross of light
    for (int y = 0; y < 140; y++)
        for (int x = 0; x < W; x++) {
            uint32_t h = tk::hash3(x, y, 41) % 700;
            if (h == 0) img.set(x, y, tk::col("e"));
            else if (h == 1 && y < 100) img.set(x, y, tk::col("w"));
        }
    for (int i = 0; i < 6; i++) {
        int x = int(tk::hash3(i, 1, 42) % W), y = 8 + int(tk::hash3(i, 2, 42) % 90);
        wrapRect(img, x - 1, y, 3, 1, tk::col("e"));
        wrapRect(img, x, y - 1, 1, 3, tk::col("e"));
        img.set(x, y, tk::col("W"));
    }

    // the moon with a soft halo and a few darker seas
    wrapEllipse(img, 236, 52, 26, 26, tk::col("i"));
    wrapEllipse(img, 236, 52, 21, 21, tk::col("e"));
    wrapEllipse(img, 234, 50, 20, 20, tk::col("w"));
    wrapEllipse(img, 228, 46, 5, 4, tk::col("e"));
    wrapEllipse(img, 243, 58, 6, 5, tk::col("e"));
    wrapEllipse(img, 240, 41, 3, 2, tk::col("e"));

    // far hills
    land(img, profile(184, {{10, 2, 0.7}, {5, 5, 2.3}}), tk::col("p"), tk::col("v"));

    // the fortress on its crag
    std::vector<int> crag = profile(196, {{12, 1, 3.6}, {4, 4, 1.0}});
    struct Spot { int x, w, h; bool roof; };
    const Spot spots[] = {{56, 20, 84, true}, {80, 34, 56, false}, {118, 18, 110, true},
                          {140, 40, 70, false}, {184, 22, 92, true}, {300, 16, 50, false}};
    for (const Spot& t : spots) {
        int base = crag[size_t((t.x + t.w / 2) % W)] + 6;
        tower(img, t.x, t.w, base - t.h, base, t.roof);
    }
    // a red pennant on the tallest spire
    int spire = crag[127] + 6 - 110 - 18;
    wrapRect(img, 127, spire - 10, 1, 10, tk::col("i"));
    wrapPolygon(img, {{128, spire - 10}, {137, spire - 7}, {128, spire - 4}}, tk::col("R"));

    land(img, crag, tk::col("k"), tk::col("p"));
    land(img, profile(224, {{5, 3, 0.2}, {3, 7, 1.5}}), tk::col("k"), tk::col("k"));
}
