// The rules' state between two ticks, saved and put back whole: tools that search a level
// over inputs try a move, look at the outcome and come back to try another.
#include <cstring>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"

void A_SaveRules(RulesState* s, int32_t withBlocks) {
    const size_t cells = withBlocks ? size_t(game.mapLength) * MAP_ROWS : 0;
    s->blocks.resize(cells);
    for (size_t i = 0; i < cells; ++i) s->blocks[i] = game.mapData[2 * i];
    s->mapLength = game.mapLength;
    s->world = {game.step, game.startx, game.starty, game.startf, game.endx};
    s->anims = game.aos;
    s->monsters = game.monst;
    s->platforms = game.platforms;
    s->pcount = game.pcount;
    s->account = {game.lives, game.score, game.energyLeft, game.airLeft, game.flagInWater, game.pooAction, game.t2go, game.drawBackground, game.last_right, game.last_left};
    std::memcpy(s->message.data(), game.messageString, sizeof game.messageString);
    s->boss = game.bossMonster;
    s->bossState = {game.boss_state, game.bossCircleIndex, game.bossEnergy};
    s->rng = M_RandomState();
    s->flow = {game.level, game.paused, game.workflow, game.skipLevel};
    s->cheats = game.cheatStruct;
}

int32_t A_RestoreRules(const RulesState* s) {
    // the map itself (its size and phases) comes from the level file: only a state of the
    // same level can be put back
    const size_t cells = size_t(game.mapLength) * MAP_ROWS;
    if (s->mapLength != game.mapLength || game.mapData.empty() || (!s->blocks.empty() && s->blocks.size() != cells)) return 0;
    for (size_t i = 0; i < s->blocks.size(); ++i) game.mapData[2 * i] = s->blocks[i];
    game.step = s->world[0];
    game.startx = s->world[1];
    game.starty = s->world[2];
    game.startf = s->world[3];
    game.endx = s->world[4];
    game.aos = s->anims;
    game.monst = s->monsters;
    game.platforms = s->platforms;
    game.pcount = s->pcount;
    const auto& a = s->account;
    game.lives = a[0];
    game.score = a[1];
    game.energyLeft = a[2];
    game.airLeft = a[3];
    game.flagInWater = a[4];
    game.pooAction = a[5];
    game.t2go = a[6];
    game.drawBackground = a[7];
    game.last_right = a[8];
    game.last_left = a[9];
    std::memcpy(game.messageString, s->message.data(), sizeof game.messageString);
    game.bossMonster = s->boss;
    game.boss_state = s->bossState[0];
    game.bossCircleIndex = s->bossState[1];
    game.bossEnergy = s->bossState[2];
    M_SetRandomState(s->rng);
    game.level = s->flow[0];
    game.paused = s->flow[1];
    game.workflow = s->flow[2];
    game.skipLevel = s->flow[3];
    game.cheatStruct = s->cheats;
    return 1;
}
