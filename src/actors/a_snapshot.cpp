// The rules' state between two ticks, saved and put back whole: tools that search a level
// over inputs try a move, look at the outcome and come back to try another.
#include <cstring>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"

void A_SaveRules(RulesState* s, int32_t withBlocks) {
    const size_t cells = withBlocks ? size_t(mapLength) * MAP_ROWS : 0;
    s->blocks.resize(cells);
    for (size_t i = 0; i < cells; ++i) s->blocks[i] = mapData[2 * i];
    s->mapLength = mapLength;
    s->world = {step, startx, starty, startf, endx};
    s->anims = aos;
    s->monsters = monst;
    s->platforms = platforms;
    s->pcount = pcount;
    s->account = {lives, score, energyLeft, airLeft, flagInWater, pooAction, t2go, drawBackground, last_right, last_left};
    std::memcpy(s->message.data(), messageString, sizeof messageString);
    s->boss = bossMonster;
    s->bossState = {boss_state, bossCircleIndex, bossEnergy};
    s->rng = M_RandomState();
    s->flow = {level, paused, workflow, skipLevel};
    s->cheats = cheatStruct;
}

int32_t A_RestoreRules(const RulesState* s) {
    // the map itself (its size and phases) comes from the level file: only a state of the
    // same level can be put back
    const size_t cells = size_t(mapLength) * MAP_ROWS;
    if (s->mapLength != mapLength || !mapData || (!s->blocks.empty() && s->blocks.size() != cells)) return 0;
    for (size_t i = 0; i < s->blocks.size(); ++i) mapData[2 * i] = s->blocks[i];
    step = s->world[0];
    startx = s->world[1];
    starty = s->world[2];
    startf = s->world[3];
    endx = s->world[4];
    aos = s->anims;
    monst = s->monsters;
    platforms = s->platforms;
    pcount = s->pcount;
    const auto& a = s->account;
    lives = a[0];
    score = a[1];
    energyLeft = a[2];
    airLeft = a[3];
    flagInWater = a[4];
    pooAction = a[5];
    t2go = a[6];
    drawBackground = a[7];
    last_right = a[8];
    last_left = a[9];
    std::memcpy(messageString, s->message.data(), sizeof messageString);
    bossMonster = s->boss;
    boss_state = s->bossState[0];
    bossCircleIndex = s->bossState[1];
    bossEnergy = s->bossState[2];
    M_SetRandomState(s->rng);
    level = s->flow[0];
    paused = s->flow[1];
    workflow = s->flow[2];
    skipLevel = s->flow[3];
    cheatStruct = s->cheats;
    return 1;
}
