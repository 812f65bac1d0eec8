// Pictures made ready for the game's own blit.
#pragma once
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
