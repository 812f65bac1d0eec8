// The hero in motion: the ladder and water tests on his box.
#include "actors/a_actors.h"

int32_t onLadder(const Figure* fig, int32_t dy) {
    const int32_t x = fig->x, y = fig->y + dy;
    return (isLadderBlock(x + 4, y) && isLadderBlock(x + 11, y)) ||
           (isLadderBlock(x + 4, y + 12) && isLadderBlock(x + 11, y + 12));
}

int32_t isWet(const Figure* fig) { return isWetPos(fig->x + 8, fig->y + 8); }
