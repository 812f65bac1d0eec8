// Monster records: creation in the lowest free slot and removal.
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
    for (MonsterRec& m : monst)
        if (!m.active) {
            setMonster(&m, x, y, kind);
            return 1;
        }
    return 0;
}

void killMonster(MonsterRec* rec) { rec->active = 0; }

void killMonsters() {
    for (MonsterRec& m : monst) m.active = 0;
}

static void spawnMonster(int32_t x, int32_t y, int32_t kind) { startMonster(x, y, kind); }

void A_PlugIntoWorld() { spawner = Spawner{spawnMonster, bossSetStartPos, clearPlatforms, addPlatform}; }
