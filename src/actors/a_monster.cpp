// Monsters: creation in the lowest free slot, one tick of each kind with its contact with the
// hero, and removal.
#include "actors/a_actors.h"
#include "misc/m_misc.h"

void setMonster(MonsterRec* rec, int32_t x, int32_t y, int32_t kind) {
    rec->x = x;
    rec->y = rec->homeY = y;
    rec->kind = kind;
    rec->active = 1;
    rec->dx = -1;
    rec->fall = rec->tick = rec->extra = 0;
    switch (kind) {
    case KIND_BLOB:
    case KIND_BAT: rec->stompable = 1; break;
    case KIND_ARMOURED:
        rec->dx = rec->aux = -2;
        rec->stompable = 1;
        break;
    case KIND_CHICKEN:
        rec->dx = rec->aux = 0;
        rec->stompable = 1;
        break;
    case KIND_POPPER:
        rec->dx = 0;
        rec->stompable = 0;
        rec->tick = -1;
        break;
    case KIND_CHICK:
        rec->stompable = 1;
        rec->extra = (M_Random() & 1023) + 255;  // a life of 255..1278 ticks
        rec->aux = (M_Random() & 63) + 25;       // the first decision after 25..88 ticks
        break;
    case KIND_DUVODO:
        rec->dx = 0;
        rec->pose = 0;
        rec->stompable = 0;
        break;
    default: rec->stompable = 0; break;
    }
}

int32_t startMonster(int32_t x, int32_t y, int32_t kind) {
    for (MonsterRec& m : game.monst)
        if (!m.active) {
            setMonster(&m, x, y, kind);
            return 1;
        }
    return 0;
}

void killMonster(MonsterRec* rec) { rec->active = 0; }

void killMonsters() {
    for (MonsterRec& m : game.monst) m.active = 0;
}

// --- one tick of a monster

namespace {

int32_t mapRight() { return game.mapLength * BLOCK_SIZE; }

// The height a kind's walls and ledges are tested at: the bobber's base line, else its top.
int32_t refHeight(const MonsterRec* m) { return m->kind == KIND_BOBBER ? m->homeY : m->y; }

// The map's ends are walls; a row below the map is never in the way.
bool wallAhead(const MonsterRec* m, int32_t h) {
    const int32_t probe = m->dx > 0 ? m->x + BLOCK_SIZE : m->x + m->dx;
    return isSolidPos(probe, h, 0) || isSolidPos(probe, h + 15, 0);
}

// At a block edge, no floor ahead turns the monster round; the bottom row has none.
bool ledgeAhead(const MonsterRec* m, int32_t h) {
    if (m->x & 15) return false;
    const int32_t ahead = m->dx > 0 ? m->x + BLOCK_SIZE : m->x - 1;
    if (ahead < 0 || ahead >= mapRight()) return false;
    if (h + BLOCK_SIZE > LAST_TABLE_BLOCK) return true;
    return !isSolidPos(ahead, h + BLOCK_SIZE, 0);
}

bool fliesThrough(int32_t kind) {
    return kind == KIND_BAT || kind == KIND_FALLING_BAT || kind == KIND_SWIMMER || kind == KIND_CHICK;
}

// Moves a monster whose reference height sits on a row; returns whether it took the step.
bool stepAcross(MonsterRec* m) {
    const int32_t h = refHeight(m);
    if (m->dx == 0 || (h & 15)) return false;
    if (m->kind == KIND_CHICKEN) {
        m->x += m->dx;
    } else if (m->kind == KIND_DUVODO) {
        if (ledgeAhead(m, h)) m->dx = -m->dx;
        else m->x += m->dx;
    } else if (wallAhead(m, h)) {
        m->dx = -m->dx;
    } else if (fliesThrough(m->kind) || !ledgeAhead(m, h)) {
        m->x += m->dx;
    } else {
        m->dx = -m->dx;
    }
    return true;
}

bool feelsGravity(int32_t kind) {
    return kind == KIND_BLOB || kind == KIND_WALKER || kind == KIND_ARMOURED || kind == KIND_CHICK;
}

bool supported(const MonsterRec* m) {
    const int32_t x = m->x, y = m->y, right = mapRight();
    if (x < 0 || x >= right) return true;
    if (y + BLOCK_SIZE > LAST_TABLE_BLOCK) return x + 15 >= right;
    return isSolidPos(x, y + BLOCK_SIZE, 0) || (x + 15 < right && isSolidPos(x + 15, y + BLOCK_SIZE, 0));
}

// An armoured walker on a block edge strides over a hole one block wide.
bool crossesGap(const MonsterRec* m) {
    if (m->kind != KIND_ARMOURED || m->dx == 0 || (m->x & 15) || (m->y & 15)) return false;
    const int32_t p = m->dx > 0 ? m->x + BLOCK_SIZE : m->x - 1;
    if (p < 0 || p >= mapRight()) return false;
    return !isSolidPos(p, m->y, 0) && isSolidPos(p, m->y + BLOCK_SIZE, 0);
}

void applyGravity(MonsterRec* m) {
    if (supported(m) || crossesGap(m)) {
        m->y &= ~15;
        m->fall = 3;
    } else {
        m->y += m->fall / 3;
        m->fall += 1;
    }
}

void flee(MonsterRec* m) {
    m->dx = 3;
    m->aux = CHICKEN_FLEEING;
    m->y = m->homeY;
    m->tick = 0;
    playSFX(SFX_DUVODOESCAPE);
}

void swim(MonsterRec* m) {
    const int32_t speed = (sinusWave[size_t(m->tick & 127)] >> 5) + 1;
    m->dx = m->dx < 0 ? -speed : speed;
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

void bob(MonsterRec* m) { m->y = m->homeY - (sinusWave[size_t(m->tick & 127)] >> 2); }

// Wanders, now and then turning toward the hero, until its life runs out.
void wander(MonsterRec* m, const Figure* hero) {
    if (m->aux <= m->tick) {
        if ((M_Random() & 31) < 7) m->dx = hero->x >= m->x ? 1 : -1;
        m->tick = 0;
        m->aux = (M_Random() & 63) + 25;
    }
    if (--m->extra <= 0) m->active = 0;
}

void toggleGrowth(MonsterRec* m) {
    m->pose = 1 - m->pose;
    game.drawBackground = 1 - game.drawBackground;
}

// Duvodo stands for 70 ticks, runs, stops to flash, runs again while the screen flashes, and
// is the big chicken from then on; past the level's end it stands.
void runDuvodo(MonsterRec* m) {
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

void kindStep(MonsterRec* m, const Figure* hero) {
    switch (m->kind) {
    case KIND_SWIMMER: swim(m); break;
    case KIND_CHICKEN: watchHero(m, hero); break;
    case KIND_POPPER: pop(m, hero); break;
    case KIND_BOBBER: bob(m); break;
    case KIND_CHICK: wander(m, hero); break;
    case KIND_DUVODO: runDuvodo(m); break;
    default: break;
    }
}

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool landsOn(const MonsterRec* m, const Figure* hero) {
    return m->stompable == 1 && hero->dy > 7 && inRange(hero->x, m->x - 15, m->x + 16) &&
           inRange(hero->y, m->y - 15, m->y - 1);
}

void stomped(MonsterRec* m, Figure* hero) {
    switch (m->kind) {
    case KIND_BLOB:
        m->dx = 0;
        m->tick = 0;
        playSFX(SFX_GLUTTOKILLS);
        addScore(STOMP_POINTS);
        break;
    case KIND_BAT:
        playSFX(SFX_GLUTTOKILLS);
        m->dx = 0;
        m->tick = 0;
        m->kind = KIND_FALLING_BAT;
        addScore(STOMP_POINTS);
        break;
    case KIND_ARMOURED:
        playSFX(SFX_GLUTTOKILLS);
        m->aux = m->dx;  // it gets up facing the other way
        m->extra += 1;
        m->tick = 0;
        m->dx = 0;
        if (m->extra == 1) addScore(STOMP_POINTS);
        break;
    case KIND_CHICK:
        playSFX(SFX_GLUTTOKILLS);
        m->aux = m->dx;
        m->tick = 0;
        m->dx = 0;
        m->active = 0;
        break;
    default: break;  // a running chicken only lets the hero bounce
    }
    hero->bounce = 1;
}

void hurts(const MonsterRec* m, Figure* hero) {
    if (hero->hurtTime || hero->powerTime) return;
    if (!inRange(hero->x, m->x - 12, m->x + 13) || !inRange(hero->y, m->y - 9, m->y + 10)) return;
    hero->hurtTime = HURT_TIME;
    const int32_t damage = m->kind == KIND_BAT || m->kind == KIND_ARMOURED ? DAMAGE_HEAVY : DAMAGE_LIGHT;
    if (game.energyLeft > damage) {
        game.energyLeft -= damage;
        playSFX(SFX_INJURE);
    } else {
        game.energyLeft = 0;
        hero->fallChannel = playSFX(SFX_KILLEDBYENEMY);  // the hunger rule then stays quiet
    }
}

// Standing monsters neither hurt nor can be stomped; the popper hurts even hidden.
void touchHero(MonsterRec* m, Figure* hero) {
    if (!hero->active || hero->dying || hero->mode == MODE_TOILET) return;
    if ((m->dx == 0 && m->kind != KIND_POPPER) || !m->active) return;
    if (landsOn(m, hero)) stomped(m, hero);
    else hurts(m, hero);
}

void runTimers(MonsterRec* m) {
    if (m->tick >= 226 && m->kind == KIND_ARMOURED && m->dx == 0) m->dx = -m->aux;
    else if (m->tick >= 12 && m->kind == KIND_FALLING_BAT) m->active = 0;
}

}  // namespace

void updateMonster(MonsterRec* rec, Figure* hero) {
    if (!rec->active) return;
    rec->tick += 1;
    const bool stepped = stepAcross(rec);
    if (rec->kind == KIND_BLOB && !stepped && rec->tick == 120) rec->active = 0;  // a flat blob is gone
    if (feelsGravity(rec->kind)) applyGravity(rec);
    kindStep(rec, hero);
    touchHero(rec, hero);
    runTimers(rec);
    if (rec->x + 250 < game.step || rec->y > 248) rec->active = 0;  // left far behind, or fallen out
}

void updateMonsters(Figure* hero) {
    for (MonsterRec& m : game.monst) updateMonster(&m, hero);
}

// Run once per shown frame, after the update: an idle chicken lifts by a pixel every 100
// ticks for 5, and an alerted one runs off 85 ticks after it saw the hero.
void startleChickens() {
    for (MonsterRec& m : game.monst) {
        if (!m.active || m.kind != KIND_CHICKEN) continue;
        if (m.aux == CHICKEN_IDLE) {
            if (m.tick == 5 && m.y != m.homeY) {
                m.tick = 0;
                m.y = m.homeY;
            } else if (m.tick == 100 && m.y == m.homeY) {
                m.y = m.homeY - 1;
                m.tick = 0;
            }
        } else if (m.aux == CHICKEN_ALERTED && m.tick > 84) {
            flee(&m);
        }
    }
}

static void spawnMonster(int32_t x, int32_t y, int32_t kind) { startMonster(x, y, kind); }

void A_PlugIntoWorld() { spawner = Spawner{spawnMonster, bossSetStartPos, clearPlatforms, addPlatform}; }
