/*
 * Gives each Death a phrase for the report and builds the table of moves the search tries, once,
 * on the first call. The first six entries steer or jump with no run-up and are the ones tried in
 * the air. The rest start a jump after 1 to 3 frames of run-up, or climb.
 */
#include "search.h"

namespace ls {

const char* deathText(Death d) {
    switch (d) {
    case DIED_HUNGER: return "hunger runs out";
    case DIED_BREATH: return "breath runs out under water";
    case DIED_FALL: return "falls out of the map";
    case DIED_SPIKES: return "dies on a lethal block";
    case DIED_SQUEEZED: return "is squeezed by a platform";
    case DIED_OVEREATEN: return "eats a 20th food item";
    case DIED_MONSTER: return "is worn out by monsters";
    case DIED_OTHER: return "dies";
    // DIED_NOT and any value outside the enum read as alive.
    default: return "lives";
    }
}

const std::vector<Move>& moves() {
    constexpr uint8_t R = HELD_RIGHT, L = HELD_LEFT, J = HELD_JUMP;
    static const std::vector<Move> table = {
        // in the air too
        {R, R, 0}, {0, 0, 0}, {L, L, 0}, {R, R | J, 0}, {0, J, 0}, {L, L | J, 0},
        // on the ground: a jump after a run-up of 1 to 3 frames, climbing
        {R, R | J, 1}, {R, R | J, 2}, {R, R | J, 3}, {L, L | J, 1}, {L, L | J, 2}, {L, L | J, 3},
        {HELD_UP, HELD_UP, 0}, {HELD_DOWN, HELD_DOWN, 0},
    };
    return table;
}

}  // namespace ls
