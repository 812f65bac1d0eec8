// What the blocks the hero touches do: the exit, spikes, one-way gates, pick-ups, the toilet,
// checkpoints, blocks bumped from below and crumbling floors. Each trigger probes fixed points
// of the hero's box; the sounds of those that start an animation play only for a new one, so
// touching a cell again while it still animates stays quiet.
#include "actors/a_actors.h"
#include "misc/m_misc.h"

namespace {

struct Probe {
    int32_t block;
    int32_t cx, cy;  // the cell's corner, where its animation runs
};

Probe probe(int32_t px, int32_t py) { return Probe{getBlockAtPos(px, py), px & ~15, py & ~15}; }

void startWithSound(const Probe& p, int32_t type, int32_t sound) {
    if (startAnim(p.cx, p.cy, type)) playSFX(sound);
}

void exitReached(Figure* fig) {
    if (getBlockAtPos(fig->x, fig->y) == BLOCK_EXIT || (game.endx != -1 && fig->x > game.endx)) fig->madeIt = 1;
}

void spikes(Figure* fig) {
    const int32_t x = fig->x, y = fig->y;
    const bool touched =
        isLeathalPos(x + 2, y + 2) || isLeathalPos(x + 13, y + 2) || isLeathalPos(x + 13, y + 13) || isLeathalPos(x + 2, y + 13);
    if (!touched || fig->powerTime != 0) return;
    killFigure(fig, CAUSE_SPIKES);
    playSFX(SFX_SPIKEDEAD);
}

// A gateway closes behind the hero once he has left its cell.
void gateway(Figure* fig) {
    Probe p = probe(fig->x, fig->y + 8);
    if (p.block != BLOCK_GATEWAY) p = probe(fig->x + 15, fig->y + 8);
    const bool found = p.block == BLOCK_GATEWAY;
    if (found && fig->onGate == 0) {
        fig->onGate = 1;
        fig->gateX = p.cx;
        fig->gateY = p.cy;
        return;
    }
    if (found && p.cx == fig->gateX && p.cy == fig->gateY) return;
    if (!found && fig->onGate != 1) return;
    if (startAnim(fig->gateX, fig->gateY, ANIM_GATE)) playSFX(SFX_FOOTGATEWAY);
    fig->onGate = found ? 1 : 0;
    if (found) {
        fig->gateX = p.cx;
        fig->gateY = p.cy;
    }
}

void extraLife(const Probe& p) {
    if (p.block != BLOCK_EXTRA_LIFE) return;
    if (startAnim(p.cx, p.cy, ANIM_PICKUP) && game.lives < MAX_LIVES) {
        playSFX(SFX_1UP);
        game.lives += 1;
    }
}

// Eaten in one frame: the pick-up animation clears the cell at the next tick. With every
// animation slot busy the food stays, and is eaten again each frame, silently.
void food(Figure* fig, const Probe& p) {
    if (p.block != BLOCK_DRINK && p.block != BLOCK_DOUGHNUT) return;
    const bool drink = p.block == BLOCK_DRINK;
    increaseEnergy(drink ? HERO_DRINK : HERO_DOUGHNUT);
    startWithSound(p, ANIM_PICKUP, drink ? SFX_DRINK : SFX_DOUGHNUT);
    eatStar(fig);
}

void toilet(Figure* fig, const Probe& p) {
    if (p.block != BLOCK_TOILET || fig->food < 1 || fig->mode != MODE_NORMAL) return;
    fig->seqTime = 0;
    game.t2go = 0;
    fig->mode = MODE_TOILET;
    fig->x = p.cx;
    fig->y = p.cy;
    fig->xHalf = 2 * p.cx;
    fig->food = 0;
    playSFX(SFX_OPENDOOR);
}

void checkpoint(const Figure* fig) {
    const Probe p = probe(fig->x + 8, fig->y + 14);
    if (p.block != BLOCK_CHECKPOINT) return;
    setStart(p.cx, p.cy, 1);
    if (!isAnimStarted(p.cx, p.cy, ANIM_CHECKPOINT)) startWithSound(p, ANIM_CHECKPOINT, SFX_CHECKPOINT);
}

// The head in a block: bricks crumble, bonus blocks pay out, the exit block (which is not
// solid) is hit only on the way up, and the hero is pushed down out of the ceiling.
void headBump(Figure* fig) {
    const int32_t x = fig->x, y = fig->y;
    const Probe p = probe(x + 8, y);
    const bool blocked = isSolidPos(x, y, 0) || isSolidPos(x + 15, y, 0) || (p.block == BLOCK_EXIT_BLOCK && fig->dy < 0);
    if (!blocked) return;
    if (p.block == BLOCK_BRICK) {
        startWithSound(p, ANIM_BRICK, SFX_KLONK);
        addScore(1);
    } else if (p.block >= BLOCK_BONUS_POWER && p.block <= BLOCK_EXIT_BLOCK) {
        startWithSound(p, p.block - ANIM_BONUS_OFFSET, SFX_KLONK);
    } else if (p.block == BLOCK_PLAIN) {
        startWithSound(p, ANIM_SHINE, SFX_KLONK);
    }
    fig->y = (y + 15) & ~15;
    fig->dy = HERO_REST_DY;
}

// Standing with the centre on firm ground crumbles nothing; over a gap both feet count.
void crumblingFloor(const Figure* fig) {
    const int32_t feet = fig->y + 16;
    const Probe centre = probe(fig->x + 8, feet);
    if (centre.block == BLOCK_CRUMBLING) startAnim(centre.cx, centre.cy, ANIM_CRUMBLE);
    if (isSolidBlock(centre.block, 1)) return;
    for (const int32_t px : {fig->x, fig->x + 15}) {
        const Probe p = probe(px, feet);
        if (p.block == BLOCK_CRUMBLING) startAnim(p.cx, p.cy, ANIM_CRUMBLE);
    }
}

}  // namespace

void heroTriggers(Figure* fig) {
    exitReached(fig);
    spikes(fig);
    gateway(fig);
    const Probe centre = probe(fig->x + 8, fig->y + 8);
    extraLife(centre);
    food(fig, centre);
    toilet(fig, centre);
    checkpoint(fig);
    headBump(fig);
    crumblingFloor(fig);
}
