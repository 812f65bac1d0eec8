// Pictures made ready for the game's own blit.
#pragma once
#include <array>
#include <climits>
#include <cstdint>

struct SDL_Surface;

// Decides once, as a picture is made, how V_Blit copies it (which rows are empty, opaque or
// keyed), so drawing does not ask again. Call it when the picture's pixels and key are final:
// they must not change afterwards. The plan is kept in the picture's userdata.
void V_Prepare(SDL_Surface* picture);

// The ways a keyed row is copied, from plain C++ to the widest vectors. The best the
// processor has is chosen at start-up; every one gives the same pixels.
enum : int32_t { V_PATH_PLAIN = 0, V_PATH_SSE2 = 1, V_PATH_AVX2 = 2, V_PATH_AVX512 = 3, V_PATH_BEST = V_PATH_AVX512 };
// Copies by `path`, or by the best below it the processor has; returns the path now in use.
// Tests use it to prove every path on one machine.
int32_t V_UseBlitPath(int32_t path);

// A picture whole at (x, y): one of a batch drawn in order.
struct V_Cell {
    SDL_Surface* picture;  // null: nothing
    int32_t x, y;
};
// Draws each cell in turn as V_Blit would; the destination is looked at once for the batch,
// and each picture well inside it is copied with no clipping to work out.
void V_BlitCells(const V_Cell* cells, int32_t count, SDL_Surface* dst);

// True when the picture, drawn on dst, sets every pixel of its rectangle (a plain picture, or a
// keyed one with no transparent pixel): what lies under it need not be drawn first.
bool V_Covers(const SDL_Surface* picture, const SDL_Surface* dst);

// Where a backdrop need not be drawn because cells drawn over it later cover it: in each band of
// V_COVER_CELL rows from dst's top, bit k stands for the V_COVER_CELL columns from x0 + k * V_COVER_CELL.
constexpr int32_t V_COVER_CELL = 16;
constexpr int32_t V_COVER_BANDS = 16;
constexpr int32_t V_COVER_COLUMNS = 32;  // bits in a band
struct V_Cover {
    int32_t x0;
    std::array<uint32_t, V_COVER_BANDS> bands;
};

// A picture repeated across the whole of dst: its column `offset` (taken round its width) at
// dst's left edge, its rows from dst's top and repeated down. The scene's backdrop. With a
// cover, the parts it marks may be left as they are. Only dst's rows [y0, y1) are drawn: a
// scene draws its backdrop a band at a time, each band's cells straight after it, while those
// rows of the game surface are still in the cache.
void V_BlitWrapped(SDL_Surface* picture, int32_t offset, SDL_Surface* dst, const V_Cover* cover = nullptr, int32_t y0 = 0,
                   int32_t y1 = INT32_MAX);

// A scene's back: the backdrop as V_BlitWrapped draws it, and over it rows of cells (row r's are
// cells[rowStart[r]] up to cells[rowStart[r + 1]], at dst's rows from r * V_COVER_CELL), drawn in
// order a band at a time, so the cells land on rows still in the cache. The cells' grid of
// columns starts at x0; the backdrop is left out under those that hide it.
void V_BlitBackPlane(SDL_Surface* backdrop, int32_t offset, SDL_Surface* dst, const V_Cell* cells, const int32_t* rowStart, int32_t rows,
                     int32_t x0);
// The game surface: w x h pixels whose rows have V_VIEW_ROOM pixels of room on either side, so
// a scene's cells need no clipping at the screen's edges (see V_AlignView). The room is never
// shown. One at a time: making another retires the last, which must have been freed.
constexpr int32_t V_VIEW_ROOM = 16;
SDL_Surface* V_MakeViewSurface(int32_t w, int32_t h, int32_t depth, uint32_t rmask, uint32_t gmask, uint32_t bmask, uint32_t amask);
// Before the whole of the game surface is drawn afresh around a grid of 16-pixel columns
// starting at x0: moves its rows so the grid's columns start on the memory's 32-byte lines.
// What the surface showed is lost. Any other surface is left as it is.
void V_AlignView(SDL_Surface* s, int32_t x0);
// Every plan made so far stands for nothing more: call it once the pictures they were made for
// are freed, so the next set loaded is planned afresh rather than overflowing the table.
// A picture still held keeps working, by the slower way.
void V_ForgetPlans();
