// The actors: the platforms, the hero, each monster as its kind's row pictures it, and the big
// chicken's 32 x 32 cells. Only drawing: the counters these pictures follow move on in the
// scene tick.
#include <SDL.h>

#include <array>

#include "actors/a_actors.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_blit.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

constexpr int32_t BOSS_BLINK_CELL = 192;

// The scene tick moved the boss's pose on by one for each big chicken this frame draws, in
// slot order with the boss last; the first of them shows the counter as it was before them.
int32_t firstBigPose() { return (game.bossMonster.pose - bossPoseDraws()) & 15; }

// A monster as its kind pictures it; a big chicken in the given pose.
void drawMonsterAs(const MonsterRec* rec, int32_t look, int32_t pose) {
    if (look) return drawBigDuvodo(look, rec->x - 8 - game.step, rec->y - 16, pose);
    const int32_t n = kindInfo(rec->kind).picture(rec);
    if (n >= 0) drawSprite(rec->x, rec->y, n);
}

int32_t cellX(int32_t selector, int32_t f) {
    switch (selector) {
    case BOSS_WAITING: return 32;
    case BOSS_CIRCUIT: return f < 8 ? 64 : 96;  // wing beat
    case BOSS_CHASE: return f < 8 ? 96 : 128;
    default: return 0;
    }
}

}  // namespace

void drawBigDuvodo(int32_t selector, int32_t x, int32_t y, int32_t pose) {
    if (!boss_surface) return;
    const int32_t f = pose & 15;
    int32_t cx = cellX(selector, f);
    if (game.bossMonster.extra != 0 && f > 8) cx = BOSS_BLINK_CELL;  // blinks while it cannot be hurt
    const SDL_Rect src{cx, game.bossMonster.dx < 0 ? BOSS_SIZE : 0, BOSS_SIZE, BOSS_SIZE};
    V_Blit(boss_surface, &src, screen, x, y);
}

void drawPlatform(int32_t index) {
    const Platform& p = game.platforms[size_t(index)];
    drawSprite(p.x, p.y, (p.blink & 8) ? BLOCK_PLATFORM_LIT : BLOCK_PLATFORM);
}

// The lifts in one batch: each as drawSprite would draw it, without the lookups of a blit each.
void drawPlatforms() {
    std::array<V_Cell, MAX_PLATFORMS> cells;
    int32_t n = 0;
    for (int32_t i = 0; i < game.pcount && i < MAX_PLATFORMS; ++i) {
        const Platform& p = game.platforms[size_t(i)];
        if (!spriteShows(p.x, p.y)) continue;
        cells[size_t(n++)] = V_Cell{blocks[(p.blink & 8) ? BLOCK_PLATFORM_LIT : BLOCK_PLATFORM], p.x - game.step, p.y};
    }
    V_BlitCells(cells.data(), n, screen);
}

int32_t figureSprite(const Figure* hero) { return onLadder(hero, 0) ? 27 + ((hero->sprite / 2) & 1) : hero->sprite; }

void drawFigure(const Figure* hero) {
    if (!hero || !hero->active) return;
    drawSprite(hero->x, hero->y, figureSprite(hero));
}

// In slot order, each big chicken a pose on from the last.
void drawMonsters() {
    int32_t pose = firstBigPose();
    for (const MonsterRec& m : game.monst) {
        if (!m.active) continue;
        const int32_t look = monsterBigLook(&m);
        drawMonsterAs(&m, look, pose);
        if (look) pose = (pose + 1) & 15;
    }
}

void drawBoss() {
    if (game.boss_state == BOSS_NONE) return;
    // the boss is the frame's last big draw: the pose before the tick's last step
    drawBigDuvodo(game.boss_state, game.bossMonster.x - game.step, game.bossMonster.y, (game.bossMonster.pose - 1) & 15);
}

