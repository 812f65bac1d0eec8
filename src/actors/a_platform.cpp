// Moving platforms: the records the level's markers start, and what the scene changes on them.
#include "actors/a_actors.h"

void clearPlatforms() { pcount = 0; }

int32_t addPlatform(int32_t x, int32_t y) {
    if (pcount < MAX_PLATFORMS) platforms[size_t(pcount++)] = Platform{x, y, 1, 0};
    return MAX_PLATFORMS - pcount;
}

// Each shown frame a platform's picture counter moves on: it alternates pictures every 8.
void sceneTick() {
    for (int32_t i = 0; i < pcount; ++i) platforms[size_t(i)].blink = (platforms[size_t(i)].blink + 1) & 15;
}
