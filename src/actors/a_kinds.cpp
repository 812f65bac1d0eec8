// The monster kinds: each kind's row of facts, its own steps and its reaction to a stomp. A new
// kind is a row here and its functions beside the others.
#include <iterator>

#include "actors/a_actors.h"
#include "misc/m_misc.h"

namespace {

// --- blob

bool flatten(MonsterRec* m) {
    m->dx = 0;
    m->tick = 0;
    return true;
}

// --- bat, and the bat falling after a stomp

bool dropBat(MonsterRec* m) {
    m->dx = 0;
    m->tick = 0;
    m->kind = KIND_FALLING_BAT;
    return true;
}

void batFalls(MonsterRec* m) {
    if (m->tick >= 12) m->active = 0;
}

// --- swimmer

void swim(MonsterRec* m, const Figure*) {
    const int32_t speed = (sinusWave[size_t(m->tick & 127)] >> 5) + 1;
    m->dx = m->dx < 0 ? -speed : speed;
}

// --- armoured walker: a stomp topples it for a while; only the first one pays

bool topple(MonsterRec* m) {
    m->aux = m->dx;  // it gets up facing the other way
    m->extra += 1;
    m->tick = 0;
    m->dx = 0;
    return m->extra == 1;
}

void getUp(MonsterRec* m) {
    if (m->tick >= 226 && m->dx == 0) m->dx = -m->aux;
}

// --- chicken

void flee(MonsterRec* m) {
    m->dx = 3;
    m->aux = CHICKEN_FLEEING;
    m->y = m->homeY;
    m->tick = 0;
    playSFX(SFX_DUVODOESCAPE);
}

// Idle until the hero comes within 112 pixels from the left (or is anywhere to its right);
// off to the right when he is within 48; gone once past the view's right edge.
void watchHero(MonsterRec* m, const Figure* hero) {
    const int32_t d = m->x - hero->x;
    if (d <= 112) {
        if (m->aux == CHICKEN_IDLE) {
            m->tick = 0;
            m->aux = CHICKEN_ALERTED;
            if (d <= 48) flee(m);
        } else if (d <= 48 && m->aux != CHICKEN_FLEEING) {
            flee(m);
        }
    }
    if (m->dx != 0 && m->x > game.step + VIEW_WIDTH) m->active = 0;
}

// Each shown frame: an idle chicken lifts by a pixel every 100 ticks for 5, and an alerted one
// runs off 85 ticks after it saw the hero.
void startle(MonsterRec* m) {
    if (m->aux == CHICKEN_IDLE) {
        if (m->tick == 5 && m->y != m->homeY) {
            m->tick = 0;
            m->y = m->homeY;
        } else if (m->tick == 100 && m->y == m->homeY) {
            m->y = m->homeY - 1;
            m->tick = 0;
        }
    } else if (m->aux == CHICKEN_ALERTED && m->tick > 84) {
        flee(m);
    }
}

// --- popper

// Hides and jumps in a cycle of 80 ticks, facing the hero: the tick runs 2 at a time through
// half of 256, then waits out 16 ticks hidden.
void pop(MonsterRec* m, const Figure* hero) {
    m->tick = (m->tick + 1) & 255;  // one more on top of every monster's one
    m->aux = hero->x == m->x ? 0 : hero->x > m->x ? -1 : 1;
    const int32_t c = m->tick & 127;
    if (m->tick & 128) {
        if (c > 30) {
            m->y = m->homeY;
            m->tick = 0;
        }
        return;
    }
    m->y = m->homeY;
    if (c <= 2 || c >= 125) {
        m->pose = 0;
    } else if (c <= 7 || c >= 120) {
        m->pose = 1;
    } else {
        m->pose = 2;
        m->y = m->homeY + 6 - sinusWave[size_t(c)];
    }
}

// --- bobber

void bob(MonsterRec* m, const Figure*) { m->y = m->homeY - (sinusWave[size_t(m->tick & 127)] >> 2); }

// --- chick, thrown by the boss

void hatch(MonsterRec* m) {
    m->extra = (M_Random() & 1023) + 255;  // a life of 255..1278 ticks
    m->aux = (M_Random() & 63) + 25;       // the first decision after 25..88 ticks
}

// Wanders, now and then turning toward the hero, until its life runs out.
void wander(MonsterRec* m, const Figure* hero) {
    if (m->aux <= m->tick) {
        if ((M_Random() & 31) < 7) m->dx = hero->x >= m->x ? 1 : -1;
        m->tick = 0;
        m->aux = (M_Random() & 63) + 25;
    }
    if (--m->extra <= 0) m->active = 0;
}

bool squash(MonsterRec* m) {
    m->aux = m->dx;
    m->tick = 0;
    m->dx = 0;
    m->active = 0;
    return false;
}

// --- Duvodo, who grows into the boss

void toggleGrowth(MonsterRec* m) {
    m->pose = 1 - m->pose;
    game.drawBackground = 1 - game.drawBackground;
}

// Duvodo stands for 70 ticks, runs, stops to flash, runs again while the screen flashes, and
// is the big chicken from then on; past the level's end it stands.
void runDuvodo(MonsterRec* m, const Figure*) {
    if (m->x > game.endx) {
        m->pose = 1;
        m->dx = 0;
        return;
    }
    const int32_t s = m->tick - 70;
    if (s <= 0) return;
    if (s <= 47) {
        m->dx = 2;
        if (s == 21) playSFX(SFX_EXPLODE);
        if (s == 32) toggleGrowth(m);
    } else if (s <= 79) {
        m->dx = 0;
        if (s == 48 || s == 64) toggleGrowth(m);
    } else if (s <= 100) {
        m->dx = 2;
        if (s == 80 || s == 88 || s == 96) toggleGrowth(m);
    } else if (s <= 127) {
        if (s % 4 == 0) toggleGrowth(m);
    } else {
        m->pose = 2;
        game.drawBackground = 1;
    }
}

// Walkers turn at walls and at ledges; fliers and swimmers only at walls.
constexpr int32_t KF_WALKS = KF_WALL_TURNS | KF_LEDGE_TURNS;

constexpr KindInfo KINDS[] = {
    {.kind = KIND_NONE, .flags = KF_WALKS},
    {.kind = KIND_BLOB,
     .flags = KF_STOMPABLE | KF_WALKS | KF_GRAVITY,
     .points = STOMP_POINTS,
     .flatTicks = 120,
     .stomp = flatten},
    {.kind = KIND_WALKER, .flags = KF_WALKS | KF_GRAVITY},
    {.kind = KIND_BAT,
     .flags = KF_STOMPABLE | KF_WALL_TURNS,
     .damage = DAMAGE_HEAVY,
     .points = STOMP_POINTS,
     .stomp = dropBat},
    {.kind = KIND_FALLING_BAT, .flags = KF_WALL_TURNS, .timer = batFalls},
    {.kind = KIND_SWIMMER, .flags = KF_WALL_TURNS, .think = swim},
    {.kind = KIND_ARMOURED,
     .flags = KF_STOMPABLE | KF_WALKS | KF_GRAVITY | KF_STRIDES,
     .damage = DAMAGE_HEAVY,
     .points = STOMP_POINTS,
     .dx = -2,
     .aux = -2,
     .stomp = topple,
     .timer = getUp},
    {.kind = KIND_CHICKEN, .flags = KF_STOMPABLE, .dx = 0, .aux = CHICKEN_IDLE, .think = watchHero, .shown = startle},
    {.kind = KIND_POPPER, .flags = KF_WALKS | KF_HURTS_STANDING, .dx = 0, .tick = -1, .think = pop},
    {.kind = KIND_BOBBER, .flags = KF_WALKS | KF_BASELINE, .think = bob},
    {.kind = KIND_CHICK,
     .flags = KF_STOMPABLE | KF_WALL_TURNS | KF_GRAVITY,
     .start = hatch,
     .think = wander,
     .stomp = squash},
    {.kind = KIND_DUVODO, .flags = KF_LEDGE_TURNS, .dx = 0, .pose = 0, .think = runDuvodo},
};

constexpr bool rowsInOrder() {
    for (int32_t i = 0; i < int32_t(std::size(KINDS)); ++i)
        if (KINDS[i].kind != i) return false;
    return true;
}
static_assert(std::size(KINDS) == KIND_COUNT, "every monster kind needs its row");
static_assert(rowsInOrder(), "the rows go in kind order");

}  // namespace

const KindInfo& kindInfo(int32_t kind) { return KINDS[kind > 0 && kind < KIND_COUNT ? kind : KIND_NONE]; }
