// The story pages, the ending feast and the two continue-prompt pictures. Glutto and Duvodo
// are drawn here as large cartoon figures in the colours of their small tiles: figures are
// built on a layer of their own, ringed with a dark outline, then laid over the scene.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw.h"

namespace {

using tk::col;
using tk::Image;

struct Shades {
    uint32_t dark, mid, light;
};

// A ball lit from the top left: a bright spot, the body colour, and a dark rim low and right.
void ball(Image& img, int cx, int cy, int rx, int ry, Shades s, bool spot = true) {
    // A radius that integer division has taken to zero or below draws nothing and skips the
    // division by that radius below; small figures such as Duvodo at S = 7 call ball with radii
    // like hr / 4 = 1, just above this limit.
    if (rx <= 0 || ry <= 0) return;
    for (int y = cy - ry; y <= cy + ry; y++)
        for (int x = cx - rx; x <= cx + rx; x++) {
            // u and v place the pixel centre in a unit circle, so (u, v) = (0, ±1) is the top or
            // bottom edge for any rx and ry; pixels with r2 above 1 lie outside the ellipse.
            float u = (x - cx + 0.5f) / rx, v = (y - cy + 0.5f) / ry;
            float r2 = u * u + v * v;
            if (r2 > 1.f) continue;
            // The highlight is a disc of radius about 0.32 centred at (-0.38, -0.42) in unit
            // coordinates; for rx = ry = 10 that is about 4 pixels up and left of the centre.
            float su = u + 0.38f, sv = v + 0.42f;
            uint32_t c = s.mid;
            if (spot && su * su + sv * sv < 0.1f) c = s.light;
            else if (u * 0.55f + v * 0.85f > 0.55f && r2 > 0.45f) c = s.dark;
            // Each pixel is overwritten, so a later ball hides an earlier one where they overlap;
            // every figure is therefore drawn back to front.
            img.set(x, y, c);
        }
}

// Takes the points by value so that brace lists can be passed straight in.
void poly(Image& img, std::vector<std::pair<int, int>> pts, uint32_t c) { tk::polygon(img, pts, c); }

// Rings every drawn pixel of a layer with a one-pixel outline; the lower right side gets black.
void outline(Image& img) {
    // Reads come from this copy so that outline pixels set in this pass are not seen as filled;
    // reading img instead would let the ring spread pixel after pixel along each row.
    Image copy = img;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            // Only empty (tk::KEY) pixels become outline, so the figure keeps its full size and
            // gains a one-pixel border.
            if (copy.get(x, y) != tk::KEY) continue;
            // up holds when the pixel below or to the right is filled, so this empty pixel sits
            // above or left of the figure; down is the mirror case, and where both hold the
            // lower-right colour wins.
            bool up = copy.get(x, y + 1) != tk::KEY || copy.get(x + 1, y) != tk::KEY;
            bool down = copy.get(x, y - 1) != tk::KEY || copy.get(x - 1, y) != tk::KEY;
            if (up || down) img.set(x, y, down ? col("K") : col("k"));
        }
}


// Stamps one disc per step. n is the larger of the two axis distances, so each step moves at most
// one pixel: from (0,0) to (6,3), n is 6 and i = 1 gives (1,0) because 3 * 1 / 6 truncates to 0.
void thickLine(Image& img, int x0, int y0, int x1, int y1, int r, uint32_t c) {
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; i++) {
        // When both ends are the same point, n is 0 and the guard keeps the single step at (x0,
        // y0) instead of dividing by zero.
        int x = x0 + (n ? (x1 - x0) * i / n : 0), y = y0 + (n ? (y1 - y0) * i / n : 0);
        tk::disc(img, x, y, r, c);
    }
}

// Each helper returns the dark, mid and light tones of one material for ball; the ghost pose swaps
// four of them for a single pale set.
Shades skinShades() { return {col("t"), col("s"), col("W")}; }
Shades hairShades() { return {col("n"), col("o"), col("Y")}; }
Shades shirtShades() { return {col("e"), col("W"), col("W")}; }
Shades pantsShades() { return {col("i"), col("B"), col("c")}; }
Shades shoeShades() { return {col("b"), col("n"), col("t")}; }
Shades featherShades() { return {col("e"), col("W"), col("W")}; }
Shades combShades() { return {col("p"), col("R"), col("r")}; }

// Selects the branches taken in the eye lambda and the mouth switch of gluttoFigure.
enum class Face { Hungry, Surprised, Grin, Sad, Munching };

// The flags combine. armsUp is tested before thumbUp for the arms, but the thumb block at the end
// of gluttoFigure still runs whenever thumbUp is set.
struct Pose {
    Face face = Face::Hungry;
    bool armsUp = false;    // surprised
    bool thumbUp = false;   // the cheerful yes
    bool ghost = false;     // the sad no: a pale spirit with a halo and no legs
    bool drool = false;
};

// Glutto facing right with his feet at (fx, fy); R is the radius of his big round head.
void gluttoFigure(Image& img, int fx, int fy, int R, const Pose& p) {
    // The head centre sits R + 0.9R above the feet. For fy 192 and R 34 that is 192 - 34 - 30 =
    // 128, so the head, with ry 30, spans rows 98 to 158 and meets the shirt ball centred at 158.
    const int headY = fy - R - R * 9 / 10;
    const int hx = fx;
    Shades skin = skinShades(), hair = hairShades(), shirt = shirtShades(), pants = pantsShades();
    // All four sets become the same pale tones, so legs, body and head merge into one spirit.
    if (p.ghost) {
        skin = {col("e"), col("w"), col("W")};
        hair = {col("e"), col("w"), col("W")};
        shirt = {col("e"), col("w"), col("W")};
        pants = {col("e"), col("w"), col("W")};
    }

    // legs and shoes, or a wisp for the ghost
    if (p.ghost) {
        // a wavy hem instead of legs
        ball(img, hx, fy - R * 6 / 10, R * 7 / 10, R * 4 / 10, pants, false);
        // Three small lobes make the hem; the middle one is raised by R / 8. For R 29 the outer
        // lobes sit 13 pixels to each side at fy - 7, and the middle one at fy - 10.
        for (int i = -1; i <= 1; i++) ball(img, hx + i * R * 45 / 100, fy - R / 4 - (i == 0 ? R / 8 : 0), R / 4, R / 4, pants, false);
    } else {
        // Trousered legs are drawn first, so the belly balls below cover their tops.
        ball(img, hx - R * 3 / 10, fy - R * 3 / 10, R / 5, R * 3 / 10, pants);
        ball(img, hx + R * 3 / 10, fy - R * 3 / 10, R / 5, R * 3 / 10, pants);
        // The right shoe is pushed R * 4 / 10 out while its leg is at R * 3 / 10, so the toes
        // point the way he faces.
        ball(img, hx - R * 3 / 10, fy - R / 8, R * 3 / 10, R / 7 + 1, shoeShades());
        ball(img, hx + R * 4 / 10, fy - R / 8, R * 3 / 10, R / 7 + 1, shoeShades());
    }
    // round belly: white shirt over blue trousers
    ball(img, hx, fy - R * 7 / 10, R * 7 / 10, R * 4 / 10, pants);
    // Drawn after the trousers ball, so only a lower band of blue stays visible under the shirt.
    ball(img, hx, fy - R, R * 7 / 10, R * 5 / 10, shirt);
    // Waistband line across the belly, in a paler colour for the ghost.
    tk::hline(img, hx - R * 6 / 10, hx + R * 6 / 10, fy - R * 6 / 10, col(p.ghost ? "e" : "i"));

    // arms
    auto arm = [&](int sx, int sy, int ex, int ey) {
        // The sleeve radius never drops below 2; for R 26 it is 26 / 8 = 3 and for R 34 it is 4.
        thickLine(img, sx, sy, ex, ey, std::max(2, R / 8), shirt.mid);
        // The hand ball sits at the end point, so it always lies over the end of the sleeve.
        ball(img, ex, ey, R / 6 + 1, R / 6 + 1, skin, false);
    };
    // Raised arms take precedence over the thumb pose.
    if (p.armsUp) {
        // The hands end above the head centre (headY - R / 2), which is what makes the pose read
        // as surprise or joy.
        arm(hx - R * 6 / 10, fy - R * 12 / 10, hx - R * 13 / 10, headY - R / 2);
        arm(hx + R * 6 / 10, fy - R * 12 / 10, hx + R * 12 / 10, headY - R / 3);
    } else if (p.thumbUp) {
        arm(hx - R * 6 / 10, fy - R * 11 / 10, hx - R * 9 / 10, fy - R * 6 / 10);  // the raised one comes last, over the face
    } else {
        // Both arms hang down symmetrically, ending at belly height beside the body.
        arm(hx - R * 6 / 10, fy - R * 11 / 10, hx - R * 8 / 10, fy - R * 6 / 10);
        arm(hx + R * 6 / 10, fy - R * 11 / 10, hx + R * 8 / 10, fy - R * 6 / 10);
    }

    // the head: a big skin ball with the mop of orange hair on top
    ball(img, hx, headY, R, R * 9 / 10, skin);
    // Seven hair lobes across the top of the head; |i| * R / 9 drops the outer ones, so the mop is
    // highest in the middle and shifted R / 10 towards the back.
    for (int i = -3; i <= 3; i++) {
        int x = hx + i * R / 4 - R / 10, y = headY - R * 6 / 10 + std::abs(i) * R / 9;
        ball(img, x, y, R / 3 + 1, R / 4 + 1, hair, false);
    }
    ball(img, hx - R / 6, headY - R * 9 / 10, R / 3, R / 5, hair, false);  // the tuft
    ball(img, hx - R * 9 / 10, headY - R / 6, R / 4, R / 3, hair, false);  // back of the mop
    for (int i = -2; i <= 1; i++) {  // combed highlights
        int x = hx + i * R / 4 - R / 8, y = headY - R * 7 / 10 + std::abs(i) * R / 9;
        tk::line(img, x - R / 8, y + 1, x + R / 12, y - R / 10, hair.light);
    }
    // A single highlight stroke over the tuft.
    tk::line(img, hx - R / 3, headY - R * 10 / 10, hx - R / 10, headY - R * 11 / 10 + 1, hair.light);
    // The ring comes from a filled ellipse with a smaller tk::KEY ellipse inside it; for R 29 the
    // radii are 4 and 2 rows, leaving a thin band. The erased middle counts as empty, so outline
    // later rings it inside and out.
    if (p.ghost) {
        tk::ellipse(img, hx - R / 6, headY - R * 13 / 10, R * 6 / 10, R / 7, col("Y"));
        tk::ellipse(img, hx - R / 6, headY - R * 13 / 10, R * 6 / 10 - 2, R / 7 - 2, tk::KEY);
    }

    // eyes, set towards the front of the face
    const int ey = headY - R / 8, e1 = hx + R / 8, e2 = hx + R * 6 / 10;
    // The eye radii grow with R, plus one so that small heads still get an eye at least two pixels
    // across.
    const int erx = R / 6 + 1, ery = R / 4 + 1;
    // back marks the eye farther from the viewer; it only mirrors the slope of the sad brow.
    auto eye = [&](int ex, bool back) {
        if (p.face == Face::Munching) {
            // closed in delight: a happy arch
            for (int i = -erx; i <= erx; i++) {
                // A parabola with its ends lower than its middle. For R 28 (erx 5, ery 8), i 0
                // gives dy -4 and i ±5 gives 25 * 8 / 26 - 4 = 3.
                int dy = (i * i * ery) / (erx * erx + 1) - ery / 2;
                // Two-pixel-tall strokes keep the arch unbroken where neighbouring dy values
                // differ by more than one.
                tk::fillRect(img, ex + i, ey + dy, 1, 2, col("k"));
            }
            // A closed eye draws no white, pupil or brow.
            return;
        }
        // A dark ring with white inside it, one pixel thinner on each axis.
        tk::ellipse(img, ex, ey, erx, ery, col("k"));
        tk::ellipse(img, ex, ey, erx - 1, ery - 1, col("W"));
        // The pupil leans erx / 3 towards the front; a sad face also drops it by ery / 3 so he
        // looks down.
        int px = ex + erx / 3, py = ey + (p.face == Face::Sad ? ery / 3 : 0);
        // Surprise centres the pupil and, below, makes it a small square, a fixed stare.
        if (p.face == Face::Surprised) px = ex;
        if (p.face == Face::Surprised) {
            tk::fillRect(img, px - 1, py - 1, 3, 3, col("K"));
        } else {
            // The pupil is half the eye's size, at least one pixel, with a single highlight pixel
            // up and left of it.
            tk::ellipse(img, px, py, std::max(1, erx / 2), std::max(1, ery / 2), col("K"));
            img.set(px - 1, py - ery / 3, col("W"));
        }
        if (p.face == Face::Sad) {  // drooping brows
            // The brows slope in opposite directions, so on both eyes the inner end is the raised
            // one.
            tk::line(img, ex - erx, ey - ery + (back ? 1 : -3), ex + erx, ey - ery + (back ? -3 : 1), col("k"));
        } else if (p.face == Face::Hungry) {
            // A nearly flat brow that rises by one pixel towards the front.
            tk::line(img, ex - erx, ey - ery - 2, ex + erx, ey - ery - 3, col("n"));
        }
    };
    // e1 is nearer the back of the head because he faces right.
    eye(e1, true);
    eye(e2, false);
    // cheeks
    if (!p.ghost) tk::ellipse(img, hx + R / 3, headY + R / 3, R / 7, R / 12 + 1, col("r"));

    // the mouth, the biggest thing about him
    const int mx = hx + R * 4 / 10, my = headY + R * 45 / 100;
    // The three open-mouth faces share one drawing and differ only in mouth height and extras.
    switch (p.face) {
    case Face::Hungry:
    case Face::Grin:
    case Face::Munching: {
        // Hungry opens wider: for R 34 the height is 10 rows against 8 for the others.
        int mrx = R / 2, mry = p.face == Face::Hungry ? R * 3 / 10 : R / 4;
        tk::ellipse(img, mx, my, mrx, mry, col("k"));
        tk::ellipse(img, mx, my, mrx - 1, mry - 1, col("p"));
        // Paints the upper half of the mouth ellipse back to skin, leaving a D shape; this depends
        // on the ellipses above being drawn first.
        tk::fillRect(img, mx - mrx - 1, my - mry - 1, 2 * mrx + 3, mry + 1, skin.mid);  // flat top lip
        // Dark lip line along the flat top.
        tk::hline(img, mx - mrx, mx + mrx, my, col("k"));
        tk::fillRect(img, mx - mrx + 2, my + 1, 2 * mrx - 3, std::max(1, mry / 3), col("W"));  // teeth
        tk::ellipse(img, mx + mrx / 5, my + mry * 2 / 3, mrx / 2, std::max(1, mry / 3), col("R"));  // tongue
        // A brown ball in the mouth for the food he is chewing.
        if (p.face == Face::Munching) ball(img, mx - mrx / 3, my + mry / 2, mrx / 3, mry / 3, {col("b"), col("n"), col("t")});
        // Drool hangs from the right corner of the mouth, ending in a drop with one light pixel.
        if (p.drool) {
            tk::fillRect(img, mx + mrx - 3, my + 2, 2, mry + R / 5, col("c"));
            tk::disc(img, mx + mrx - 2, my + mry + R / 5 + 1, 2, col("c"));
            img.set(mx + mrx - 3, my + mry + R / 5, col("W"));
        }
        break;
    }
    case Face::Surprised:
        // A small O shape, drawn a pixel lower than the other mouths.
        tk::ellipse(img, mx, my + 1, R / 5, R / 4, col("k"));
        tk::ellipse(img, mx, my + 1, R / 5 - 1, R / 4 - 1, col("p"));
        tk::ellipse(img, mx, my + R / 8, R / 9, R / 12, col("R"));
        break;
    case Face::Sad:
        // An inverted parabola gives a frown. For R 29, i 0 gives dy -2 and i ±7 gives 196 / 30 -
        // 2 = 4, so the ends droop.
        for (int i = -R / 4; i <= R / 4; i++) {
            int dy = (i * i * 4) / (R + 1) - 2;
            tk::fillRect(img, mx + i, my + dy + 2, 1, 2, col("k"));
        }
        // a tear
        tk::disc(img, e1 - 1, ey + ery + R / 8, std::max(1, R / 12), col("c"));
        img.set(e1 - 2, ey + ery + R / 8 - 1, col("W"));
        break;
    }

    // the thumb goes up in front of everything
    if (p.thumbUp) {
        // The fist is out to the right of the body at chest height.
        const int tx = hx + R * 13 / 10, ty = fy - R * 85 / 100;
        // This stroke is one pixel wider than the sleeve. Because the arm crosses the face on the
        // same layer, outline would not separate them, so this dark edge stands in for it.
        thickLine(img, hx + R * 5 / 10, fy - R * 11 / 10, tx, ty, std::max(2, R / 8) + 1, col("k"));
        // The lambda also draws a hand ball at the end; the fist below covers it.
        arm(hx + R * 5 / 10, fy - R * 11 / 10, tx, ty);
        // The dark ellipse is one pixel larger than the fist ball, so it shows as a rim.
        tk::ellipse(img, tx, ty, R / 4 + 1, R / 5 + 2, col("k"));
        ball(img, tx, ty, R / 4, R / 5 + 1, skin, false);  // the fist
        // Three finger creases across the left half of the fist.
        for (int i = 0; i < 3; i++) tk::hline(img, tx - R / 5, tx - R / 12, ty - R / 10 + i * R / 10, col("t"));
        // The thumb points upward from the fist, rimmed the same way.
        tk::ellipse(img, tx + R / 12, ty - R / 3, R / 10 + 1, R / 5, col("k"));
        tk::ellipse(img, tx + R / 12, ty - R / 3, R / 10, R / 5 - 1, skin.mid);
        // A highlight pixel near the thumb tip.
        img.set(tx + R / 12 - 1, ty - R / 3 - R / 8, col("W"));
    }
}

// Duvodo facing left with his feet at (fx, fy); S is the radius of his body.
struct Chick {
    // These flags are independent; worried and happy only touch the eye and the sweat bead, and
    // running changes the legs and the body position.
    bool worried = false;
    bool running = false;  // stretched out, legs back
    bool happy = false;
};

void duvodoFigure(Image& img, int fx, int fy, int S, const Chick& c) {
    // The body centre sits 1.3S above the feet (for S 23 and fy 190 that is row 160); running
    // shifts it S / 4 forward over the slanted legs.
    const int by = fy - S * 13 / 10, bx = fx + (c.running ? S / 4 : 0);
    const Shades feather = featherShades(), comb = combShades();
    const uint32_t leg = col("o"), beak = col("Y");
    // legs
    if (c.running) {
        // Running legs slant back towards the tail side, and the second one is lifted S * 2 / 3
        // off the ground.
        thickLine(img, bx - S / 5, by + S / 2, bx + S / 2, fy - S / 5, std::max(1, S / 12), leg);
        thickLine(img, bx + S / 5, by + S / 2, bx + S, fy - S * 2 / 3, std::max(1, S / 12), leg);
    } else {
        // Standing legs drop straight to fy with short toe lines below; the leg width never goes
        // under 1.
        thickLine(img, bx - S / 4, by + S / 2, bx - S / 4, fy, std::max(1, S / 12), leg);
        thickLine(img, bx + S / 4, by + S / 2, bx + S / 4, fy, std::max(1, S / 12), leg);
        // The toes reach further towards the head side, the way he faces.
        thickLine(img, bx - S / 4 - S / 4, fy, bx - S / 4 + S / 8, fy, 1, leg);
        thickLine(img, bx + S / 4 - S / 4, fy, bx + S / 4 + S / 8, fy, 1, leg);
    }
    // tail feathers at the back (right), body, then the wing
    for (int i = 0; i < 3; i++)
        ball(img, bx + S * 8 / 10 + i * S / 8, by - S / 3 - i * S / 5 + S / 8, S / 4, S / 7 + 1, feather);
    // The body is drawn over the leg tops and the tail feathers.
    ball(img, bx, by, S, S * 8 / 10, feather);
    // A lighter belly patch, set low and towards the tail.
    ball(img, bx + S / 5, by + S / 8, S / 2, S / 3, {col("e"), col("w"), col("W")});
    tk::line(img, bx - S / 8, by + S / 8, bx + S / 2, by + S / 3, col("e"));
    // head, forward and up
    const int hx = bx - S / 2, hy = by - S * 8 / 10;
    // The head radius is 0.6S; for S 7 that is 4, so many details here come out one pixel in size.
    const int hr = S * 6 / 10;
    ball(img, hx, hy, hr, hr, feather);
    // Three comb lobes on top of the head; the middle one is raised by hr / 5.
    for (int i = -1; i <= 1; i++) ball(img, hx + i * hr / 2 + hr / 6, hy - hr - (i == 0 ? hr / 5 : 0) + 1, hr / 3, hr / 3, comb);
    // beak and wattle
    poly(img, {{hx - hr + 1, hy - hr / 5}, {hx - hr - hr * 7 / 10, hy + hr / 10}, {hx - hr + 1, hy + hr / 3}}, beak);
    // A dark line splits the beak into upper and lower halves.
    tk::hline(img, hx - hr - hr * 6 / 10, hx - hr, hy + hr / 10, col("o"));
    // The wattle hangs under the beak.
    ball(img, hx - hr * 7 / 10, hy + hr * 6 / 10, hr / 4, hr / 3, comb, false);
    // eye
    const int ex = hx - hr / 4, ey = hy - hr / 5;
    // A closed happy eye: a shallow arch. For hr 9, i runs from -2 to 2 and the ends sit one row
    // below the middle.
    if (c.happy) {
        for (int i = -hr / 4; i <= hr / 4; i++) img.set(ex + i, ey - (hr / 4) + (i * i) / (hr / 4 + 1) + hr / 8, col("k"));
    } else {
        tk::ellipse(img, ex, ey, hr / 4 + 1, hr / 3 + 1, col("k"));
        tk::ellipse(img, ex, ey, hr / 4, hr / 3, col("W"));
        // The pupil leans one pixel towards the beak side; worried drops it one pixel.
        tk::ellipse(img, ex - 1, ey + (c.worried ? 1 : 0), std::max(1, hr / 8), std::max(1, hr / 6), col("K"));
        // The worried brow slopes down towards the beak.
        if (c.worried) tk::line(img, ex - hr / 3, ey - hr / 2 + 2, ex + hr / 3, ey - hr / 2 - 2, col("k"));
    }
    if (c.worried) {  // a bead of sweat
        // The bead sits just ahead of the head, level with the comb base, with a radius of at
        // least 2.
        const int sx = hx - hr - 2, sy = hy - hr * 7 / 10, sr = std::max(2, hr / 4);
        tk::disc(img, sx, sy, sr, col("c"));
        // The triangle drawn over the disc pulls the drop up into a point.
        tk::polygon(img, {{sx - sr, sy}, {sx, sy - sr * 3}, {sx + sr + 1, sy}}, col("c"));
        tk::line(img, sx - sr / 2, sy - 1, sx - 1, sy - sr * 2, col("W"));
    }
    // the wing
    ball(img, bx + S / 6, by - S / 10, S / 2, S * 4 / 10, feather);
    // Two feather lines across the wing.
    tk::line(img, bx - S / 4, by - S / 6, bx + S / 3, by + S / 4, col("e"));
    tk::line(img, bx - S / 8, by - S / 3, bx + S / 2, by + S / 8, col("e"));
}

// Lays a finished figure layer over the scene, mirrored when it should face the other way.
void stamp(Image& scene, Image layer, bool mirror) {
    // outline runs before mirror, so on a mirrored figure the dark lower-right edge ends up on the
    // lower left.
    outline(layer);
    if (mirror) layer = tk::mirrorX(layer);
    // Layers are built at the scene's size, so they go on at the origin.
    tk::blit(scene, layer, 0, 0);
}

// ---- scenery ----

void woodFloor(Image& img, int y0) {
    // Plank rows get 2 rows taller going down, for depth: from y0 158 the rows start at 158, 164,
    // 172, 182 and 194.
    const uint32_t n = col("n"), b = col("b"), t = col("t"), k = col("k");
    tk::fillRect(img, 0, y0, img.w, img.h - y0, n);
    for (int y = y0, row = 0; y < img.h; row++) {
        int h = 6 + row * 2;
        tk::hline(img, 0, img.w - 1, y, b);
        // The joints shift 37 pixels per row (mod 53) and spread out further in lower rows, so no
        // two rows line up.
        for (int x = (row * 37) % 53; x < img.w; x += 53 + row * 3) tk::fillRect(img, x, y, 1, h, b);
        for (int x = 0; x < img.w; x++)
            if (tk::hash3(x / 7, row, 3) % 9 == 0) img.set(x, y + h / 2, t);
        y += h;
    }
    // The dark edge goes on last, over the first plank line at y0.
    tk::hline(img, 0, img.w - 1, y0, k);
}

void wallpaper(Image& img, int y1) {
    const uint32_t u = col("u"), i = col("i");
    tk::fillRect(img, 0, 0, img.w, y1, u);
    // Stripes every 16 pixels.
    for (int x = 0; x < img.w; x += 16) {
        tk::fillRect(img, x, 0, 2, y1, i);
        // The diamonds start at row 8 or 20 in alternate columns and repeat every 24 rows, giving
        // a staggered pattern.
        for (int y = 8 + (x / 16 % 2) * 12; y < y1; y += 24) {  // little diamonds between the stripes
            tk::polygon(img, {{x + 9, y - 3}, {x + 12, y}, {x + 9, y + 3}, {x + 6, y}}, i);
        }
    }
}

void wainscot(Image& img, int y0, int y1) {
    const uint32_t n = col("n"), b = col("b"), t = col("t"), k = col("k");
    // The rail is the top 4 rows; panels 32 wide start every 40 pixels.
    tk::fillRect(img, 0, y0, img.w, y1 - y0, b);
    tk::fillRect(img, 0, y0, img.w, 4, n);
    tk::hline(img, 0, img.w - 1, y0, t);
    tk::hline(img, 0, img.w - 1, y0 + 4, k);
    for (int x = 4; x < img.w; x += 40) {
        // Panel height is the band height minus 14; for 132 to 158 the panel covers rows 141 to
        // 152.
        tk::fillRect(img, x, y0 + 9, 32, y1 - y0 - 14, n);
        tk::hline(img, x, x + 31, y0 + 9, k);
        tk::fillRect(img, x, y0 + 9, 1, y1 - y0 - 14, k);
        tk::hline(img, x + 1, x + 31, y1 - 6, t);
    }
}

void windowFrame(Image& img, int x, int y, int w, int h, bool night) {
    const uint32_t k = col("k");
    // The light frame extends 3 pixels around the glass, with a darker sill strip below.
    tk::fillRect(img, x - 3, y - 3, w + 6, h + 6, col("W"));
    tk::fillRect(img, x - 3, y + h + 3, w + 6, 3, col("e"));
    // the view through the glass, drawn apart so it stays inside the frame
    Image view(w, h);
    tk::vgradient(view, 0, 0, w, h, night ? std::vector<uint32_t>{col("k"), col("i")} : std::vector<uint32_t>{col("c"), col("w")});
    if (night) {
        // A second, offset disc over the first leaves a crescent moon.
        tk::disc(view, w * 3 / 4, h / 4, 5, col("w"));
        tk::disc(view, w * 3 / 4 + 2, h / 4 - 1, 4, col("i"));
        // Six stars, kept to the upper half of the view.
        for (int i = 0; i < 6; i++) view.set(int(tk::hash3(i, 1, 7) % w), int(tk::hash3(i, 2, 7) % (h / 2)), col("W"));
    } else {
        tk::ellipse(view, w / 2, h / 4, w / 6, 3, col("W"));
        tk::ellipse(view, w / 2 + 5, h / 4 - 2, w / 8, 3, col("W"));
    }
    // The hills are centred at or below the bottom of the view, so only their tops show.
    tk::ellipse(view, w / 3, h + 4, w / 2, h / 3, night ? col("d") : col("g"));
    tk::ellipse(view, w, h + 6, w / 2, h / 3, night ? col("q") : col("G"));
    tk::blit(img, view, x, y, true);
    // The cross bars divide the glass into four panes.
    tk::fillRect(img, x + w / 2 - 1, y, 3, h, col("W"));
    tk::fillRect(img, x, y + h / 2 - 1, w, 3, col("W"));
    if (!night) tk::line(img, x + 4, y + h / 2 - 5, x + 10, y + 4, col("W"));  // glint
    // A one-pixel dark border just outside the light frame.
    tk::hline(img, x - 4, x + w + 3, y - 4, k);
    tk::hline(img, x - 4, x + w + 3, y + h + 6, k);
    tk::fillRect(img, x - 4, y - 4, 1, h + 11, k);
    tk::fillRect(img, x + w + 3, y - 4, 1, h + 11, k);
}

// A framed portrait of the two friends with a heart, so the room says they belong together.
void portrait(Image& img, int x, int y) {
    // A dark edge, the frame, an inner picture area and a top highlight line, then two tiny
    // figures as pairs of discs.
    tk::fillRect(img, x - 1, y - 1, 30, 26, col("k"));
    tk::fillRect(img, x, y, 28, 24, col("h"));
    tk::fillRect(img, x + 3, y + 3, 22, 18, col("w"));
    tk::hline(img, x, x + 27, y, col("Y"));
    tk::disc(img, x + 10, y + 13, 5, col("s"));
    tk::disc(img, x + 10, y + 9, 4, col("o"));
    tk::disc(img, x + 19, y + 14, 4, col("W"));
    tk::disc(img, x + 19, y + 10, 2, col("R"));
    // the heart
    tk::disc(img, x + 13, y + 5, 1, col("R"));
    tk::disc(img, x + 16, y + 5, 1, col("R"));
    tk::polygon(img, {{x + 11, y + 5}, {x + 18, y + 5}, {x + 14, y + 9}}, col("R"));
}

// The rim's height is a third of its width; for rx 18 that is 6 rows, with a smaller inner well.
void plate(Image& img, int cx, int cy, int rx) {
    tk::ellipse(img, cx, cy, rx + 1, rx / 3 + 1, col("k"));
    tk::ellipse(img, cx, cy, rx, rx / 3, col("W"));
    tk::ellipse(img, cx, cy, rx * 2 / 3, rx / 5, col("e"));
    tk::ellipse(img, cx, cy - 1, rx * 2 / 3 - 1, rx / 5 - 1, col("w"));
}

void table(Image& img, int x, int y, int w, int legH, bool cloth) {
    const uint32_t k = col("k");
    // legs
    for (int lx : {x + 6, x + w - 12}) {
        tk::fillRect(img, lx - 1, y, 8, legH + 1, k);
        tk::fillRect(img, lx, y, 6, legH, col("n"));
        tk::fillRect(img, lx + 4, y, 2, legH, col("b"));
    }
    if (cloth) {
        // the top seen from above, then the striped drape with its scalloped hem
        tk::fillRect(img, x - 1, y - 15, w + 2, 34, k);
        tk::fillRect(img, x, y - 14, w, 14, col("W"));
        for (int j = y - 12; j < y; j += 4) tk::hline(img, x, x + w - 1, j, col("w"));
        tk::hline(img, x, x + w - 1, y - 1, col("e"));
        tk::hline(img, x, x + w - 1, y, k);
        tk::fillRect(img, x, y + 1, w, 16, col("W"));
        // Stripes 6 pixels wide every 12 across the drape.
        for (int i = x; i < x + w; i += 12) tk::fillRect(img, i, y + 1, 6, 16, col("r"));
        // Scallops every 6 pixels alternate colour by index; the dark disc one row lower shows as
        // the hem's edge.
        for (int i = x; i < x + w; i += 6) {
            tk::disc(img, i + 3, y + 17, 3, k);
            tk::disc(img, i + 3, y + 16, 3, (i - x) / 6 % 2 ? col("W") : col("r"));
        }
        tk::fillRect(img, x, y + 2, w, 2, col("e"));
    } else {
        // A plain wooden top 8 rows tall, with a dark border and a lighter front edge.
        tk::fillRect(img, x - 1, y - 7, w + 2, 10, k);
        tk::fillRect(img, x, y - 6, w, 8, col("n"));
        tk::hline(img, x, x + w - 1, y - 6, col("t"));
        tk::fillRect(img, x, y, w, 2, col("b"));
    }
}

// A thought bubble holding a steaming drumstick: what is on Glutto's mind.
void thought(Image& img, int cx, int cy, int fromX, int fromY) {
    const uint32_t k = col("k"), W = col("W");
    tk::disc(img, fromX, fromY, 4, k);
    tk::disc(img, fromX, fromY, 3, W);
    // The middle bubble sits a third of the way from the tail to the centre, moved 3 pixels right;
    // in storya, from (124, 74) to (156, 32) it lands at (137, 60).
    tk::disc(img, (fromX * 2 + cx) / 3 + 3, (fromY * 2 + cy) / 3, 6, k);
    tk::disc(img, (fromX * 2 + cx) / 3 + 3, (fromY * 2 + cy) / 3, 5, W);
    const int bumps[8][2] = {{-26, -4}, {-14, -14}, {2, -17}, {18, -12}, {27, 0}, {16, 12}, {-2, 14}, {-18, 10}};
    // Every dark disc goes down before any white one, so the white fills hide the inner dark arcs
    // and only the outer edge of the cloud stays dark.
    for (auto [dx, dy] : bumps) tk::disc(img, cx + dx, cy + dy, 12, k);
    for (auto [dx, dy] : bumps) tk::disc(img, cx + dx, cy + dy, 11, W);
    // Fills the middle where the bumps leave gaps.
    tk::ellipse(img, cx, cy, 28, 14, W);
    // the drumstick: a bone with a browned leg
    tk::fillRect(img, cx + 5, cy - 2, 14, 5, k);
    tk::fillRect(img, cx + 6, cy - 1, 12, 3, col("s"));
    // Two knobs above and below the bone's end.
    for (int dy : {-3, 3}) {
        tk::disc(img, cx + 19, cy + dy, 3, k);
        tk::disc(img, cx + 19, cy + dy, 2, col("s"));
    }
    // The meat is drawn after the bone so it covers the bone's inner end.
    tk::ellipse(img, cx - 6, cy, 14, 10, k);
    ball(img, cx - 6, cy, 13, 9, {col("b"), col("n"), col("t")});
    tk::ellipse(img, cx - 10, cy - 4, 4, 2, col("s"));
    // steam
    for (int i = 0; i < 3; i++) {
        int sx = cx - 14 + i * 8;
        // Each wisp shifts one pixel sideways every two rows, giving an 8-row wavy line.
        for (int j = 0; j < 8; j++) img.set(sx + ((j / 2) % 2), cy - 12 - j, col("w"));
    }
}

void sky(Image& img, int y1) {
    tk::vgradient(img, 0, 0, img.w, y1, {col("B"), col("c"), col("c"), col("w")});
}

void cloud(Image& img, int x, int y, int s) {
    // A grey base under three white discs gives a shaded underside.
    tk::ellipse(img, x, y + s / 3, s * 2, s / 2 + 1, col("e"));
    tk::disc(img, x - s, y, s * 2 / 3, col("W"));
    tk::disc(img, x, y - s / 3, s, col("W"));
    tk::disc(img, x + s, y + s / 8, s * 2 / 3, col("W"));
    tk::ellipse(img, x, y + s / 2, s * 2 - 2, s / 3, col("w"));
}

void dustPuff(Image& img, int x, int y, int r) {
    // a soft little cloud of three lobes, no hard rim
    tk::disc(img, x - r / 2, y, r, col("e"));
    tk::disc(img, x + r / 2, y, r, col("e"));
    tk::disc(img, x, y - r / 2, r, col("e"));
    tk::disc(img, x - r / 2, y - 1, r - 1, col("w"));
    tk::disc(img, x, y - r / 2 - 1, r - 1, col("w"));
    tk::disc(img, x - r / 2, y - r / 2 - 1, std::max(1, r / 3), col("W"));
}

void feather(Image& img, int x, int y, int len, int dir) {
    // dir is +1 or -1 and sets which way the feather points; it rises one pixel for every two
    // across.
    tk::line(img, x, y, x + len * dir, y - len / 2, col("e"));
    for (int i = 1; i < len; i++) {
        int px = x + i * dir, py = y - i / 2;
        // The vane is widest in the middle; for len 12, i 6 gives a half-width of 4.
        int w = std::min(i, len - i) / 2 + 1;
        tk::fillRect(img, px, py - w, 1, 2 * w, col("W"));
        img.set(px, py + w, col("k"));
        img.set(px, py - w - 1, col("k"));
    }
    // The shaft is drawn again so the vane does not hide it.
    tk::line(img, x, y, x + len * dir, y - len / 2, col("e"));
}

// ---- food for the feast ----

void cake(Image& img, int cx, int base) {
    const uint32_t k = col("k");
    // A dark backing one pixel larger than the cake leaves a border around it.
    tk::fillRect(img, cx - 19, base - 27, 38, 28, k);
    tk::fillRect(img, cx - 18, base - 26, 36, 26, col("n"));
    tk::fillRect(img, cx - 18, base - 16, 36, 4, col("s"));  // cream layer
    tk::fillRect(img, cx - 18, base - 26, 36, 6, col("W"));  // icing
    for (int x = cx - 18; x < cx + 18; x += 6) tk::disc(img, x + 3, base - 20, 2, col("W"));
    // A darker strip on the right side for shading.
    tk::fillRect(img, cx + 12, base - 26, 6, 26, col("b"));
    // Five cherries across the top, each with its own dark edge.
    for (int i = -2; i <= 2; i++) {
        tk::disc(img, cx + i * 7, base - 28, 3, k);
        tk::disc(img, cx + i * 7, base - 28, 2, col("R"));
        img.set(cx + i * 7 - 1, base - 29, col("r"));
    }
    // the candle
    tk::fillRect(img, cx - 2, base - 42, 5, 13, k);
    tk::fillRect(img, cx - 1, base - 41, 3, 12, col("c"));
    tk::ellipse(img, cx, base - 46, 2, 4, col("o"));
    tk::ellipse(img, cx, base - 45, 1, 2, col("Y"));
}

void pie(Image& img, int cx, int base) {
    // A dark base ellipse and rectangle, then the crust and filling over them.
    tk::ellipse(img, cx, base - 5, 18, 7, col("k"));
    tk::fillRect(img, cx - 17, base - 6, 35, 7, col("k"));
    tk::fillRect(img, cx - 16, base - 6, 33, 6, col("h"));
    tk::ellipse(img, cx, base - 6, 17, 6, col("t"));
    // Five slanted lattice strokes, 6 pixels apart.
    for (int i = -12; i <= 12; i += 6) tk::line(img, cx + i - 3, base - 10, cx + i + 3, base - 2, col("h"));
    tk::ellipse(img, cx - 6, base - 8, 5, 1, col("s"));
}

void bread(Image& img, int cx, int base) {
    tk::ellipse(img, cx, base - 8, 17, 9, col("k"));
    ball(img, cx, base - 8, 16, 8, {col("b"), col("n"), col("o")});
    // Four score marks, each a dark and a light stroke side by side.
    for (int i = -9; i <= 9; i += 6) {  // the scored top of the loaf
        tk::line(img, cx + i - 2, base - 14, cx + i + 2, base - 10, col("t"));
        tk::line(img, cx + i - 1, base - 14, cx + i + 3, base - 10, col("s"));
    }
}

void apple(Image& img, int cx, int cy, bool green) {
    tk::disc(img, cx, cy, 6, col("k"));
    // Both colourings go through ball for the same lighting.
    ball(img, cx, cy, 5, 5, green ? Shades{col("G"), col("g"), col("l")} : Shades{col("p"), col("R"), col("r")});
    tk::line(img, cx, cy - 5, cx + 1, cy - 8, col("b"));
    tk::ellipse(img, cx + 3, cy - 7, 2, 1, col("g"));
}

void grapes(Image& img, int cx, int cy) {
    // Nine grape positions, rows wider at the top and narrowing to a single grape at the bottom.
    const int pts[9][2] = {{-6, 0}, {0, 0}, {6, 0}, {-3, 5}, {3, 5}, {0, 10}, {-3, -5}, {3, -5}, {9, -5}};
    // All dark discs come first so the fills leave only the bunch's outer edge dark.
    for (auto [dx, dy] : pts) tk::disc(img, cx + dx, cy + dy, 4, col("k"));
    for (auto [dx, dy] : pts) {
        tk::disc(img, cx + dx, cy + dy, 3, col("v"));
        img.set(cx + dx - 1, cy + dy - 1, col("P"));
    }
    tk::line(img, cx + 1, cy - 9, cx + 4, cy - 13, col("b"));
    tk::ellipse(img, cx + 6, cy - 12, 4, 2, col("g"));
}

void cheese(Image& img, int x, int base) {
    // The dark wedge is one pixel larger than the face drawn next.
    tk::polygon(img, {{x - 1, base + 1}, {x + 27, base + 1}, {x + 27, base - 15}, {x - 1, base - 7}}, col("k"));
    tk::polygon(img, {{x, base}, {x + 26, base}, {x + 26, base - 13}, {x, base - 6}}, col("Y"));
    // A thin light strip along the sloping top edge.
    tk::polygon(img, {{x, base - 6}, {x + 26, base - 13}, {x + 26, base - 12}, {x, base - 5}}, col("W"));
    tk::fillRect(img, x + 20, base - 12, 6, 12, col("o"));
    // Three holes in the face of the wedge.
    for (auto [dx, dy] : {std::pair{6, -3}, {13, -5}, {17, -2}}) tk::disc(img, x + dx, base + dy, 1, col("h"));
}

void sausages(Image& img, int cx, int cy) {
    plate(img, cx, cy + 4, 20);
    // three plump grilled sausages, back to front
    for (int i = 0; i < 3; i++) {
        // Each sausage is 5 right and 3 lower than the one before, so the later ones overlap the
        // earlier ones.
        const int x = cx - 5 + i * 5, y = cy - 3 + i * 3;
        tk::ellipse(img, x, y, 12, 4, col("k"));
        ball(img, x, y, 11, 3, {col("b"), col("n"), col("o")}, false);
        tk::hline(img, x - 8, x + 6, y - 2, col("o"));
        tk::hline(img, x - 6, x + 3, y - 2, col("t"));
        for (int g = -6; g <= 6; g += 4) tk::line(img, x + g, y + 1, x + g + 2, y - 1, col("b"));  // grill marks
    }
}

void jug(Image& img, int cx, int base) {
    const uint32_t k = col("k");
    tk::fillRect(img, cx - 8, base - 30, 17, 31, k);
    tk::fillRect(img, cx - 7, base - 29, 15, 29, col("w"));
    // Juice fills the lower 20 rows of the jug, with a lighter surface line.
    tk::fillRect(img, cx - 7, base - 20, 15, 20, col("o"));  // orange juice behind the glass
    tk::fillRect(img, cx - 7, base - 20, 15, 2, col("Y"));
    // A shaded strip on the right and a highlight on the left.
    tk::fillRect(img, cx + 4, base - 29, 3, 29, col("e"));
    tk::fillRect(img, cx - 5, base - 27, 2, 20, col("W"));
    // the handle
    tk::fillRect(img, cx + 9, base - 25, 5, 3, k);
    tk::fillRect(img, cx + 11, base - 25, 3, 18, k);
    tk::fillRect(img, cx + 9, base - 10, 5, 3, k);
    tk::fillRect(img, cx + 9, base - 24, 4, 1, col("w"));
    tk::fillRect(img, cx + 12, base - 24, 1, 16, col("w"));
    tk::fillRect(img, cx + 9, base - 9, 4, 1, col("w"));
}

void cornBowl(Image& img, int cx, int base) {
    tk::ellipse(img, cx, base - 6, 13, 7, col("k"));
    tk::fillRect(img, cx - 13, base - 8, 27, 3, col("k"));
    tk::ellipse(img, cx, base - 6, 12, 6, col("B"));
    tk::ellipse(img, cx, base - 8, 12, 3, col("Y"));
    // (i / 3) % 2 truncates toward zero in C++, so for i from -9 to 9 the row offsets run -1, 0,
    // -1, 0, 1, 0, 1, giving a bumpy line of kernels.
    for (int i = -9; i <= 9; i += 3) img.set(cx + i, base - 9 + (i / 3) % 2, col("o"));
    tk::hline(img, cx - 10, cx + 10, base - 3, col("c"));
}

void sparkle(Image& img, int x, int y, int r, uint32_t c) {
    // A small cross of colour with a single light centre pixel.
    tk::hline(img, x - r, x + r, y, c);
    tk::line(img, x, y - r, x, y + r, c);
    img.set(x, y, col("W"));
}

void heart(Image& img, int x, int y, int r) {
    // The dark pass is one pixel larger than the red shape, so it shows as a border.
    tk::disc(img, x - r / 2, y, r / 2 + 1, col("k"));
    tk::disc(img, x + r / 2 + 1, y, r / 2 + 1, col("k"));
    tk::polygon(img, {{x - r - 1, y}, {x + r + 2, y}, {x + 1, y + r + 2}}, col("k"));
    tk::disc(img, x - r / 2, y, r / 2, col("R"));
    tk::disc(img, x + r / 2 + 1, y, r / 2, col("R"));
    tk::polygon(img, {{x - r, y}, {x + r + 1, y}, {x + 1, y + r}}, col("R"));
    // A highlight on the left lobe.
    img.set(x - r / 2, y - r / 4, col("r"));
}

}  // namespace

// Glutto at home with his beloved Duvodo, and nothing on the plate.
PICTURE(storya, "storya", 320, 200) {
    // Everything is drawn back to front: wall, panelling, floor, window, portrait, then the table.
    wallpaper(img, 132);
    wainscot(img, 132, 158);
    woodFloor(img, 158);
    windowFrame(img, 28, 26, 64, 52, false);
    portrait(img, 222, 22);

    table(img, 200, 140, 110, 38, false);
    plate(img, 256, 132, 18);
    tk::line(img, 230, 134, 234, 124, col("e"));  // fork and knife by the empty plate
    tk::line(img, 231, 134, 235, 124, col("m"));
    tk::fillRect(img, 281, 125, 2, 10, col("e"));

    // The figure gets its own layer so that outline rings only him, not the room.
    Image hero(img.w, img.h);
    Pose p;
    p.face = Face::Hungry;
    p.drool = true;
    // Feet at (94, 192) with a head radius of 34; his head centre lands at row 128.
    gluttoFigure(hero, 94, 192, 34, p);
    stamp(img, hero, false);

    Image chick(img.w, img.h);
    Chick c;
    c.worried = true;
    // Duvodo is stamped after Glutto and lies over him where they overlap.
    duvodoFigure(chick, 210, 190, 23, c);
    stamp(img, chick, false);

    // The bubble is drawn after both figures so nothing covers it.
    thought(img, 156, 32, 124, 74);
    // tummy rumbles
    for (int i = 0; i < 3; i++) {
        // The middle mark is shifted 4 pixels left so the three do not stack in a column.
        int x = 54 - (i == 1 ? 4 : 0), y = 150 + i * 7;
        tk::line(img, x, y, x - 5, y - 2, col("k"));
        tk::line(img, x - 5, y - 2, x - 8, y + 1, col("k"));
    }
}

// Duvodo runs for it: away down the lane into the hills, Glutto left in the doorway.
PICTURE(storyb, "storyb", 320, 200) {
    sky(img, 120);
    cloud(img, 150, 28, 10);
    cloud(img, 280, 18, 8);
    cloud(img, 226, 56, 6);
    // far hills with a few trees, then the meadow
    tk::ellipse(img, 150, 128, 110, 30, col("G"));
    tk::ellipse(img, 290, 128, 90, 40, col("d"));
    tk::ellipse(img, 290, 128, 89, 39, col("G"));
    for (int i = 0; i < 7; i++) {
        // Trees 4 to 6 are raised 8 rows to sit on the taller hill on the right.
        int x = 120 + i * 29 + int(tk::hash3(i, 0, 9) % 9), y = 106 + int(tk::hash3(i, 1, 9) % 8) - (i > 3 ? 8 : 0);
        tk::fillRect(img, x, y, 1, 5, col("b"));
        tk::disc(img, x, y - 2, 3, col("d"));
        img.set(x - 1, y - 3, col("g"));
    }
    // The meadow starts at row 116 and covers the bottoms of the hill ellipses.
    tk::vgradient(img, 0, 116, img.w, 84, {col("G"), col("g"), col("g"), col("l")});
    // the lane winding off to the horizon
    tk::polygon(img, {{112, 200}, {236, 200}, {262, 118}, {252, 118}}, col("t"));
    tk::polygon(img, {{136, 200}, {212, 200}, {259, 118}, {255, 118}}, col("s"));
    for (int y = 122; y < 200; y += 6) {
        // Worked at y 122, the two divisions give -1 and -2, so x is 207 plus the hash; at y 196
        // they give -38 and -57, so x is 115 plus the hash.
        int x = 180 + (y - 118) * -40 / 82 + int(tk::hash3(1, y, 4) % 24) + 60 * (118 - y) / 82 + 30;
        tk::hline(img, x, x + 1 + (y - 118) / 24, y, col("h"));
    }
    // grass tufts and flowers, bigger towards the front
    for (int i = 0; i < 46; i++) {
        int x = int(tk::hash3(i, 0, 5) % 320), y = 126 + int(tk::hash3(i, 1, 5) % 72);
        // These are straight lines through the outer lane's corners: at y 200, lane0 is 112 and
        // lane1 is 236, the polygon's bottom corners.
        int lane0 = 252 - (y - 118) * 140 / 82, lane1 = 262 - (y - 118) * 26 / 82;
        if (x > lane0 - 4 && x < lane1 + 4) continue;
        // Tufts grow towards the front; at y 198 the height is 2 + 78 / 16 = 6.
        int h = 2 + (y - 120) / 16;
        tk::line(img, x, y, x - 1, y - h, col("d"));
        tk::line(img, x + 2, y, x + 3, y - h, col("d"));
        // Every fourth tuft gets a flower, and every eighth a different colour; taller tufts get
        // bigger flowers.
        if (i % 4 == 0) tk::disc(img, x + 1, y - h - 1, h > 4 ? 2 : 1, i % 8 ? col("Y") : col("W"));
    }

    // Glutto's house on the left with its door flung open
    tk::fillRect(img, -1, 40, 92, 146, col("k"));
    tk::fillRect(img, 0, 41, 90, 144, col("s"));
    for (int y = 48; y < 184; y += 8) tk::hline(img, 0, 89, y, col("t"));
    tk::fillRect(img, 84, 41, 6, 144, col("t"));
    tk::polygon(img, {{-10, 48}, {100, 48}, {60, 8}, {-10, 8}}, col("k"));
    tk::polygon(img, {{-10, 46}, {97, 46}, {58, 10}, {-10, 10}}, col("R"));
    // The tile lines follow the roof's slope: at y 16 they reach x 64, and they never pass 96.
    for (int y = 16; y < 46; y += 6) tk::hline(img, 0, std::min(96, 58 + (y - 10)), y, col("p"));
    tk::hline(img, 0, 57, 11, col("r"));
    // A dark doorway with the open door drawn on its right.
    tk::fillRect(img, 20, 98, 44, 87, col("k"));
    tk::fillRect(img, 22, 100, 40, 85, col("p"));
    tk::fillRect(img, 62, 100, 14, 85, col("n"));  // the door, swung open
    tk::fillRect(img, 62, 100, 14, 2, col("t"));
    tk::fillRect(img, 76, 98, 1, 87, col("k"));
    tk::disc(img, 66, 144, 1, col("Y"));
    windowFrame(img, 24, 60, 26, 22, false);

    // Duvodo, tiny far up the lane, and his trail of dust and feathers
    const int puffs[6][3] = {{247, 130, 2}, {236, 139, 3}, {242, 150, 3}, {226, 160, 4}, {233, 176, 5}, {210, 188, 6}};
    // The puffs grow from radius 2 far up the lane to 6 near the front.
    for (const auto& q : puffs) dustPuff(img, q[0], q[1], q[2]);
    Image chick(img.w, img.h);
    Chick c;
    c.running = true;
    // stamp flips this layer, so the x given here is measured from the other side; the flip turns
    // him from facing left to facing right, up the lane.
    duvodoFigure(chick, img.w - 256, 128, 7, c);
    stamp(img, chick, true);
    // Loose feathers are drawn straight onto the scene, after the chick.
    feather(img, 232, 96, 12, -1);
    feather(img, 290, 146, 10, 1);
    feather(img, 176, 86, 8, 1);

    Image hero(img.w, img.h);
    Pose p;
    p.face = Face::Surprised;
    p.armsUp = true;
    // Glutto is stamped last, in front of the house.
    gluttoFigure(hero, 108, 194, 26, p);
    stamp(img, hero, false);
    // the shock: a red exclamation mark
    tk::fillRect(img, 141, 62, 8, 20, col("k"));
    tk::fillRect(img, 142, 63, 6, 18, col("R"));
    tk::fillRect(img, 141, 84, 8, 7, col("k"));
    tk::fillRect(img, 142, 85, 6, 5, col("R"));
    tk::fillRect(img, 142, 63, 2, 10, col("r"));
}

// The happy ending: a table full of food, Glutto and Duvodo feasting together.
PICTURE(storyc, "storyc", 320, 200) {
    wallpaper(img, 132);
    wainscot(img, 132, 158);
    woodFloor(img, 158);
    windowFrame(img, 132, 24, 56, 44, true);
    // bunting across the wall
    const char* flags = "RYBgRYBgRYBgRY";
    for (int i = 0; i < 14; i++) {
        // Pennants sit 24 pixels apart and alternate between rows 6 and 7.
        int x = i * 24, y = 6 + (i % 2);
        tk::polygon(img, {{x, y}, {x + 20, y}, {x + 10, y + 14}}, col("k"));
        tk::polygon(img, {{x + 1, y + 1}, {x + 19, y + 1}, {x + 10, y + 12}}, col(std::string(1, flags[i])));
        tk::line(img, x + 3, y + 2, x + 8, y + 7, col("W"));
    }
    // The string line is drawn last, over the tops of the pennants.
    tk::line(img, 0, 6, 319, 7, col("k"));

    // Glutto sits behind the table, arms up for joy, mouth full
    Image hero(img.w, img.h);
    Pose p;
    p.face = Face::Munching;
    p.armsUp = true;
    // Glutto is stamped before the table, so the table covers his lower body and he sits behind
    // it.
    gluttoFigure(hero, 54, 150, 28, p);
    stamp(img, hero, false);

    // The table runs from -2 to 322, past both edges of the picture.
    table(img, -2, 154, 324, 20, true);
    // the back row of dishes, then the front row
    bread(img, 250, 143);
    jug(img, 212, 146);
    grapes(img, 130, 132);
    cake(img, 180, 147);
    sausages(img, 126, 145);
    pie(img, 222, 153);
    apple(img, 152, 147, false);
    apple(img, 158, 150, true);
    cheese(img, 74, 151);
    cornBowl(img, 274, 152);

    Image chick(img.w, img.h);
    Chick c;
    c.happy = true;
    // Duvodo is stamped after the food and stands at the right edge.
    duvodoFigure(chick, 298, 148, 15, c);
    stamp(img, chick, false);

    // Hearts and sparkles go last, on top of everything.
    heart(img, 262, 98, 5);
    heart(img, 108, 72, 4);
    sparkle(img, 30, 60, 3, col("Y"));
    sparkle(img, 200, 88, 3, col("Y"));
    sparkle(img, 300, 84, 2, col("W"));
}

// Yes, go on: a cheerful Glutto with his thumb up.
PICTURE(ok, "ok", 96, 96) {
    // Here the figure is drawn straight onto the picture, so outline rings it against the empty
    // background; the sparkles come after and are not outlined.
    Pose p;
    p.face = Face::Grin;
    p.thumbUp = true;
    // The prompt's texts run past the top right corner and the "<--" arrow sits at rows 48 to
    // 56 from x 76, so the thumb goes up below the arrow and the corner stays empty.
    gluttoFigure(img, 40, 94, 27, p);
    outline(img);
    sparkle(img, 10, 22, 3, col("Y"));
    sparkle(img, 84, 32, 2, col("W"));
}

// No more: Glutto's sad little ghost, halo and all.
PICTURE(no, "no", 96, 112) {
    Pose p;
    p.face = Face::Sad;
    p.ghost = true;
    gluttoFigure(img, 54, 108, 29, p);  // kept right of the ends of the prompt's texts
    // outline rings the ghost and the inner and outer edges of the halo.
    outline(img);
}
