// The level tally: the finished level stays on screen without the hero while the victory tune
// plays; the food, life and warp bonuses are counted into the score one after the other, a
// hint about the chicken closes it, and the player acknowledges.
#include <cstdio>

#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"

namespace {

constexpr int32_t FIRST_FRAME = 192;  // the tally's frame count goes on from a level's, past the opening
constexpr int32_t FRAMES = 200;
constexpr int32_t FOOD_AT = 242, LIFE_AT = 292, WARP_AT = 342;
constexpr int32_t CHASE_LEVEL = 33;
constexpr int32_t SONG_LEVEL_COMPLETE = 10;

int32_t f = 0;  // the frame shown
int32_t acknowledging = 0;
int32_t bonus[3];
char lines[3][48];

void addBonus(int32_t n) {
    if (game.score <= MAX_SCORE - 1) game.score = game.score + n < MAX_SCORE ? game.score + n : MAX_SCORE;
}

int32_t titleMessage() {
    if (tallyHero->madeIt == MADE_IT_WARP) return MSG_WARPED;
    if (game.level == BOSS_LEVEL) return MSG_VICTORY;
    return game.level == CHASE_LEVEL ? MSG_GOTCHA : MSG_NO_MEAT;
}

int32_t tallyInit() {
    bonus[0] = game.energyLeft / 744;
    bonus[1] = game.lives <= 9 ? 20 * game.lives : 199;
    bonus[2] = tallyHero->madeIt == MADE_IT_WARP ? 100 : 0;
    const int32_t msgs[3] = {MSG_FOOD_BONUS, MSG_LIFE_BONUS, MSG_WARP_BONUS};
    for (int32_t i = 0; i < 3; ++i) std::snprintf(lines[i], sizeof lines[i], "%s: %04d", message(msgs[i]), bonus[i]);
    stopMusic(music);
    music = loadMusic(SONG_LEVEL_COMPLETE);
    MP_PlayMusic(music, 0);
    tallyHero->active = 0;  // not drawn, and nothing touches him
    f = FIRST_FRAME - 1;
    acknowledging = tallyHero->madeIt == MADE_IT_SKIPPED ? -1 : 0;  // a skipped level shows no tally
    return 0;
}

int32_t tallyUpdate() {
    if (acknowledging < 0) return 1;
    if (acknowledging) return lastKey || lastMouse;
    if (f + 1 == FIRST_FRAME + FRAMES) {
        // the prompt waits for a new press: the counting frames used up everything before it
        acknowledging = 1;
        return 0;
    }
    ++f;
    game.skipLevel = 0;
    lastKey = lastKeyTyped = lastMouse = 0;  // presses during the count are ignored
    if (f == FOOD_AT) addBonus(bonus[0]);
    if (f == LIFE_AT) addBonus(bonus[1]);
    if (f == WARP_AT) addBonus(bonus[2]);
    // the boss level's background flashes in 16-frame steps until the life bonus
    if (game.level == BOSS_LEVEL && tallyHero->madeIt != MADE_IT_WARP) game.drawBackground = (f >= LIFE_AT || (f & 16)) ? 1 : 0;
    return 0;
}

int32_t tallyRender(SDL_Surface*) {
    if (acknowledging) {
        drawTextCenterAt(screen, message(MSG_ANY_KEY), 208, font);  // over the last tally frame
        return 0;
    }
    drawScreen(f, tallyHero);
    drawTextCenterAt(screen, message(titleMessage()), 60, fontbig);
    if (f >= FOOD_AT) drawTextCenterAt(screen, lines[0], 90, fontbig);
    if (f >= LIFE_AT) drawTextCenterAt(screen, lines[1], 110, fontbig);
    if (f >= WARP_AT && game.level < CHASE_LEVEL) drawTextCenterAt(screen, lines[2], 130, fontbig);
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
    tallyHero->active = 1;
    return 0;
}

}  // namespace

const ScreenDef tallyScreen = {"tally", tallyInit, tallyShutdown, tallyUpdate, tallyRender};
