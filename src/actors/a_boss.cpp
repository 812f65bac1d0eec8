// The boss: the grown-up Duvodo on the last level. It waits for the hero, chases him, flies a
// rectangle throwing chicks, dives when he comes close, and falls after ten stomps.
#include "actors/a_actors.h"
#include "misc/m_misc.h"

void boss_Init() {
    game.boss_state = BOSS_NONE;
    game.bossMonster.extra = 0;
    game.bossMonster.tick = 0;
    game.bossEnergy = BOSS_ENERGY_FULL;
    game.bossMonster.dx = 1;
    game.bossMonster.aux = 1;
    game.bossMonster.x = 256;
    game.bossMonster.y = 176;
}

void bossSetState(int32_t state) { game.boss_state = state; }

void bossSetStartPos(int32_t x, int32_t y) {
    game.bossMonster.x = x;
    game.bossMonster.y = y;
}

namespace {

constexpr int32_t WAKE_DISTANCE = 159;
constexpr int32_t DIVE_DISTANCE = 31;
constexpr int32_t FLIGHT_SPEED = 2;

int32_t sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Two pixels toward the target, never past it.
int32_t approach(int32_t from, int32_t to) {
    const int32_t d = to - from;
    return from + (d > FLIGHT_SPEED ? FLIGHT_SPEED : d < -FLIGHT_SPEED ? -FLIGHT_SPEED : d);
}

void waitForHero(MonsterRec* b, int32_t d) {
    if (d >= -WAKE_DISTANCE && d <= WAKE_DISTANCE) {
        game.boss_state = BOSS_CHASE;
        b->tick = 0;
    }
    if (d != 0) b->dx = -sign(d);  // turns to the hero
}

void flyCircuit(MonsterRec* b) {
    const CirclePoint target = KCirclePoints[size_t(game.bossCircleIndex)];
    if (b->x == target.x && b->y == target.y) {
        game.bossCircleIndex += 1;
        if (KCirclePoints[size_t(game.bossCircleIndex)].x == -1) game.bossCircleIndex = 0;
        return;
    }
    if (b->x != target.x) {
        b->dx = sign(target.x - b->x);
        b->x = approach(b->x, target.x);
    }
    if (b->y != target.y) b->y = approach(b->y, target.y);
}

// Now and then a chick drops from under the boss's belly; the timer only paces the draws.
void throwChicks(MonsterRec* b) {
    if (b->tick == 0) {
        b->tick = (M_Random() & 511) + 1;
        return;
    }
    b->tick -= 1;
    if ((M_Random() & 126) == 0) startMonster(b->x + 8, b->y + 31, KIND_CHICK);
}

void circuit(MonsterRec* b, const Figure* hero, int32_t d) {
    const int32_t dy = b->y - hero->y;
    if (dy >= -DIVE_DISTANCE && dy <= DIVE_DISTANCE && d >= -DIVE_DISTANCE && d <= DIVE_DISTANCE &&
        (M_Random() & 16) == 0 && b->extra == 0) {
        game.boss_state = BOSS_CHASE;  // a dive; the circuit's tick still runs
        b->tick = 1;
    }
    flyCircuit(b);
    throwChicks(b);
}

// Hovers toward 16 pixels above the hero, a move in 4 ticks at random.
void keepHeight(MonsterRec* b, const Figure* hero) {
    if (b->y < hero->y - 15) {
        if (b->y < hero->y - 16 && (M_Random() & 6) == 0) b->y += FLIGHT_SPEED;
    } else if ((M_Random() & 6) == 0) {
        b->y -= FLIGHT_SPEED;
    }
}

// The beak, at the boss's front bottom corner, hurts a hero who can be hurt; the boss then
// goes back to its circuit.
void peck(int32_t beakX, int32_t beakY, Figure* hero) {
    if (beakX > hero->x + 15 || beakY <= hero->y || beakY > hero->y + 15) return;
    if (hero->hurtTime != 0 || !isActive(hero)) return;
    hero->hurtTime = HURT_TIME;
    decreaseEnergy(DAMAGE_LIGHT);
    playSFX(SFX_INJURE);
    game.boss_state = BOSS_CIRCUIT;
}

// Returns false when the tick ends with the boss settling over the hero.
bool chase(MonsterRec* b, Figure* hero, int32_t d) {
    keepHeight(b, hero);
    int32_t beakX = 0, beakY = 0;
    if (d < 0) {
        beakX = b->x + BOSS_SIZE;
        beakY = b->y + BOSS_SIZE;
        b->dx = 1;
    } else if (d > 0) {
        beakX = b->x;
        beakY = b->y + BOSS_SIZE;
        b->dx = -1;
    }
    if (b->x == hero->x) {
        if (b->tick == 0) {
            b->tick = 14 + (M_Random() & 15);
            return false;
        }
    } else {
        b->x += FLIGHT_SPEED * b->dx;
        if (hero->x < beakX) peck(beakX, beakY, hero);
    }
    if (b->tick != 0 && --b->tick == 0) game.boss_state = BOSS_CIRCUIT;
    return true;
}

// Landing on the boss's head costs it 10 of its energy and makes it blink, untouchable.
void stompTest(MonsterRec* b, Figure* hero) {
    if (b->extra != 0) {
        if (b->extra > 0) b->extra -= 1;
        return;
    }
    if (hero->dy <= 0 || hero->x < b->x || hero->x > b->x + 16) return;
    if (b->y <= hero->y + 7 || b->y > hero->y + 15 || !isActive(hero)) return;
    b->tick = 0;
    game.boss_state = BOSS_CIRCUIT;
    b->extra = (M_Random() & 63) + 63;
    game.bossEnergy -= BOSS_STOMP_DAMAGE;
    playSFX(SFX_DUVODOESCAPE);
    if (game.bossEnergy <= 0) hero->madeIt = 1;
}

}  // namespace

void updateBoss(Figure* hero) {
    MonsterRec* b = &game.bossMonster;
    const int32_t d = b->x - hero->x;
    switch (game.boss_state) {
    case BOSS_WAITING: waitForHero(b, d); break;
    case BOSS_CIRCUIT: circuit(b, hero, d); break;
    case BOSS_CHASE:
        if (!chase(b, hero, d)) return;
        break;
    default: return;
    }
    stompTest(b, hero);
}

int32_t bossPoseDraws() {
    int32_t n = game.boss_state != BOSS_NONE ? 1 : 0;
    for (const MonsterRec& m : game.monst)
        if (m.active && monsterBigLook(&m)) n += 1;
    return n;
}

void advanceBossPose() { game.bossMonster.pose = (game.bossMonster.pose + bossPoseDraws()) & 15; }
