// The scene: background at half the scroll speed, then the map's back plane, the actors,
// and the front plane that hides them.
#include <SDL.h>

#include <array>

#include "actors/a_actors.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_blit.h"
#include "video/v_video.h"
#include "world/w_world.h"

void setBackground(int32_t lvl) { backgrnd = *backgroundSlots[size_t(levelTheme(lvl))]; }

// The picture of a map block at level tick t; null draws nothing.
static SDL_Surface* blockPicture(int32_t b, int32_t phase, int32_t t) {
    const int32_t f = t >> 3;
    switch (b) {
    case BLOCK_EXIT_BLOCK: return nullptr;  // invisible until bumped
    case BLOCK_WATER_SURFACE:
    case BLOCK_WATER_SURFACE + 1: return wblocks[size_t((b - BLOCK_WATER_SURFACE) + 2 * (f & 3))];
    case 127:
    case 147: return blocks[(f & 1) ? 147 : 127];
    case 167:
    case 168: return blocks[(f & 1) ? 168 : 167];
    case BLOCK_DOUGHNUT: return blocks[size_t(184 + (((phase + t) >> 3) & 3))];
    case BLOCK_DRINK: {
        const int32_t k = ((phase + t) >> 2) & 15;  // up 206-209, 226-229, then back down
        const int32_t n = k < 4 ? 206 + k : k < 8 ? 226 + (k - 4) : k < 12 ? 229 - (k - 8) : 209 - (k - 12);
        return blocks[size_t(n)];
    }
    case BLOCK_TRAP: return blocks[size_t(trap[size_t(((phase + t) >> 4) & 3)])];
    default: break;
    }
    // the flashing exit block shows picture 84
    const int32_t n = b & 511;
    return n < NUM_BLOCKS ? blocks[size_t(n)] : nullptr;
}

namespace {

// The map holds one block a cell, so a cell with a drink, a weed, an eaten drink's air or the
// hidden exit block in a lake says nothing of the water it stands in: its neighbours do.
int32_t blockAt(int32_t c, int32_t row) {
    if (c < 0 || c >= game.mapLength || row < 0 || row >= MAP_ROWS) return 0;
    return game.mapData[2 * (size_t(c) * MAP_ROWS + size_t(row))] & 511;
}

// Lake water: the surface, the fills and the bottoms (a waterfall is no lake).
constexpr bool isLakeWater(int32_t b) {
    return b == BLOCK_WATER_DEEPER || b == BLOCK_WATER_DEEP || (b >= BLOCK_WATER_SURFACE && b <= BLOCK_WATER_STILL);
}

// The water pictures whose own water is keyed: their weeds, sand or rocks stand in the water
// of their neighbours, or in plain water when they have none.
bool isWaterBottom(int32_t b) { return b >= BLOCK_WATER_WEEDS && b <= BLOCK_WATER_ROCKS; }

bool isSurface(int32_t b) { return b == BLOCK_WATER_SURFACE || b == BLOCK_WATER_SURFACE + 1; }

// The water under a cell that stands in water, 0 for a cell that does not: water above it
// reaches down into it (deep under the deepening); water on both sides runs through it, the
// surface's ripple in the column's own half of the strip.
int32_t waterUnder(int32_t c, int32_t row) {
    const int32_t b = blockAt(c, row);
    if (isLakeWater(b) && !isWaterBottom(b)) return 0;
    const int32_t above = blockAt(c, row - 1);
    if (isLakeWater(above)) return above == BLOCK_WATER_DEEPER || above == BLOCK_WATER_DEEP ? BLOCK_WATER_DEEP : BLOCK_WATER;
    const int32_t left = blockAt(c - 1, row), right = blockAt(c + 1, row);
    if (isLakeWater(left) && isLakeWater(right)) {
        if (left == BLOCK_WATER_DEEPER || left == BLOCK_WATER_DEEP || left == BLOCK_WATER_STILL) return left;
        if (isSurface(left)) return BLOCK_WATER_SURFACE + (c & 1);
        return BLOCK_WATER;
    }
    return isWaterBottom(b) ? BLOCK_WATER : 0;
}

}  // namespace

namespace {

constexpr int32_t VIEW_COLUMNS = SCREEN_WIDTH / BLOCK_SIZE + 1;  // a view off the block grid shows one more
using PlaneCells = std::array<V_Cell, VIEW_COLUMNS * MAP_ROWS * 2>;

// The view's pictures in drawing order: the back plane (each cell's water before its block) and
// the front plane.
struct ViewCells {
    PlaneCells back, front;
    int32_t backCount = 0, frontCount = 0;
    std::array<int32_t, MAP_ROWS + 1> backRow{};  // where each row's cells start in back
};

// Lake water, by block number.
constexpr std::array<bool, 512> LAKE = [] {
    std::array<bool, 512> r{};
    for (int32_t b = 0; b < 512; ++b) r[size_t(b)] = isLakeWater(b);
    return r;
}();

// Which cells of each row of the view may stand in water, a bit a view column: those with lake
// water above them or on both sides. Most cells have none, and are told from these bits without
// looking at their neighbours.
using WetRows = std::array<uint32_t, MAP_ROWS>;

WetRows wetRows(int32_t c0) {
    std::array<uint32_t, MAP_ROWS> across{};  // bit j: the view's column j - 1 has lake water in the row
    for (int32_t j = 0; j < VIEW_COLUMNS + 2; ++j) {
        const int32_t c = c0 - 1 + j;
        if (c < 0 || c >= game.mapLength) continue;
        const int32_t* cell = game.mapData.data() + 2 * size_t(c) * MAP_ROWS;
        for (int32_t row = 0; row < MAP_ROWS; ++row) across[size_t(row)] |= uint32_t(LAKE[size_t(cell[2 * row] & 511)]) << j;
    }
    WetRows wet{};
    for (int32_t row = 0; row < MAP_ROWS; ++row) {
        const uint32_t above = row > 0 ? across[size_t(row - 1)] >> 1 : 0;
        const uint32_t sides = across[size_t(row)] & (across[size_t(row)] >> 2);
        wet[size_t(row)] = above | sides;  // bit k: the view's column k
    }
    return wet;
}

// Blocks whose picture depends on the frame, the cell or the blocks around it; every other
// block shows its own picture.
constexpr std::array<bool, 512> SHOWN_BY_RULE = [] {
    std::array<bool, 512> r{};
    for (const int32_t b : std::array<int32_t, 10>{BLOCK_EXIT_BLOCK, BLOCK_WATER_SURFACE, BLOCK_WATER_SURFACE + 1, 127, 147, 167, 168, BLOCK_DOUGHNUT,
                            BLOCK_DRINK, BLOCK_TRAP})
        r[size_t(b)] = true;
    return r;
}();

inline SDL_Surface* cellPicture(int32_t b, int32_t phase, int32_t t) {
    if (b >= 0 && b < 512 && SHOWN_BY_RULE[size_t(b)]) return blockPicture(b, phase, t);
    const int32_t n = b & 511;  // the flashing exit block shows the exit's picture
    return n < NUM_BLOCKS ? blocks[size_t(n)] : nullptr;
}

ViewCells& viewCells(int32_t t, ViewCells& v) {
    v.backCount = v.frontCount = 0;
    v.backRow.fill(0);
    if (game.mapData.empty()) return v;
    // Full-width arithmetic: the view may stand anywhere on a map of up to 65536 columns.
    const int32_t c0 = game.step >> 4;
    const int32_t x0 = -(game.step & 15);
    const WetRows wet = wetRows(c0);
    int32_t columns = 0;  // the view's columns that are on the map
    while (columns < VIEW_COLUMNS && c0 + columns < game.mapLength && x0 + 16 * columns <= 319) ++columns;
    const int32_t k0 = c0 < 0 ? -c0 : 0;
    // counted here and stored once: stores through v would oblige every count to be read back
    V_Cell* back = v.back.data();
    V_Cell* front = v.front.data();
    int32_t backs = 0, fronts = 0;
    // Row by row, as the cells lie in the game surface's memory: a column of cells down the
    // whole screen would push out of the cache the lines its neighbour is about to need.
    for (int32_t row = 0; row < MAP_ROWS; ++row) {
        v.backRow[size_t(row)] = backs;
        const uint32_t wetRow = wet[size_t(row)];
        const int32_t y = row * BLOCK_SIZE;
        const int32_t* cell = game.mapData.data() + 2 * (size_t(c0 + k0) * MAP_ROWS + size_t(row));
        for (int32_t k = k0; k < columns; ++k, cell += 2 * MAP_ROWS) {
            const int32_t sx = x0 + 16 * k;
            const int32_t b = cell[0], n = b & 511;
            if (n >= NUM_BLOCKS) continue;
            // the water goes in with the back plane, behind the actors, whatever plane the cell's own block has
            if ((wetRow >> k & 1) || isWaterBottom(n))
                if (const int32_t w = waterUnder(c0 + k, row)) back[backs++] = V_Cell{blockPicture(w, 0, t), sx, y};
            if (b <= 0) continue;
            if (block_plan[size_t(n)]) front[fronts++] = V_Cell{cellPicture(b, cell[1], t), sx, y};
            else back[backs++] = V_Cell{cellPicture(b, cell[1], t), sx, y};
        }
    }
    v.backRow[MAP_ROWS] = backs;
    v.backCount = backs;
    v.frontCount = fronts;
    return v;
}

// The backdrop and the back plane a band of rows at a time, so the cells land on rows of the
// game surface still in the cache; the backdrop is left out where opaque cells will hide it.
void drawBackPlane(const ViewCells& v) {
    if (!backgrnd) {
        fillRect(screen, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, DRED);
        V_BlitCells(v.back.data(), v.backCount, screen);
        return;
    }
    V_BlitBackPlane(backgrnd, game.step >> 1, screen, v.back.data(), v.backRow.data(), MAP_ROWS, -(game.step & 15));
}

}  // namespace

void drawTiles(int32_t t, int32_t plane) {
    ViewCells v;
    viewCells(t, v);
    if (plane == 0) V_BlitCells(v.back.data(), v.backCount, screen);
    else V_BlitCells(v.front.data(), v.frontCount, screen);
}

namespace {

constexpr int32_t SMOKE_PUFFS = 4;     // puffs a chimney has in the air at once
constexpr int32_t SMOKE_RISE = 64;     // frames a puff takes to rise and go
constexpr int32_t SMOKE_HEIGHT = 32;   // how high it rises over the ridge

// One puff: it rises half a pixel a frame, drifts with the wind, swells and thins out.
void drawPuff(int32_t x, int32_t y, int32_t age) {
    const int32_t size = 2 + age / 16;
    const uint32_t colour = age < SMOKE_RISE / 2 ? LGREY : GREY;
    const int32_t px = x + age / 8 - size / 2, py = y - age * SMOKE_HEIGHT / SMOKE_RISE - size / 2;
    fillRect(screen, px + 1, py, size, size + 2, colour);
    fillRect(screen, px, py + 1, size + 2, size, colour);
}

}  // namespace

// The title's village is lived in: smoke rises from every ridge where a roof's two slopes meet.
// Drawing only, from the frame count: each chimney's puffs keep their own phase.
void drawChimneySmoke(int32_t t) {
    if (game.mapData.empty()) return;
    const int32_t c0 = game.step >> 4;
    for (int32_t k = 0; k <= 20; ++k) {
        const int32_t c = c0 + k;
        if (c < 0 || c + 1 >= game.mapLength) continue;  // a ridge needs its right slope on the map too
        const int32_t* cell = game.mapData.data() + 2 * size_t(c) * MAP_ROWS;
        for (int32_t row = 1; row < MAP_ROWS; ++row) {
            if ((cell[2 * row] & 511) != BLOCK_ROOF_LEFT || (cell[2 * (row + MAP_ROWS)] & 511) != BLOCK_ROOF_RIGHT) continue;
            const int32_t x = c * BLOCK_SIZE - game.step + BLOCK_SIZE - 2, y = row * BLOCK_SIZE;
            for (int32_t p = 0; p < SMOKE_PUFFS; ++p) {
                const int32_t age = ((t + c * 11) % SMOKE_RISE + SMOKE_RISE + p * (SMOKE_RISE / SMOKE_PUFFS)) % SMOKE_RISE;
                drawPuff(x, y, age);
            }
        }
    }
}

static bool heroShows(const Figure* hero, int32_t t) {
    if (!hero || !hero->active) return false;
    if (hero->powerTime == 0 && hero->hurtTime == 0) return true;
    return (t & 15) >= 5 || hero->mode == 2;
}

int32_t figureSprite(const Figure* hero);

int32_t R_FigurePicture(const Figure* hero, int32_t t) {
    return t >= OPENING_FRAMES && heroShows(hero, t) ? figureSprite(hero) : -1;
}

void drawScene(int32_t t, const Figure* hero) {
    V_Pass pass;
    V_AlignView(screen, -(game.step & 15));  // every pixel is drawn below
    ViewCells v;
    viewCells(t, v);
    drawBackPlane(v);
    if (game.level == 0) drawChimneySmoke(t);
    drawPlatforms();
    drawMonsters();
    drawBoss();
    // The ghost of the best run goes behind the hero, on play levels once the opening is over.
    if (t >= OPENING_FRAMES && game.level > 0 && hero && hero->active) drawGhost(game.levelClock);
    // The hero appears only after the level's opening frames.
    if (t >= OPENING_FRAMES && heroShows(hero, t)) drawFigure(hero);
    V_BlitCells(v.front.data(), v.frontCount, screen);
    if (t >= OPENING_FRAMES && hero && hero->active && game.t2go > 0 && time2go)
        V_Blit(time2go, nullptr, screen, hero->x - game.step, hero->y - time2go->h);
    // The victory flash washes the whole scene red alike. A plain red backdrop instead would
    // show through every keyed pixel as a red square around each banner, lamp and shelf that
    // stands in a wall.
    if (game.drawBackground == 0) redWash(screen);
}
