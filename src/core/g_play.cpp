// The play frame: one pass of a running level, and the pause menu.
#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "core/g_game.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "render/r_render.h"
#include "world/w_world.h"

namespace {

bool opening() { return game.levelTime < OPENING_FRAMES && game.level != 0; }

// A finished power-up block: speed and immunity for 600 frames, and the music half as fast again.
// One taken while another runs only starts the clock again: read then, the song's tempo would be
// the sped-up one, and the end of the power-up would leave the song fast for good.
void powerUp() {
    if (game.player.powerTime == 0) {
        game.savedTempo = MP_GetTempo(music);
        MP_SetTempo(music, (game.savedTempo * 3) >> 1);
    }
    grantPowerUp(&game.player);
}

// What moves in a play frame, in the order the rules need.
void updatePlay() {
    const int32_t r = updateAnims();
    if (r & ANIM_POWER_UP) powerUp();
    else if (r & ANIM_LEVEL_WON) game.player.madeIt = MADE_IT_WARP;
    updateMonsters(&game.player);
    updateBoss(&game.player);
    updatePlatforms(&game.player);
    if (game.player.active) {
        walk(&game.player, game.left, game.right, game.up, game.jump, game.crawl, game.step, music, game.savedTempo);
        applyMeters(&game.player);
    }
}

// The pause menu: lines 1 "START OVER" (only with a life to spare), 2 "GO ON", 3 "EXIT" and,
// with the skip cheat, 4 "SKIP LEVEL".
int32_t pauseLines() { return game.cheatStruct.word[CHEAT_SKIP_OPTION] ? PAUSE_SKIP_LEVEL : PAUSE_EXIT; }

void confirmPauseLine() {
    game.paused = 0;
    const int32_t line = game.workflow;
    game.workflow = PAUSE_NONE;
    switch (line) {
    case PAUSE_START_OVER:
        killFigure(&game.player, CAUSE_START_OVER);
        playSFX(SFX_INJURE);
        break;
    case PAUSE_EXIT: game.escape = 1; break;
    case PAUSE_SKIP_LEVEL: game.skipLevel = 1; break;
    default: break;
    }
}

// The key that opened the pause menu closes it again, as GO ON.
void goOn() {
    game.workflow = PAUSE_GO_ON;
    confirmPauseLine();
}

void pauseMenu() {
    if (game.lastKeyTyped == CTRL_PAUSE) {
        goOn();
        return;
    }
    const int32_t n = pauseLines();
    int32_t top = 124, line = -1;
    checkMouseLine(&top, &top, 0, n * 18, 18, &line);
    if (line >= 1 && line <= n) {
        if (line == game.workflow) game.lastKeyTyped = CTRL_JUMP;  // a click on the chosen line confirms it
        else if (line != PAUSE_START_OVER || game.lives > 1) game.workflow = line;
    }
    const int32_t t = game.lastKeyTyped;
    const bool jumpMeansUp = jumpIsUp();
    if (t == CTRL_RIGHT || t == CTRL_DOWN) {
        game.workflow = game.workflow >= n ? (game.lives < 2 ? PAUSE_GO_ON : PAUSE_START_OVER) : game.workflow + 1;
        playSFX(SFX_SELECTMENU);
    } else if (t == CTRL_UP || t == CTRL_LEFT || (t == CTRL_JUMP && jumpMeansUp)) {
        game.workflow = game.workflow <= 1 ? n : game.workflow - 1;
        if (game.workflow == PAUSE_START_OVER && game.lives < 2) game.workflow = n;
        playSFX(SFX_SELECTMENU);
    } else if (t == CTRL_START || (t == CTRL_JUMP && !jumpMeansUp)) {
        confirmPauseLine();
    }
}

// Whether this frame ends the level's frame loop: a death's wait run out, a won level, a game left.
bool levelEnds() {
    if (!game.player.active) {
        game.player.timer -= 1;
        if (game.player.timer < 1 && game.level != 0) return true;
    }
    return haveMadeit(&game.player) || game.escape;
}

}  // namespace

void checkKey(int32_t lvl, int32_t canPause) {
    updateControls();
    const bool mayPause = lvl > 0 && canPause != 0;
    if (game.done) {
        if (mayPause) {
            if (game.paused == 0) {
                game.paused = 1;
                game.workflow = PAUSE_GO_ON;
            } else {
                goOn();  // Escape again: back to play
            }
            game.done = 0;
        } else {
            game.escape = 1;
        }
    }
    // The window losing the focus, or the pad in use going away, pauses play; on the menu the
    // request lapses, and while the hero cannot pause it waits until he can.
    if (game.pauseRequest && lvl <= 0) game.pauseRequest = 0;
    if (game.pauseRequest && mayPause) {
        game.pauseRequest = 0;
        if (game.paused == 0) {
            game.paused = 1;
            game.workflow = PAUSE_GO_ON;
        }
    }
    // the pause key pauses too: a key bound as "pause" that did nothing would be plainly wrong
    if (mayPause && (game.lastKeyTyped == CTRL_START || game.lastKeyTyped == CTRL_PAUSE) && game.paused == 0) {
        game.paused = 1;
        game.workflow = PAUSE_GO_ON;
        game.lastKeyTyped = 0;
    }
    if (game.skipLevel) {
        game.skipLevel = 0;
        game.cheatStruct.word[CHEAT_SKIP_REQUEST] = 1;
    }
}

void G_PlayTicker() {
    if (levelEnds()) {
        game.gameaction = GA_LEVEL_OVER;
        return;
    }
    if (opening()) {
        game.lastKeyTyped = 0;
        game.lastKey = 0;
    } else {
        checkKey(game.level, game.player.active && !game.player.dying);
        if (game.cheatStruct.word[CHEAT_SKIP_REQUEST]) {
            game.cheatStruct.word[CHEAT_SKIP_REQUEST] = 0;
            game.player.madeIt = MADE_IT_SKIPPED;
        }
    }
    if (game.paused && game.level != 0) {
        pauseMenu();
    } else if (!opening()) {
        updatePlay();
        if (game.level != 0 && game.levelClock < LEVEL_CLOCK_MAX) game.levelClock += 1;
        if (!game.player.active && game.level == 0 && checkMenuKeys()) {
            game.frameTime = game.levelTime;
            game.gameaction = GA_MENU_CHOICE;
            return;
        }
    }
    sceneTick();
    game.frameTime = game.levelTime;
    game.levelTime += 1;
    if (game.t2go > 0) game.t2go -= 1;
}

void G_PlayDrawer() {
    drawScreen(game.frameTime, &game.player);
    if (game.level == 0) drawMainMenuItems(game.frameTime);
}
