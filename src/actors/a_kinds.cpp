// The monster kinds: each kind's row of facts, its own steps, its reaction to a stomp and its
// pictures. A new kind is a row here, its functions beside the others, and its art.
#include <iterator>

#include "actors/a_actors.h"
#include "misc/m_misc.h"

namespace {

constexpr int32_t PICTURE_UNKNOWN = 20;  // a kind number with no row: the plain block shows it

// Walking, flying and running pictures, four steps of 6 ticks each.
constexpr int32_t blobSteps[] = {9, 10, 11, 10};
constexpr int32_t batWings[] = {33, 57, 34, 57};
constexpr int32_t chickenRun[] = {78, 79, 78, 79};

int32_t stepOf(const int32_t (&frames)[4], int32_t tick) { return frames[(tick / 6) & 3]; }

int32_t unknownPicture(const MonsterRec*) { return PICTURE_UNKNOWN; }

// --- blob

bool flatten(MonsterRec* m) {
    m->dx = 0;
    m->tick = 0;
    return true;
}

int32_t blobPicture(const MonsterRec* m) {
    if (m->dx != 0) return stepOf(blobSteps, m->tick);
    return m->tick < 64 || (m->tick & 8) ? 12 : -1;  // flat, blinking out
}

// --- walker

int32_t walkerPicture(const MonsterRec* m) { return 14 + m->dx + ((m->tick & 8) ? 1 : 0); }

// --- bat, and the bat falling after a stomp

bool dropBat(MonsterRec* m) {
    m->dx = 0;
    m->tick = 0;
    m->kind = KIND_FALLING_BAT;
    return true;
}

int32_t batPicture(const MonsterRec* m) { return stepOf(batWings, m->tick); }

void batFalls(MonsterRec* m) {
    if (m->tick >= 12) m->active = 0;
}

int32_t fallingBatPicture(const MonsterRec* m) { return 35 + m->tick / 4; }

// --- swimmer

void swim(MonsterRec* m, const Figure*) {
    const int32_t speed = (sinusWave[size_t(m->tick & 127)] >> 5) + 1;
    m->dx = m->dx < 0 ? -speed : speed;
}

int32_t swimmerPicture(const MonsterRec* m) { return 54 + ((m->tick / 15) & 1) + (m->dx < 1 ? -1 : 1); }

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

int32_t armouredPicture(const MonsterRec* m) {
    if (m->dx > 0) return 121 + ((m->tick & 15) >> 2);
    if (m->dx < 0) return 144 - ((m->tick & 15) >> 2);
    return m->tick < 186 ? 125 : 126;  // on its back, kicking before it gets up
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

int32_t chickenPicture(const MonsterRec* m) {
    const int32_t t = m->tick;
    switch (m->aux) {
    case CHICKEN_ALERTED:  // looks round, left and right, while it makes up its mind
        if (t < 10 || (t >= 40 && t < 45) || (t >= 50 && t < 55)) return 79;
        return 78;
    case CHICKEN_FLEEING: return stepOf(chickenRun, t);
    default: return 77;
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

int32_t popperPicture(const MonsterRec* m) { return (m->aux < 0 ? 211 : 231) + m->pose; }

// --- bobber

void bob(MonsterRec* m, const Figure*) { m->y = m->homeY - (sinusWave[size_t(m->tick & 127)] >> 2); }

int32_t bobberPicture(const MonsterRec* m) { return 220 + ((m->tick & 31) >> 3); }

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

// The chick, and the small Duvodo: facing left or not.
int32_t chickPicture(const MonsterRec* m) { return m->dx < 0 ? 77 : 78; }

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

// Grown, it is drawn as the boss: standing while it flashes (pose 1), flapping for good (2).
int32_t duvodoLook(const MonsterRec* m) { return m->pose == 1 ? BOSS_WAITING : m->pose == 2 ? BOSS_CIRCUIT : 0; }

// Walkers turn at walls and at ledges; fliers and swimmers only at walls.
constexpr int32_t KF_WALKS = KF_WALL_TURNS | KF_LEDGE_TURNS;

constexpr KindInfo KINDS[] = {
    {.kind = KIND_NONE, .flags = KF_WALKS, .picture = unknownPicture},
    {.kind = KIND_BLOB,
     .flags = KF_STOMPABLE | KF_WALKS | KF_GRAVITY,
     .points = STOMP_POINTS,
     .flatTicks = 120,
     .stomp = flatten,
     .picture = blobPicture},
    {.kind = KIND_WALKER, .flags = KF_WALKS | KF_GRAVITY, .picture = walkerPicture},
    {.kind = KIND_BAT,
     .flags = KF_STOMPABLE | KF_WALL_TURNS,
     .damage = DAMAGE_HEAVY,
     .points = STOMP_POINTS,
     .stomp = dropBat,
     .picture = batPicture},
    {.kind = KIND_FALLING_BAT, .flags = KF_WALL_TURNS, .timer = batFalls, .picture = fallingBatPicture},
    {.kind = KIND_SWIMMER, .flags = KF_WALL_TURNS, .think = swim, .picture = swimmerPicture},
    {.kind = KIND_ARMOURED,
     .flags = KF_STOMPABLE | KF_WALKS | KF_GRAVITY | KF_STRIDES,
     .damage = DAMAGE_HEAVY,
     .points = STOMP_POINTS,
     .dx = -2,
     .aux = -2,
     .stomp = topple,
     .timer = getUp,
     .picture = armouredPicture},
    {.kind = KIND_CHICKEN,
     .flags = KF_STOMPABLE,
     .dx = 0,
     .aux = CHICKEN_IDLE,
     .think = watchHero,
     .shown = startle,
     .picture = chickenPicture},
    {.kind = KIND_POPPER,
     .flags = KF_WALKS | KF_HURTS_STANDING,
     .dx = 0,
     .tick = -1,
     .think = pop,
     .picture = popperPicture},
    {.kind = KIND_BOBBER, .flags = KF_WALKS | KF_BASELINE, .think = bob, .picture = bobberPicture},
    {.kind = KIND_CHICK,
     .flags = KF_STOMPABLE | KF_WALL_TURNS | KF_GRAVITY,
     .start = hatch,
     .think = wander,
     .stomp = squash,
     .picture = chickPicture},
    {.kind = KIND_DUVODO,
     .flags = KF_LEDGE_TURNS,
     .dx = 0,
     .pose = 0,
     .think = runDuvodo,
     .picture = chickPicture,
     .bigLook = duvodoLook},
};

constexpr bool rowsInOrder() {
    for (int32_t i = 0; i < int32_t(std::size(KINDS)); ++i)
        if (KINDS[i].kind != i || KINDS[i].picture == nullptr) return false;
    return true;
}
static_assert(std::size(KINDS) == KIND_COUNT, "every monster kind needs its row");
static_assert(rowsInOrder(), "the rows go in kind order, each with its picture");

}  // namespace

const KindInfo& kindInfo(int32_t kind) { return KINDS[kind > 0 && kind < KIND_COUNT ? kind : KIND_NONE]; }

int32_t monsterBigLook(const MonsterRec* m) {
    const KindInfo& k = kindInfo(m->kind);
    return k.bigLook ? k.bigLook(m) : 0;
}
