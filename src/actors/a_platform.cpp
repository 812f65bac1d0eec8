// Moving platforms: the records the level's markers start, their shuttle between obstacles,
// the hero riding or crushed, and what the scene changes on them.
#include "actors/a_actors.h"
#include "misc/m_misc.h"

void clearPlatforms() { game.pcount = 0; }

int32_t addPlatform(int32_t x, int32_t y) {
    if (game.pcount < MAX_PLATFORMS) game.platforms[size_t(game.pcount++)] = Platform{x, y, 1, 0};
    return MAX_PLATFORMS - game.pcount;
}

namespace {

constexpr int32_t PLATFORM_TOP = 0;
constexpr int32_t PLATFORM_BOTTOM = 224;  // the top of row 14

bool obstacleAt(int32_t x, int32_t y) {
    if (x < 0 || x >= game.mapLength * BLOCK_SIZE || y < 0 || y > LAST_TABLE_BLOCK) return false;
    return platformObstacle(game.mapData[2 * ((x >> 4) * MAP_ROWS + (y >> 4))]);
}

// One pixel on; on a row boundary it turns at the play area's ends or at an obstacle ahead.
void movePlatform(Platform* p) {
    if (p->dy == 0) return;
    p->y += p->dy;
    if (p->y & 15) return;
    if (p->y == PLATFORM_TOP || p->y == PLATFORM_BOTTOM) p->dy = -p->dy;
    else if (obstacleAt(p->x, p->y + BLOCK_SIZE * p->dy)) p->dy = -p->dy;
}

// A falling hero lands on the platform when this frame's fall reaches its top.
bool standsOn(const Platform* p, const Figure* hero) {
    const int32_t vy = hero->dy, top = p->y - BLOCK_SIZE;
    return vy > 0 && hero->y >= top - (vy >> 2) && hero->y <= top + (vy >> 2);
}

// Coming down on a row boundary onto a hero with an obstacle under his feet.
bool crushes(const Platform* p, const Figure* hero) {
    const int32_t below = hero->y - p->y;
    return below >= 1 && below <= 16 && p->dy > 0 && p->y <= 223 && (p->y & 15) == 0 &&
           p->y + 2 * BLOCK_SIZE <= LAST_TABLE_BLOCK && obstacleAt(p->x, p->y + 2 * BLOCK_SIZE);
}

}  // namespace

int32_t updatePlatform(Platform* rec, Figure* hero) {
    movePlatform(rec);
    if (!hero->active || hero->dying || hero->mode == MODE_TOILET) return 0;
    if (hero->x > rec->x + 12 || hero->x < rec->x - 11) return 0;
    if (standsOn(rec, hero)) return 1;
    if (crushes(rec, hero)) {
        killFigure(hero, CAUSE_SQUEEZED);
        playSFX(SFX_SQUEEZED);
    }
    return 0;
}

void updatePlatforms(Figure* hero) {
    hero->platform = -1;
    for (int32_t i = 0; i < game.pcount; ++i)
        if (updatePlatform(&game.platforms[size_t(i)], hero)) hero->platform = i;  // a later one wins
}

// Each shown frame a platform's picture counter moves on: it alternates pictures every 8.
static void blinkPlatforms() {
    for (int32_t i = 0; i < game.pcount; ++i) game.platforms[size_t(i)].blink = (game.platforms[size_t(i)].blink + 1) & 15;
}

// The scene's own counters move on here, in the order a frame draws them, so that drawing
// itself changes nothing.
void sceneTick() {
    blinkPlatforms();
    monstersSeeFrame();
    advanceBossPose();
}
