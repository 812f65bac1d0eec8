// Scrolling the view a pixel at a time, so every column that comes into reach is scanned once
// for markers before it shows.
#include "world/w_world.h"

void moveForward(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (step + VIEW_WIDTH < mapLength * BLOCK_SIZE) ++step;
        if (step + 336 < mapLength * BLOCK_SIZE) tileScan(step + 336, 1);
    }
}

// Columns scrolled back into view from the left scan without spawning, so chickens that were
// left behind are not brought back.
void moveBackward(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (step > 0) --step;
        if (step - 16 < mapLength * BLOCK_SIZE) tileScan(step - 16, 0);
    }
}
