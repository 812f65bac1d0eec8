// Scrolling the view a pixel at a time, so every column that comes into reach is scanned once
// for markers before it shows.
#include "world/w_world.h"

void moveForward(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (game.step + VIEW_WIDTH < game.mapLength * BLOCK_SIZE) ++game.step;
        if (game.step + 336 < game.mapLength * BLOCK_SIZE) tileScan(game.step + 336, 1);
    }
}

// Columns scrolled back into view from the left scan without spawning, so chickens that were
// left behind are not brought back.
void moveBackward(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (game.step > 0) --game.step;
        if (game.step - 16 < game.mapLength * BLOCK_SIZE) tileScan(game.step - 16, 0);
    }
}
