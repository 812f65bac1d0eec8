// The level tally: the finished level stays on screen without the hero while the victory tune
// plays; the food, life and warp bonuses are counted into the score one after the other, a
// hint about the chicken closes it, and the player acknowledges.
#include <cstdio>

#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "frontend/f_frontend.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"

namespace {

constexpr int32_t FIRST_FRAME = 192;  // the tally's frame count goes on from a level's, past the opening
constexpr int32_t FRAMES = 200;
constexpr int32_t FOOD_AT = 242, LIFE_AT = 292, WARP_AT = 342;
constexpr int32_t CHASE_LEVEL = 33;

constexpr int32_t BONUS_MESSAGES[3] = {MSG_FOOD_BONUS, MSG_LIFE_BONUS, MSG_WARP_BONUS};

TallyState& tally = game.tally;

int32_t titleMessage() {
    if (game.player.madeIt == MADE_IT_WARP) return MSG_WARPED;
    if (game.level == BOSS_LEVEL) return MSG_VICTORY;
    return game.level == CHASE_LEVEL ? MSG_GOTCHA : MSG_NO_MEAT;
}

// The level's time, and the best before it or the news that it is the best: in the small font
// between the bonuses and the hint, once the last bonus is shown. The bonus lines stand closer
// (18 pixels, as the pause menu's) to leave it room.
constexpr int32_t BONUS_Y = 84, BONUS_STEP = 18;
constexpr int32_t TIME_LINE_Y = 144;

void drawTimeLine() {
    const int32_t hz = set50HZMode ? 50 : 60;
    char now[16], best[16], line[64];
    M_FormatTime(game.levelClock, hz, now, sizeof now, TIME_SHOWN);
    M_FormatTime(bestTimeOf(game.level), hz, best, sizeof best, TIME_SHOWN);
    if (tally.newBest) std::snprintf(line, sizeof line, "%s %s   %s", message(MSG_TIME), now, message(MSG_NEW_BEST));
    else std::snprintf(line, sizeof line, "%s %s   %s %s", message(MSG_TIME), now, message(MSG_BEST), best);
    drawTextCenterAt(screen, line, TIME_LINE_Y, font);
}

int32_t tallyInit() {
    tally.bonus[0] = game.energyLeft / 744;
    tally.bonus[1] = game.lives <= 9 ? 20 * game.lives : 199;
    tally.bonus[2] = game.player.madeIt == MADE_IT_WARP ? 100 : 0;
    stopMusic(music);
    music = loadMusic(MUSIC_LEVEL_COMPLETE);
    MP_PlayMusic(music, 0);
    game.player.active = 0;  // not drawn, and nothing touches him
    tally.frame = FIRST_FRAME - 1;
    tally.acknowledging = game.player.madeIt == MADE_IT_SKIPPED ? -1 : 0;  // a skipped level shows no tally
    // a skipped level was not finished, so it has no time to keep; the bonuses belong to the finish
    const int32_t bonuses = tally.bonus[0] + tally.bonus[1] + tally.bonus[2];
    tally.newBest = tally.acknowledging < 0 ? 0 : noteLevelFinished(game.level, game.levelClock, game.score + bonuses);
    return 0;
}

int32_t tallyUpdate() {
    if (tally.acknowledging < 0) return 1;
    if (tally.acknowledging) return game.lastKey || game.lastMouse;
    if (tally.frame + 1 == FIRST_FRAME + FRAMES) {
        // the prompt waits for a new press: the counting frames used up everything before it
        tally.acknowledging = 1;
        return 0;
    }
    const int32_t f = ++tally.frame;
    game.skipLevel = 0;
    game.lastKey = game.lastKeyTyped = game.lastMouse = 0;  // presses during the count are ignored
    if (f == FOOD_AT) addScore(tally.bonus[0]);
    if (f == LIFE_AT) addScore(tally.bonus[1]);
    if (f == WARP_AT) addScore(tally.bonus[2]);
    // the boss level's background flashes in 16-frame steps until the life bonus
    if (game.level == BOSS_LEVEL && game.player.madeIt != MADE_IT_WARP) game.drawBackground = (f >= LIFE_AT || (f & 16)) ? 1 : 0;
    return 0;
}

int32_t tallyRender(SDL_Surface*) {
    if (tally.acknowledging) {
        drawTextCenterAt(screen, message(MSG_ANY_KEY), 208, font);  // over the last tally frame
        return 0;
    }
    const int32_t f = tally.frame;
    drawScreen(f, &game.player);
    drawTextCenterAt(screen, message(titleMessage()), 60, fontbig);
    constexpr int32_t shownFrom[3] = {FOOD_AT, LIFE_AT, WARP_AT};
    const int32_t lines = game.level < CHASE_LEVEL ? 3 : 2;  // no warp bonus for the chase and the boss
    for (int32_t i = 0; i < lines && f >= shownFrom[i]; ++i) {
        char line[48];
        std::snprintf(line, sizeof line, "%s: %04d", message(BONUS_MESSAGES[i]), tally.bonus[i]);
        drawTextCenterAt(screen, line, BONUS_Y + BONUS_STEP * i, fontbig);
    }
    if (f >= WARP_AT && game.level > 0) drawTimeLine();
    if (game.level == CHASE_LEVEL) {
        drawTextCenterAt(screen, message(MSG_FRESH_MEAT), 160, fontbig);
        drawTextCenterAt(screen, message(MSG_YUMMY), 180, fontbig);
    } else if (game.level < CHASE_LEVEL) {
        char next[48];
        std::snprintf(next, sizeof next, message(MSG_TRY_LEVEL), game.level + 1);
        drawTextCenterAt(screen, message(MSG_TOO_FAST), 160, fontbig);
        drawTextCenterAt(screen, next, 180, fontbig);
    }
    return 0;
}

int32_t tallyShutdown() {
    game.player.active = 1;
    return 0;
}

}  // namespace

const ScreenDef tallyScreen = {"tally", tallyInit, tallyShutdown, tallyUpdate, tallyRender};
