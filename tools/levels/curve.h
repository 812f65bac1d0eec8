// How the levels follow one another: the difficulty curve a player climbs from the first meadow
// to the fortress, and the idea each level is about, so that no two neighbours feel the same.
// Header only: the level tool and the tests share the rule and the table.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/w_blocks.h"

namespace ls {

// --- the curve: levels 1 to 33 by their difficulty figure; the boss fight is judged on its own
constexpr int32_t CURVE_FIRST = 1, CURVE_LAST = 33;
constexpr int32_t FINALE_FIRST = 31;        // the last ordinary levels must be the hardest
constexpr int32_t REST_LOOKBACK = 3;        // a rest is measured against this many levels before it
constexpr double REST_SHARE = 0.6;          // a rest may ease off to this share of them, no further
constexpr double SPIKE_RATIO = 1.3;         // no level harder than this times the hardest so far...
constexpr double SPIKE_SLACK = 2.0;         // ...plus this much, so the first levels may still grow
constexpr double FINALE_SHARE = 0.9;        // each finale level at least this share of the hardest before

// Everything wrong with a curve, one line each; `d[n]` is level n's figure (index 0 unused), a
// negative figure a level that could not be measured. Empty when the curve holds.
inline std::vector<std::string> curveFaults(const std::vector<double>& d) {
    std::vector<std::string> f;
    char line[200];
    auto at = [&](int32_t n) { return n < int32_t(d.size()) ? d[size_t(n)] : -1.0; };
    bool measured = true;
    for (int32_t n = CURVE_FIRST; n <= CURVE_LAST; ++n)
        if (at(n) < 0) {
            f.push_back("level " + std::to_string(n) + " has no difficulty figure");
            measured = false;
        }
    if (!measured) return f;  // the rule compares neighbours: with a gap it says nothing true
    double hardest = at(CURVE_FIRST), before = at(CURVE_FIRST);  // of every level so far; of those before the finale
    int32_t hardestAt = CURVE_FIRST, beforeAt = CURVE_FIRST;
    for (int32_t n = CURVE_FIRST + 1; n <= CURVE_LAST; ++n) {
        int32_t peak = n - 1;
        for (int32_t k = std::max(CURVE_FIRST, n - REST_LOOKBACK); k < n; ++k)
            if (at(k) > at(peak)) peak = k;
        if (at(n) < REST_SHARE * at(peak)) {
            std::snprintf(line, sizeof line, "level %d: %.1f dips too deep after level %d's %.1f (a rest keeps %.1f at least)",
                          n, at(n), peak, at(peak), REST_SHARE * at(peak));
            f.push_back(line);
        }
        const double ceiling = SPIKE_RATIO * hardest + SPIKE_SLACK;
        if (at(n) > ceiling) {
            std::snprintf(line, sizeof line, "level %d: %.1f is a spike over the hardest before it, level %d's %.1f (at most %.1f)",
                          n, at(n), hardestAt, hardest, ceiling);
            f.push_back(line);
        }
        if (n >= FINALE_FIRST && at(n) < FINALE_SHARE * before) {
            std::snprintf(line, sizeof line, "level %d: %.1f is weak for the finale: level %d's %.1f asks %.1f at least", n,
                          at(n), beforeAt, before, FINALE_SHARE * before);
            f.push_back(line);
        }
        if (at(n) > hardest) {
            hardest = at(n);
            hardestAt = n;
        }
        if (n < FINALE_FIRST && at(n) > before) {
            before = at(n);
            beforeAt = n;
        }
    }
    const double finale = *std::max_element(d.begin() + FINALE_FIRST, d.begin() + CURVE_LAST + 1);
    if (finale < before) {
        std::snprintf(line, sizeof line, "the finale's hardest, %.1f, is easier than level %d's %.1f", finale, beforeAt,
                      before);
        f.push_back(line);
    }
    return f;
}
// The rule in words, for the table of the levels.
inline std::string curveRule() {
    char b[900];
    std::snprintf(b, sizeof b,
                  "The difficulty rises from level %d to %d with small dips for rest (the boss fight, level %d, is judged on "
                  "its own):\n\n"
                  "- a rest dips no lower than %.0f%% of the hardest of the %d levels before it;\n"
                  "- no spike: no level is harder than %.1f times the hardest before it, plus %.0f;\n"
                  "- the finale: levels %d to %d are each at least %.0f%% of the hardest of the levels before them, and the "
                  "hardest of them is the hardest of all.\n",
                  CURVE_FIRST, CURVE_LAST, CURVE_LAST + 1, REST_SHARE * 100, REST_LOOKBACK, SPIKE_RATIO, SPIKE_SLACK,
                  FINALE_FIRST, CURVE_LAST, FINALE_SHARE * 100);
    return b;
}

// --- the ideas: what each level is about, so that neighbours differ and each fits the backdrop
// and terrain kit its number gives (levelTheme)
enum Idea : int32_t {
    IDEA_FIRST_WALK, IDEA_BLOCKS, IDEA_FEAST, IDEA_POOLS, IDEA_SWIM, IDEA_CRUMBLE, IDEA_GATES, IDEA_LIFTS,
    IDEA_THORNS, IDEA_SECRET, IDEA_ISLANDS, IDEA_CROSSINGS, IDEA_HUNGER, IDEA_PRESSES, IDEA_LADDERS,
    IDEA_MEDLEY, IDEA_MINE, IDEA_ROOFTOPS, IDEA_TOWERS, IDEA_TREE_WALKS, IDEA_POWER_RUN, IDEA_CROWD, IDEA_PIERS,
    IDEA_WALLS, IDEA_CHASE, IDEA_BOSS, IDEAS
};
constexpr int32_t themeBit(int32_t theme) { return 1 << theme; }
constexpr int32_t OUTDOORS = themeBit(THEME_MEADOW) | themeBit(THEME_FOREST);
constexpr int32_t ANYWHERE = OUTDOORS | themeBit(THEME_CAVE) | themeBit(THEME_FORTRESS);

struct IdeaInfo {
    const char* name;
    int32_t themes;  // the backdrops and kits it can be built from
};
constexpr std::array<IdeaInfo, IDEAS> ideaInfo = {{
    {"a first walk: holes to hop, food on the way", themeBit(THEME_MEADOW)},
    {"blocks to bump from below", OUTDOORS},
    {"more food than a belly holds, and toilets", OUTDOORS},
    {"pools to wade and a flooded tunnel", themeBit(THEME_CAVE)},
    {"long swims along a lake bed", themeBit(THEME_CAVE) | themeBit(THEME_MEADOW)},
    {"floors that give way", ANYWHERE},
    {"one-way gates", themeBit(THEME_FOREST) | themeBit(THEME_FORTRESS)},
    {"lifts between plank walks", themeBit(THEME_FOREST) | themeBit(THEME_CAVE)},
    {"thorns and spikes underfoot", OUTDOORS},
    {"a plain walk that hides a secret", OUTDOORS},
    {"floating islands over the abyss", themeBit(THEME_MEADOW)},
    {"waters crossed each their own way", OUTDOORS},
    {"a long march with little to eat", themeBit(THEME_MEADOW)},
    {"presses and lifts in a gorge", themeBit(THEME_FOREST) | themeBit(THEME_CAVE)},
    {"ladders between banks and hollows", themeBit(THEME_FOREST) | themeBit(THEME_CAVE)},
    {"everything met so far, in one walk", ANYWHERE},
    {"drowned galleries of a mine", themeBit(THEME_CAVE)},
    {"over the roofs of a town", themeBit(THEME_FOREST)},
    {"towers and their high walks", themeBit(THEME_FOREST) | themeBit(THEME_FORTRESS)},
    {"plank walks high in the trees, over thorns", themeBit(THEME_FOREST)},
    {"thorn fields run under a power-up", OUTDOORS},
    {"a crowd of monsters", OUTDOORS},
    {"piers over a river", themeBit(THEME_MEADOW)},
    {"castle walls climbed on beams", themeBit(THEME_FORTRESS)},
    {"the chase through the castle", themeBit(THEME_FORTRESS)},
    {"the fight with the boss", themeBit(THEME_FORTRESS)},
}};
constexpr int32_t ISLANDS_AT_MOST = 2;  // the game has more sky to offer than floating hills

// Level n's idea at index n (0, the menu's backdrop, has none).
constexpr std::array<int32_t, BOSS_LEVEL + 1> levelIdea = {
    IDEAS,         IDEA_FIRST_WALK, IDEA_BLOCKS,  IDEA_FEAST,      IDEA_POOLS,     IDEA_SWIM,
    IDEA_CRUMBLE,  IDEA_GATES,      IDEA_LIFTS,   IDEA_THORNS,     IDEA_SECRET,    IDEA_ISLANDS,  // 6-11
    IDEA_CROSSINGS, IDEA_HUNGER,    IDEA_PRESSES, IDEA_LADDERS,    IDEA_GATES,     IDEA_MEDLEY,   // 12-17
    IDEA_MINE,     IDEA_CRUMBLE,    IDEA_SWIM,    IDEA_FEAST,      IDEA_ROOFTOPS,  IDEA_TOWERS,   // 18-23
    IDEA_TREE_WALKS, IDEA_POWER_RUN, IDEA_ISLANDS, IDEA_CROWD,     IDEA_PIERS,     IDEA_TREE_WALKS,  // 24-29
    IDEA_GATES,    IDEA_MEDLEY,     IDEA_WALLS,   IDEA_CHASE,      IDEA_BOSS,                     // 30-34
};

// Everything wrong with a table of ideas (index n: level n's idea), one line each.
template <size_t N>
std::vector<std::string> varietyFaults(const std::array<int32_t, N>& idea, int32_t (*theme)(int32_t) = levelTheme) {
    std::vector<std::string> f;
    int32_t islands = 0;
    for (size_t n = 1; n < N; ++n) {
        const std::string level = "level " + std::to_string(n);
        if (idea[n] < 0 || idea[n] >= IDEAS) {
            f.push_back(level + " has no idea");
            continue;
        }
        const IdeaInfo& i = ideaInfo[size_t(idea[n])];
        if (n > 1 && idea[n] == idea[n - 1])
            f.push_back(level + " has the idea of the level before it: " + i.name);
        if (!(i.themes & themeBit(theme(int32_t(n)))))
            f.push_back(level + "'s idea, " + i.name + ", does not fit the backdrop it is drawn with (" +
                        themeBackground[size_t(theme(int32_t(n)))] + ")");
        islands += idea[n] == IDEA_ISLANDS ? 1 : 0;
    }
    if (islands > ISLANDS_AT_MOST)
        f.push_back(std::to_string(islands) + " levels are floating islands: " + std::to_string(ISLANDS_AT_MOST) +
                    " at most");
    return f;
}

}  // namespace ls
