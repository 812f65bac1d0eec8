// Monsters: creation in the lowest free slot, the tick every kind goes through with its contact
// with the hero, and removal. What sets one kind apart is its row in kindInfo (a_kinds.cpp).
#include "actors/a_actors.h"
#include "misc/m_misc.h"

void setMonster(MonsterRec* rec, int32_t x, int32_t y, int32_t kind) {
    const KindInfo& k = kindInfo(kind);
    rec->x = x;
    rec->y = rec->homeY = y;
    rec->kind = kind;
    rec->active = 1;
    rec->dx = k.dx;
    rec->fall = rec->extra = 0;
    rec->tick = k.tick;
    if (k.aux != KEEP_OLD) rec->aux = k.aux;
    if (k.pose != KEEP_OLD) rec->pose = k.pose;
    rec->stompable = (k.flags & KF_STOMPABLE) ? 1 : 0;
    if (k.start) k.start(rec);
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

bool has(const MonsterRec* m, int32_t flag) { return (kindInfo(m->kind).flags & flag) != 0; }

int32_t mapRight() { return game.mapLength * BLOCK_SIZE; }

// The height a kind's walls and ledges are tested at.
int32_t refHeight(const MonsterRec* m) { return has(m, KF_BASELINE) ? m->homeY : m->y; }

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

// Moves a monster whose reference height sits on a row; returns whether it took the step.
bool stepAcross(MonsterRec* m) {
    const int32_t h = refHeight(m);
    if (m->dx == 0 || (h & 15)) return false;
    if ((has(m, KF_WALL_TURNS) && wallAhead(m, h)) || (has(m, KF_LEDGE_TURNS) && ledgeAhead(m, h))) m->dx = -m->dx;
    else m->x += m->dx;
    return true;
}

bool supported(const MonsterRec* m) {
    const int32_t x = m->x, y = m->y, right = mapRight();
    if (x < 0 || x >= right) return true;
    if (y + BLOCK_SIZE > LAST_TABLE_BLOCK) return x + 15 >= right;
    return isSolidPos(x, y + BLOCK_SIZE, 0) || (x + 15 < right && isSolidPos(x + 15, y + BLOCK_SIZE, 0));
}

// A strider on a block edge steps over a hole one block wide.
bool crossesGap(const MonsterRec* m) {
    if (!has(m, KF_STRIDES) || m->dx == 0 || (m->x & 15) || (m->y & 15)) return false;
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

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool landsOn(const MonsterRec* m, const Figure* hero) {
    return m->stompable == 1 && hero->dy > 7 && inRange(hero->x, m->x - 15, m->x + 16) &&
           inRange(hero->y, m->y - 15, m->y - 1);
}

// A kind without a reaction (the running chicken) only lets the hero bounce.
void stomped(MonsterRec* m, Figure* hero) {
    const KindInfo& k = kindInfo(m->kind);
    if (k.stomp) {
        playSFX(SFX_GLUTTOKILLS);
        if (k.stomp(m)) addScore(k.points);
    }
    hero->bounce = 1;
}

void hurts(const MonsterRec* m, Figure* hero) {
    if (hero->hurtTime || hero->powerTime) return;
    if (!inRange(hero->x, m->x - 12, m->x + 13) || !inRange(hero->y, m->y - 9, m->y + 10)) return;
    hero->hurtTime = HURT_TIME;
    const int32_t damage = kindInfo(m->kind).damage;
    if (game.energyLeft > damage) {
        game.energyLeft -= damage;
        playSFX(SFX_INJURE);
    } else {
        game.energyLeft = 0;
        hero->fallChannel = playSFX(SFX_KILLEDBYENEMY);  // the hunger rule then stays quiet
    }
}

// Standing monsters neither hurt nor can be stomped, but for the kinds that hurt standing.
void touchHero(MonsterRec* m, Figure* hero) {
    if (!hero->active || hero->dying || hero->mode == MODE_TOILET) return;
    if ((m->dx == 0 && !has(m, KF_HURTS_STANDING)) || !m->active) return;
    if (landsOn(m, hero)) stomped(m, hero);
    else hurts(m, hero);
}

}  // namespace

// A stomp may change the kind (the bat falls), so each step reads the row afresh.
void updateMonster(MonsterRec* rec, Figure* hero) {
    if (!rec->active) return;
    rec->tick += 1;
    const bool stepped = stepAcross(rec);
    const int32_t flatTicks = kindInfo(rec->kind).flatTicks;
    if (flatTicks && !stepped && rec->tick == flatTicks) rec->active = 0;  // a flat blob is gone
    if (has(rec, KF_GRAVITY)) applyGravity(rec);
    if (const auto think = kindInfo(rec->kind).think) think(rec, hero);
    touchHero(rec, hero);
    if (const auto timer = kindInfo(rec->kind).timer) timer(rec);
    if (rec->x + 250 < game.step || rec->y > 248) rec->active = 0;  // left far behind, or fallen out
}

void updateMonsters(Figure* hero) {
    for (MonsterRec& m : game.monst) updateMonster(&m, hero);
}

void monstersSeeFrame() {
    for (MonsterRec& m : game.monst) {
        if (!m.active) continue;
        if (const auto shown = kindInfo(m.kind).shown) shown(&m);
    }
}

static void spawnMonster(int32_t x, int32_t y, int32_t kind) { startMonster(x, y, kind); }

void A_PlugIntoWorld() { spawner = Spawner{spawnMonster, bossSetStartPos, clearPlatforms, addPlatform}; }
