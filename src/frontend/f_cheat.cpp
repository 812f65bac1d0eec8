// Cheat codes: four secret runs of six released directions on the title. The codes are followed
// side by side through one shared position; a code drops out at its first wrong direction and
// the attempt starts over once none is left.
#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_state.h"

namespace {

constexpr int32_t CODES = 4;
constexpr int32_t CODE_LENGTH = 6;
constexpr int32_t L = CTRL_LEFT, R = CTRL_RIGHT, U = CTRL_UP, D = CTRL_DOWN;

// Code k switches on cheat word k.
constexpr std::array<std::array<int32_t, CODE_LENGTH>, CODES> cheatCodes = {{
    {R, R, D, U, L, D},  // lethal blocks load as ground
    {L, U, L, D, R, U},  // six lives
    {U, D, D, R, L, L},  // the big-belly look
    {D, L, U, U, R, L},  // walking speed 4
}};

void restartAttempt() {
    game.indexesToCheck = {1, 1, 1, 1};
    game.cheatStruct.position = 0;
}

void switchOn(int32_t code) {
    game.cheatStruct.word[code] = 1;
    if (code == CHEAT_SIX_LIVES) game.lives = 6;
}

}  // namespace

int32_t checkCheatKey(int32_t direction) {
    const int32_t p = game.cheatStruct.position;
    if (p >= CODE_LENGTH) {  // cannot be reached from here; a damaged state starts over
        restartAttempt();
        return 0;
    }
    std::array<bool, CODES> matched{};
    for (int32_t k = 0; k < CODES; ++k) {
        if (!game.indexesToCheck[size_t(k)]) continue;
        if (cheatCodes[size_t(k)][size_t(p)] == direction) matched[size_t(k)] = true;
        else game.indexesToCheck[size_t(k)] = 0;
    }
    // the fast walk is decided on its own, before the others are looked at
    if (matched[CHEAT_FAST]) {
        if (p < CODE_LENGTH - 1) {
            game.cheatStruct.position = uint8_t(p + 1);
            return 0;
        }
        switchOn(CHEAT_FAST);
        restartAttempt();
        return 1;
    }
    if (!matched[0] && !matched[1] && !matched[2]) {
        restartAttempt();  // the breaking direction does not begin the next attempt
        return 0;
    }
    if (p < CODE_LENGTH - 1) {
        game.cheatStruct.position = uint8_t(p + 1);
        return 0;
    }
    restartAttempt();
    switchOn(matched[CHEAT_BIG_BELLY] ? CHEAT_BIG_BELLY : matched[CHEAT_SIX_LIVES] ? CHEAT_SIX_LIVES : CHEAT_NO_LETHAL);
    return 1;
}
