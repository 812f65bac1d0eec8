// The hero in motion: scrolling after him and the ladder test.
#include "actors/a_actors.h"
#include "world/w_world.h"

void moveForward(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (step + VIEW_WIDTH < mapLength * BLOCK_SIZE) ++step;
        if (step + 336 < mapLength * BLOCK_SIZE) tileScan(step + 336, 1);
    }
}

// Columns scrolled back into view from the left scan without spawning, so chickens that
// were left behind are not brought back.
void moveBackward(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (step > 0) --step;
        if (step - 16 < mapLength * BLOCK_SIZE) tileScan(step - 16, 0);
    }
}

int32_t onLadder(const Figure* fig, int32_t dy) {
    const int32_t x = fig->x, y = fig->y + dy;
    return (isLadderBlock(x + 4, y) && isLadderBlock(x + 11, y)) ||
           (isLadderBlock(x + 4, y + 12) && isLadderBlock(x + 11, y + 12));
}
