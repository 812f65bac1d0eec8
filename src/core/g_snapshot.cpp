// A moment of play saved whole and put back: the rules' state, the hero, input and the frame
// loop's counters. Together with the map's blocks this is what the state hash covers, and
// more (the held keys, the latest events), so a run continued from a put-back moment plays
// exactly as the first did.
#include "core/g_game.h"
#include "input/i_input.h"

int32_t G_SavePlay(PlayState* s, int32_t withBlocks) {
    if (gamestate != GS_LEVEL) return 0;
    A_SaveRules(&s->rules, withBlocks);
    s->hero = game.player;
    I_SaveInput(&s->input);
    s->frame = {levelTime, savedTempo, runFinished, runGameOver, drawThisFrame};
    s->gametic = gametic;
    return 1;
}

int32_t G_RestorePlay(const PlayState* s) {
    if (gamestate != GS_LEVEL || !A_RestoreRules(&s->rules)) return 0;
    game.player = s->hero;
    I_RestoreInput(&s->input);
    levelTime = s->frame[0];
    savedTempo = s->frame[1];
    runFinished = s->frame[2];
    runGameOver = s->frame[3];
    drawThisFrame = s->frame[4];
    gametic = s->gametic;
    return 1;
}
