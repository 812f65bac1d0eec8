// The boss record: reset before every level, woken on the last one.
#include "actors/a_actors.h"

void boss_Init() {
    boss_state = BOSS_NONE;
    bossMonster.extra = 0;
    bossMonster.tick = 0;
    bossEnergy = 100;
    bossMonster.dx = 1;
    bossMonster.aux = 1;
    bossMonster.x = 256;
    bossMonster.y = 176;
}

void bossSetState(int32_t state) { boss_state = state; }

void bossSetStartPos(int32_t x, int32_t y) {
    bossMonster.x = x;
    bossMonster.y = y;
}
