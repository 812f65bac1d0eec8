// The actors: the platforms, the hero, each monster kind's picture from its record, and the big
// chicken's 32 x 32 cells. Only drawing: the counters these pictures follow move on in the
// scene tick.
#include <SDL.h>

#include "actors/a_actors.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

constexpr int32_t PICTURE_UNKNOWN = 20;
constexpr int32_t BOSS_BLINK_CELL = 192;

int32_t chickenPicture(const MonsterRec* m) {
    const int32_t t = m->tick;
    switch (m->aux) {
    case CHICKEN_ALERTED:  // looks round, left and right, while it makes up its mind
        if (t < 10 || (t >= 40 && t < 45) || (t >= 50 && t < 55)) return 79;
        return 78;
    case CHICKEN_FLEEING: return chicken[size_t((t / 6) & 3)];
    default: return 77;
    }
}

int32_t armouredPicture(const MonsterRec* m) {
    if (m->dx > 0) return 121 + ((m->tick & 15) >> 2);
    if (m->dx < 0) return 144 - ((m->tick & 15) >> 2);
    return m->tick < 186 ? 125 : 126;  // on its back, kicking before it gets up
}

// The block picture of a small monster; -1 for none in this frame.
int32_t monsterPicture(const MonsterRec* m) {
    const int32_t t = m->tick;
    switch (m->kind) {
    case KIND_BLOB:
        if (m->dx != 0) return blobbas[size_t((t / 6) & 3)];
        return t < 64 || (t & 8) ? 12 : -1;  // flat, blinking out
    case KIND_WALKER: return 14 + m->dx + ((t & 8) ? 1 : 0);
    case KIND_BAT: return bat[size_t((t / 6) & 3)];
    case KIND_FALLING_BAT: return 35 + t / 4;
    case KIND_SWIMMER: return 54 + ((t / 15) & 1) + (m->dx < 1 ? -1 : 1);
    case KIND_ARMOURED: return armouredPicture(m);
    case KIND_CHICKEN: return chickenPicture(m);
    case KIND_POPPER: return (m->aux < 0 ? 211 : 231) + m->pose;
    case KIND_BOBBER: return 220 + ((t & 31) >> 3);
    case KIND_CHICK:
    case KIND_DUVODO: return m->dx < 0 ? 77 : 78;
    default: return PICTURE_UNKNOWN;
    }
}

bool bigDuvodo(const MonsterRec* m) { return m->kind == KIND_DUVODO && (m->pose == 1 || m->pose == 2); }

// The scene tick moved the boss's pose on by one for each big chicken this frame draws, in
// slot order with the boss last; drawing k of them shows the counter as it was before them.
int32_t poseOfDraw(int32_t k) { return (game.bossMonster.pose - bossPoseDraws() + k) & 15; }

int32_t bigDrawsBefore(const MonsterRec* rec) {
    int32_t k = 0;
    for (const MonsterRec& m : game.monst) {
        if (&m == rec) break;
        if (m.active && bigDuvodo(&m)) k += 1;
    }
    return k;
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
    R_Blit(boss_surface, &src, screen, x, y);
}

void drawPlatform(int32_t index) {
    const Platform& p = game.platforms[size_t(index)];
    drawSprite(p.x, p.y, (p.blink & 8) ? BLOCK_PLATFORM_LIT : BLOCK_PLATFORM);
}

void drawPlatforms() {
    for (int32_t i = 0; i < game.pcount; ++i) drawPlatform(i);
}

void drawFigure(const Figure* hero) {
    if (!hero || !hero->active) return;
    const int32_t sprite = onLadder(hero, 0) ? 27 + ((hero->sprite / 2) & 1) : hero->sprite;
    drawSprite(hero->x, hero->y, sprite);
}

void drawMonster(const MonsterRec* rec) {
    if (!rec->active) return;
    if (bigDuvodo(rec)) {
        const int32_t k = bigDrawsBefore(rec);
        drawBigDuvodo(rec->pose == 1 ? 2 : 3, rec->x - 8 - game.step, rec->y - 16, poseOfDraw(k));
        return;
    }
    const int32_t n = monsterPicture(rec);
    if (n >= 0) drawSprite(rec->x, rec->y, n);
}

void drawMonsters() {
    for (const MonsterRec& m : game.monst) drawMonster(&m);
}

void drawBoss() {
    if (game.boss_state == BOSS_NONE) return;
    drawBigDuvodo(game.boss_state, game.bossMonster.x - game.step, game.bossMonster.y, poseOfDraw(bossPoseDraws() - 1));
}

