// The hero's account: placing him at a (re)start.
#include "actors/a_actors.h"
#include "misc/m_state.h"

void placeFigure(Figure* fig, int32_t x, int32_t y) {
    fig->x = x;
    fig->y = y;
    fig->xHalf = 2 * x;
    fig->dy = 0;
    fig->jumpHeld = 0;
    fig->animCount = 0;
    fig->timer = 0;
    fig->sprite = cheatStruct.word[CHEAT_BIG_BELLY] ? SPRITE_FAT_STANDING : SPRITE_RESTART;
    fig->active = 1;
    fig->dying = 0;
    fig->madeIt = 0;
    fig->bounce = 0;
    fig->onGate = 0;
    fig->platform = -1;
    fig->food = 0;
    fig->powerTime = 0;
    fig->hurtTime = 0;
    fig->mode = 0;
    fig->speed = cheatStruct.word[CHEAT_FAST] ? 4 : 3;
    fig->fallChannel = -1;
}
