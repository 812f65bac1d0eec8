// The human model: what a person playing a level needs of it, measured on a route (the held
// controls of every frame of play), and a search that only takes routes a person can play.
//
// A person does not press keys on the frame: every jump on the route must still land where it
// did when pressed a few frames early or late (all its keys moved together, the run-up before
// it held a little longer or shorter), and the whole route must still finish with every input
// some frames late, since the monsters and lifts do not wait. A person slips: the route must
// survive monster blows taken where they hurt most, with hunger to spare. A person cannot see
// past the view: every landing must lie in the view at take-off, unless a signpost points the
// way. A person dies now and then: flags must not lie too far apart along the route.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "search.h"
#include "sim.h"

namespace ls {

struct HumanRules {
    int32_t shift = 2;         // frames a jump may come early or late and still land where it did
    int32_t late = 8;          // frames every input may come late, the route still finishing; 0: not tested
    int32_t hungerFloor = 35;  // percent of a full meter the route never goes below
    int32_t blows = 2;         // worst-placed monster blows the route survives (a heavy bite counts as two)
    int32_t flagless = 80;     // columns of the route at most between flags (start and finish count)
    int32_t signColumns = 3;   // a landing out of view is fair with a signpost this near its take-off
};
// The rules for a level: hunger may run lower after the first ten; the boss fight is played by
// sight, so no lateness of the whole route is asked of it.
HumanRules humanRules(int32_t level);
// The boss fight is a long chain of short chances: the search must head for them greedily to
// end within its budget, where an ordinary level is solved best less greedily.
constexpr double BOSS_WEIGHT = 16;

// One flight on a route: from the frame the hero leaves the ground to the frame he stands again.
struct Flight {
    int32_t press = -1;                 // the frame jump went down for it; -1: he stepped off an edge
    int32_t takeoff = 0, landing = -1;  // frames; landing -1: the level was won in the air
    int32_t fromX = 0, toX = 0, toY = 0;
    int32_t view = 0;                   // the view's left edge at take-off
    int32_t early = 0, late = 0;        // frames the jump may come early, late (up to WINDOW_CAP)
    int32_t outside = 0;                // pixels the landing lies out of the view at take-off
    bool signposted = false;
};
constexpr int32_t WINDOW_CAP = 16;   // shifts tried each way
constexpr int32_t DELAY_CAP = 30;    // whole-route delays tried
constexpr int32_t TIGHT_WINDOW = 9;   // a jump with a window narrower than this (frames) is a tight one
constexpr int32_t EASY_WINDOW = 13;   // ...and one at least this wide is no trouble at all

struct HumanReport {
    bool finished = false;
    std::string why;  // what stopped the route, when it did not finish
    int32_t frames = 0;
    std::vector<Flight> flights;
    int32_t jumps = 0, tightJumps = 0;
    int32_t tightest = -1, tightestX = 0;  // the narrowest window (frames) and the jump's column
    int32_t latestDelay = -1;              // every delay up to this finishes; -1: not tested
    int32_t lowestHunger = 100, lowestX = 0;  // percent of a full meter, and where
    int32_t blowsSurvived = 0;             // of the rules' count, worst placed
    int32_t worstBlowX = -1;               // the column of the worst blow, -1 when none can come
    struct Chance {
        int32_t frame, x, damage, energy;  // where a blow could come, how hard, and the meter then
    };
    std::vector<Chance> chances;
    std::vector<std::pair<int32_t, int32_t>> stood;  // the cells (column, row) his centre stood in, in order
    int32_t worstFirstX = -1;              // with two blows, where the first of the worst pair comes
    int32_t monstersMet = 0;               // monsters that came within a bite's reach
    int32_t foodEaten = 0;
    int32_t flagless = 0, flaglessFrom = 0;  // the longest stretch without a flag, columns, and its start
    int32_t blind = 0, worstOutside = 0, blindX = 0;
    std::vector<std::string> faults;  // every rule the route breaks, one line each
    // One figure for how hard the level is to a person: its length, its tight jumps, the
    // monsters met, hunger run low and blind leaps.
    double difficulty() const;
};

// Plays `route` from `root` (the level's first frame of play) and measures it against the rules;
// it must also take every secret named (cells: column, row), to show a person can have it.
HumanReport checkRoute(GameSim& sim, const GameSim::State& root, std::vector<uint8_t> route, const HumanRules& rules,
                       const std::vector<std::pair<int32_t, int32_t>>& secrets = {});

// Finds a route that keeps the rules where a search can tell (shifted jumps, the late run, sight);
// hunger, blows and flags are the level's to provide, and checkRoute measures them after.
Result searchHuman(GameSim& sim, const Settings& set, const HumanRules& rules);

}  // namespace ls
