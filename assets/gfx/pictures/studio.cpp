// Our studio's mark for the logo screen: Moxo, a cheerful copper cooking pot bubbling over
// a gas flame, and the studio lettering that slides in under it. Both go on a black screen.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw.h"

namespace {

using tk::col;
using tk::Image;


// Letters on a unit box (0..1 across and down), stretched to the size asked for.
std::vector<tk::Stroke> letter(char c, float w, float h) {
    std::vector<tk::Stroke> s;
    auto seg = [&](float x0, float y0, float x1, float y1) { s.push_back({x0 * w, y0 * h, x1 * w, y1 * h}); };
    auto ring = [&](float cx, float cy, float rx, float ry, float a0, float a1) { tk::arcStrokes(s, 24, cx * w, cy * h, rx * w, ry * h, a0, a1); };
    switch (c) {
    case 'M':
        seg(0, 1, 0, 0);
        seg(0, 0, 0.5f, 0.55f);
        seg(0.5f, 0.55f, 1, 0);
        seg(1, 0, 1, 1);
        break;
    case 'O': ring(0.5f, 0.5f, 0.5f, 0.5f, 0, 360); break;
    case 'X':
        seg(0, 0, 1, 1);
        seg(1, 0, 0, 1);
        break;
    case 'G':
        ring(0.5f, 0.5f, 0.5f, 0.5f, 40, 335);
        seg(0.95f, 0.72f, 0.95f, 0.58f);
        seg(0.95f, 0.58f, 0.58f, 0.58f);
        break;
    case 'A':
        seg(0, 1, 0.5f, 0);
        seg(0.5f, 0, 1, 1);
        seg(0.24f, 0.64f, 0.76f, 0.64f);
        break;
    case 'E':
        seg(1, 0, 0, 0);
        seg(0, 0, 0, 1);
        seg(0, 1, 1, 1);
        seg(0, 0.5f, 0.75f, 0.5f);
        break;
    case 'S':
        ring(0.5f, 0.26f, 0.5f, 0.26f, 15, 270);
        ring(0.5f, 0.74f, 0.5f, 0.26f, 90, -165);
        break;
    }
    return s;
}

struct Word {
    const char* text;
    int x, y, w, h, gap;
    float r;
    uint32_t top, mid, low, light, dark;
};

}  // namespace

// The studio lettering: MOXO big in copper, GAMES beside it in cool steel.
PICTURE(mxlogo, "mx-logo", 200, 32) {
    const Word words[2] = {
        {"MOXO", 3, 1, 17, 22, 3, 3.2f, col("Y"), col("o"), col("n"), col("W"), col("b")},
        {"GAMES", 110, 11, 12, 14, 2, 2.0f, col("W"), col("w"), col("e"), col("W"), col("m")},
    };
    std::vector<uint8_t> face(size_t(img.w) * img.h, 0);
    std::vector<int> owner(size_t(img.w) * img.h, -1);
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < img.w && y < img.h && face[size_t(y) * img.w + x]; };
    for (int wi = 0; wi < 2; wi++) {
        const Word& wd = words[wi];
        int x = wd.x;
        for (const char* c = wd.text; *c; c++) {
            auto strokes = letter(*c, float(wd.w), float(wd.h));
            for (int y = 0; y < img.h; y++)
                for (int px = 0; px < img.w; px++)
                    for (const tk::Stroke& s : strokes)
                        if (tk::strokeDistance(px + 0.5f - x - wd.r, y + 0.5f - wd.y - wd.r, s) <= wd.r) {
                            face[size_t(y) * img.w + px] = 1;
                            owner[size_t(y) * img.w + px] = wi;
                            break;
                        }
            x += wd.w + int(2 * wd.r + 0.5f) + wd.gap;
        }
    }
    // fill with a top-to-bottom ramp, lit edges up-left, and a drop shadow down-right
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (!at(x, y)) continue;
            const Word& wd = words[owner[size_t(y) * img.w + x]];
            int band = (y - wd.y) * 3 / (wd.h + int(2 * wd.r));
            uint32_t c = band <= 0 ? wd.top : band == 1 ? wd.mid : wd.low;
            if (!at(x - 1, y - 1)) c = wd.light;
            else if (!at(x + 1, y + 1)) c = wd.dark;
            img.set(x, y, c);
        }
    Image copy = img;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (copy.get(x, y) != tk::KEY) continue;
            bool ring = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) ring = ring || at(x + dx, y + dy);
            if (ring) img.set(x, y, col("k"));
            else if (at(x - 2, y - 2) || at(x - 1, y - 2) || at(x - 2, y - 1)) img.set(x, y, col("p"));
        }
}

// Moxo the pot: copper belly, a smiling face, the lid hopping on a puff of steam.
PICTURE(mxmoxo, "mx-moxo", 96, 96) {
    const uint32_t k = col("k"), K = col("K");
    Image pot(img.w, img.h);
    // gas flame under the pot: rounded tongues, blue outside and pale at the heart
    for (int i = -2; i <= 2; i++) {
        const int fx = 48 + i * 11, h = 11 - std::abs(i) * 2;
        tk::ellipse(pot, fx, 90 - h / 2, 4, h / 2 + 1, col("B"));
        tk::polygon(pot, {{fx - 4, 90 - h / 2}, {fx + 4, 90 - h / 2}, {fx + (i > 0 ? 2 : -1), 89 - h - 3}}, col("B"));
        tk::ellipse(pot, fx, 90 - h / 3, 2, h / 3 + 1, col("c"));
        tk::fillRect(pot, fx, 88 - h / 3, 1, h / 3, col("w"));
    }
    // handles, then the belly
    for (int side : {-1, 1}) {
        int hx = 48 + side * 40;
        tk::ellipse(pot, hx, 52, 7, 5, col("a"));
        tk::ellipse(pot, hx, 52, 3, 2, tk::KEY);
        tk::hline(pot, hx - 4, hx + 4, 48, col("e"));
    }
    for (int y = 34; y <= 86; y++)
        for (int x = 10; x <= 86; x++) {
            float u = (x - 48) / 38.f, v = (y - 58) / 26.f;
            // a squat round pot: flatter on top, full at the bottom
            float vv = v < 0 ? v * 0.55f : v;
            if (u * u + vv * vv > 1.f) continue;
            uint32_t c = col("o");
            float su = u + 0.6f, sv = v + 0.15f, r2 = u * u + vv * vv, lean = u * 0.5f + v * 0.8f;
            if (su * su * 14 + sv * sv * 2.5f < 0.14f) c = col("s");  // a tall shine on the belly
            else if (su * su * 8 + sv * sv * 2 < 0.3f) c = col("t");
            else if (r2 > 0.82f && lean > 0.35f) c = col("b");
            else if (r2 > 0.55f && lean > 0.2f) c = col("n");
            pot.set(x, y, c);
        }
    // the rim
    tk::fillRect(pot, 10, 30, 77, 7, col("n"));
    tk::fillRect(pot, 10, 30, 77, 2, col("t"));
    tk::fillRect(pot, 74, 32, 13, 5, col("b"));
    tk::hline(pot, 10, 86, 37, k);
    // the face
    for (int side : {-1, 1}) {
        int ex = 48 + side * 13, ey = 54;
        tk::ellipse(pot, ex, ey, 5, 7, K);
        tk::ellipse(pot, ex, ey, 4, 6, col("W"));
        tk::ellipse(pot, ex + 1, ey + 1, 3, 4, K);
        tk::fillRect(pot, ex - 1, ey - 3, 2, 2, col("W"));
        tk::ellipse(pot, ex + side * 4, ey + 11, 4, 2, col("r"));  // rosy cheeks
    }
    tk::ellipse(pot, 48, 68, 11, 8, K);
    tk::ellipse(pot, 48, 68, 10, 7, col("p"));
    tk::fillRect(pot, 36, 59, 25, 9, col("o"));
    tk::hline(pot, 37, 59, 67, K);
    tk::ellipse(pot, 48, 72, 5, 2, col("R"));
    tk::ellipse(pot, 47, 72, 2, 1, col("r"));
    // the lid, tipped up on the steam, with its knob
    tk::polygon(pot, {{12, 27}, {80, 21}, {78, 15}, {60, 10}, {36, 12}, {14, 20}}, col("e"));
    tk::polygon(pot, {{14, 20}, {36, 12}, {60, 10}, {62, 13}, {38, 16}, {16, 23}}, col("W"));
    tk::polygon(pot, {{12, 27}, {80, 21}, {80, 23}, {12, 29}}, col("m"));
    tk::ellipse(pot, 47, 8, 6, 4, col("a"));
    tk::ellipse(pot, 46, 7, 4, 2, col("e"));
    pot.set(44, 6, col("W"));

    // outline the pot and lid; the steam stays soft
    Image copy = pot;
    for (int y = 0; y < pot.h; y++)
        for (int x = 0; x < pot.w; x++) {
            if (copy.get(x, y) != tk::KEY) continue;
            bool ring = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    if (copy.get(x + dx, y + dy) != tk::KEY && !(dx && dy)) ring = true;
            if (ring) pot.set(x, y, k);
        }
    // steam curling up out of the gap under the lid
    for (int w = 0; w < 2; w++) {
        const int bx = w ? 86 : 8, by = w ? 24 : 30;
        for (int j = 0; j < 18; j++) {
            int x = bx + int(3 * std::sin(j * 0.55f + w)) + (w ? j / 4 : -j / 5), y = by - j;
            img.set(x, y, j < 12 ? col("w") : col("e"));
            img.set(x + 1, y, j < 6 ? col("W") : col("w"));
        }
    }
    tk::blit(img, pot, 0, 0);

    // The pot circles 8 pixels round its place while the lettering rests with its top on row
    // 148; keeping the bottom rows clear stops the flames from licking over the letters.
    const int lift = 5;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) img.set(x, y, y + lift < img.h ? img.get(x, y + lift) : tk::KEY);
}
