// Pictures at map positions: a block's picture where the map or an actor stands, shifted by the
// view and left out when it cannot be seen.
#include <SDL.h>

#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"

bool spriteShows(int32_t x, int32_t y) { return x >= game.step - 16 && x <= game.step + SCREEN_WIDTH && y >= -15 && y <= SCREEN_HEIGHT; }

void drawSprite(int32_t x, int32_t y, int32_t index) {
    if (!spriteShows(x, y)) return;
    if (index < 0 || index >= int32_t(blocks.size()) || !blocks[size_t(index)]) return;
    V_Blit(blocks[size_t(index)], nullptr, screen, x - game.step, y);
}

namespace {

void drawAt(SDL_Surface* pic, int32_t x, int32_t y) {
    if (!pic || x - game.step < -15 || x - game.step > 319 || y < -15 || y > 239) return;
    V_Blit(pic, nullptr, screen, x - game.step, y);
}

}  // namespace

void drawBlock(int32_t x, int32_t y, int32_t n) {
    if (n >= 0 && n < NUM_BLOCKS) drawAt(blocks[size_t(n)], x, y);
}

void drawWBlock(int32_t x, int32_t y, int32_t pair, int32_t half) {
    const int32_t i = pair * 2 + half;
    if (i >= 0 && i < int32_t(wblocks.size())) drawAt(wblocks[size_t(i)], x, y);
}
