// leveltool: proves levels in the game's own code.
//
//   leveltool check LEVEL [options]   the level's shape (one start, a finish, known blocks, at
//                                      least 20 columns, at most 64 platforms), a way from its
//                                      start to its finish with no monster about on which hunger
//                                      never runs out, and the human check of its recording
//   leveltool human LEVEL [options]   the human check alone: the level's recording measured
//                                      against what a person needs (see human.h)
//   leveltool solve LEVEL [options]   plays the level, monsters and all, on a route a person can
//                                      play, from its start to its acknowledged tally; writes the
//                                      recording of that run and checks it as `human` does
//   leveltool report [-out FILE]       the human check of every level with a recording, as the
//                                      table of docs/levels.md
//   leveltool curve [-quiet]           every level's difficulty against the curve's rule, and the
//                                      levels' ideas against the rule of variety (see curve.h);
//                                      status 1 when either is broken
//
// LEVEL is a level number (assets/maps/levelNN.txt under the working folder, the top of the
// checkout) or the path of a level source. Options:
//   -as N          the level number a source path plays as (default: the digits of its name)
//   -out FILE      solve: where the recording goes (default assets/replays/levelNN.rec);
//                  report: where the table goes (default docs/levels.md)
//   -rec FILE      check, human: the recording to measure (default assets/replays/levelNN.rec);
//                  check measures none when the default is missing
//   -norec         check: the map alone, no recording measured
//   -flights       human, solve: every jump and drop on the route, with its window and landing
//   -nopower       a route that takes no power-up (a level meant to be played with one must be
//                  fair to a player who misses it): the search leaves power-ups alone, the check
//                  counts one taken as a lost run, and the "# route:" places are not asked for
//   -seed N        the run's seed (default 1)
//   -seconds S     give up after S seconds of processor time (default 120 for check, 600 for solve)
//   -expansions N  give up after N moments expanded (default 3000000)
//   -states N      solve: give up when N moments are held at once (default 500000, a few hundred bytes each)
//   -weight W      how greedily the search heads for the goal (default 3, on the boss level 16)
//   -any           solve: any route, as the plain search finds it, not only one a person can play
//   -figures       human: one line of figures, as the report reads them
//   -quiet         no progress lines
// The level is compiled from its source into a scratch folder and played there, so neither the
// data archive nor any player file matters. Exit status: 0 proven, 1 not proven, 2 bad usage
// or a level that cannot be read.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <cmath>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "codecs.h"
#include "curve.h"
#include "human.h"
#include "levelsrc.h"
#include "scratch.h"
#include "search.h"
#include "sim.h"

namespace fs = std::filesystem;

namespace {

struct Args {
    std::string mode, level, out, rec;
    int32_t number = -1;
    uint32_t seed = 1;
    double seconds = -1;
    int64_t expansions = 3000000;
    int64_t states = 500000;
    double weight = -1;
    bool quiet = false;
    bool any = false;
    bool figures = false;
    bool norec = false;
    bool flights = false;
    bool nopower = false;
};

int usage() {
    std::puts("usage: leveltool check|human|solve LEVEL [-as N] [-out FILE] [-rec FILE] [-seed N] [-seconds S] "
              "[-expansions N] [-states N] [-weight W] [-any] [-figures] [-flights] [-nopower] [-norec] [-quiet]\n       leveltool report [-out FILE]\n       leveltool curve [-quiet]");
    return 2;
}

// The level's number from a name such as "level07.txt", or -1.
int32_t numberIn(const std::string& name) {
    std::string digits;
    for (char c : name)
        if (std::isdigit(uint8_t(c))) digits += c;
    return digits.empty() || digits.size() > 3 ? -1 : std::atoi(digits.c_str());
}

std::string twoDigits(int32_t n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// What is wrong with the level's shape, one line each; empty when nothing is.
std::vector<std::string> shapeFaults(const lv::LevelMap& m, int32_t number) {
    std::vector<std::string> f;
    int32_t starts = 0, finishes = 0, exits = 0, platformsSeen = 0, bossStarts = 0;
    std::vector<std::string> unknown;
    for (int32_t c = 0; c < m.columns; ++c)
        for (int32_t r = 0; r < MAP_ROWS; ++r) {
            const int32_t b = m.at(c, r);
            if (isStartMarker(b)) ++starts;
            if (b == BLOCK_FINISH) ++finishes;
            if (b == BLOCK_EXIT) ++exits;
            if (b == BLOCK_PLATFORM) ++platformsSeen;
            if (b == BLOCK_CHICKEN) ++bossStarts;
            if (b > LAST_TABLE_BLOCK && unknown.size() < 8)
                unknown.push_back("block " + std::to_string(b) + " at column " + std::to_string(c) + ", row " +
                                  std::to_string(r));
        }
    if (starts != 1) f.push_back("it has " + std::to_string(starts) + " start markers: exactly one is needed");
    if (number == BOSS_LEVEL) {
        if (bossStarts == 0) f.push_back("the boss level has no boss start (block 77)");
    } else if (finishes == 0 && exits == 0) {
        f.push_back("it has no finish (block 79) and no exit (block 58)");
    }
    for (const std::string& u : unknown) f.push_back("unknown " + u);
    if (m.columns < 20) f.push_back("it has " + std::to_string(m.columns) + " columns: at least 20 are needed");
    if (platformsSeen > MAX_PLATFORMS)
        f.push_back("it has " + std::to_string(platformsSeen) + " platforms: at most " + std::to_string(MAX_PLATFORMS));
    return f;
}

// What a person would find unfair, or wrong to look at, in the map itself: one line each.
std::vector<std::string> lookFaults(const lv::LevelMap& m) {
    std::vector<std::string> f;
    auto at = [&](int32_t c, int32_t r) { return c < 0 || c >= m.columns || r < 0 || r >= MAP_ROWS ? 0 : m.at(c, r); };
    // a lift's marker is no block: the lift moves away from it
    auto solid = [&](int32_t c, int32_t r) { return at(c, r) != BLOCK_PLATFORM && block_type[size_t(at(c, r))] == BT_SOLID; };
    auto cell = [](int32_t c, int32_t r) { return "column " + std::to_string(c) + ", row " + std::to_string(r); };
    auto isTop = [](int32_t b) { return (b >= 130 && b <= 133) || (b >= 151 && b <= 154) || (b >= 171 && b <= 174) || (b >= 191 && b <= 194); };
    auto walks = [](int32_t b) { return b == BLOCK_BLOB || b == BLOCK_WALKER || b == BLOCK_ARMOURED || b == BLOCK_ARMOURED_RIGHT; };
    // decoration that stands on a floor (a tree trunk on another), and what hangs from a ceiling
    constexpr int32_t standing[] = {25, 29, 30, 32, 38, 48, 49, 50, 52, 59, 60, 61, 62, 85, 92, 93, 94, 97, 109, 112, 118, 119, 128, 150};
    constexpr int32_t hanging[] = {107, 113, 114, 117, 148, 149, 204};
    constexpr int32_t hiding[] = {62, 92, 93, 97, 112};  // front pictures a monster disappears behind
    for (int32_t c = 0; c < m.columns; ++c)
        for (int32_t r = 0; r < MAP_ROWS; ++r) {
            const int32_t b = m.at(c, r), below = at(c, r + 1), above = at(c, r - 1);
            if ((b == BLOCK_TRAP || b == BLOCK_SPIKES) && !solid(c, r + 1))
                f.push_back("spikes at " + cell(c, r) + " stand on nothing");
            if (walks(b) && !solid(c, r + 1)) f.push_back("a monster at " + cell(c, r) + " has no floor under it");
            if (std::find(std::begin(standing), std::end(standing), b) != std::end(standing) && !solid(c, r + 1) &&
                !(below == b && (b == 30 || b == 49)) && r + 1 < MAP_ROWS)  // a trunk may go on below the map
                f.push_back("decoration " + std::to_string(b) + " at " + cell(c, r) + " floats: nothing under it");
            if (std::find(std::begin(hanging), std::end(hanging), b) != std::end(hanging) && !solid(c, r - 1) &&
                above != b && !(b == 107 && (above == 98 || above == 99 || above == 106)) && !(b == 149 && above == 148))
                f.push_back("decoration " + std::to_string(b) + " at " + cell(c, r) + " hangs from nothing");
            if (isTop(b) && isTop(below))
                f.push_back("a ground top at " + cell(c, r) + " sits on another: it looks like decoration, but blocks");
            // a bush on a monster's walk hides it, and beside a hole or spikes there is no time
            // to see it come out
            if (walks(b)) {
                bool hazard = false;
                for (int32_t d = -6; d <= 6; ++d)
                    hazard = hazard || !solid(c + d, r + 1) || block_type[size_t(at(c + d, r))] == BT_LETHAL ||
                             block_type[size_t(at(c + d, r + 1))] == BT_LETHAL;
                for (int32_t d = -4; d <= 4 && hazard; ++d)
                    if (std::find(std::begin(hiding), std::end(hiding), at(c + d, r)) != std::end(hiding)) {
                        f.push_back("the monster at " + cell(c, r) + " walks behind the bush at column " +
                                    std::to_string(c + d) + ", by a hole or spikes");
                        break;
                    }
            }
            // standing at the edge of a hole (bottomless, or spikes in it), a block just over the
            // head ends any jump across in the hole
            auto hole = [&](int32_t col) {
                bool floor = false;
                for (int32_t rr = r; rr < MAP_ROWS && !floor; ++rr) {
                    if (block_type[size_t(at(col, rr))] == BT_LETHAL) return true;
                    floor = solid(col, rr);
                }
                return !floor;
            };
            if (solid(c, r) && !solid(c, r - 1) && block_type[size_t(above)] != BT_LETHAL && r >= 2)
                for (int32_t dir : {1, -1})
                    if (!solid(c + dir, r) && block_type[size_t(at(c + dir, r - 1))] != BT_SOLID && hole(c + dir) &&
                        solid(c + dir, r - 2) && !solid(c, r - 2))
                        f.push_back("a block at head height just past the edge at " + cell(c, r) + " stops a jump across");
        }
    return f;
}

// The places a level source names on lines "# TAG: what it is (column C, row R)": its secrets
// (TAG secret), and the cells a proof of it must go by (TAG route: a power-up the level is
// meant to be played with, say).
std::vector<std::pair<int32_t, int32_t>> placesIn(const std::string& text, const std::string& tag) {
    std::vector<std::pair<int32_t, int32_t>> out;
    const std::string key = "# " + tag + ":";
    size_t pos = 0;
    while ((pos = text.find(key, pos)) != std::string::npos) {
        const size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        int col = -1, row = -1;
        const size_t at = line.rfind("(column ");
        if (at != std::string::npos && std::sscanf(line.c_str() + at, "(column %d, row %d)", &col, &row) == 2)
            out.emplace_back(col, row);
        pos = end == std::string::npos ? text.size() : end;
    }
    return out;
}

std::string place(int32_t x, int32_t y) {
    return "column " + std::to_string(x / BLOCK_SIZE) + ", row " + std::to_string(y / BLOCK_SIZE) + " (x=" +
           std::to_string(x) + " y=" + std::to_string(y) + ")";
}

// The process's peak memory against the moments expanded: what a bigger search will need.
std::string memoryFigure(int64_t expansions) {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const double bytes = double(use.ru_maxrss) * 1024;
    char b[96];
    std::snprintf(b, sizeof b, "; peak memory %.1f MB, %.0f bytes a moment expanded", bytes / 1e6,
                  expansions > 0 ? bytes / double(expansions) : 0.0);
    return b;
}

void reportFailure(const std::string& name, const ls::Result& r) {
    std::printf("%s: NOT PROVEN: %s after %lld moments expanded in %.1f s (%.1f s of processor time)%s\n",
                name.c_str(), r.gaveUp ? "the search ran out of budget" : "no way to the finish exists under these moves",
                (long long)r.expansions, r.wallSeconds, r.seconds, memoryFigure(r.expansions).c_str());
    std::printf("  farthest reached alive: %s\n", place(r.farX, r.farY).c_str());
    if (r.bossLeft >= 0)
        std::printf("  the boss was brought down to %d of its %d energy (%d stomps of %d)\n", r.bossLeft,
                    BOSS_ENERGY_FULL, (BOSS_ENERGY_FULL - r.bossLeft) / BOSS_STOMP_DAMAGE,
                    BOSS_ENERGY_FULL / BOSS_STOMP_DAMAGE);
    const std::pair<const char*, const ls::Result::Fall*> refused[] = {
        {"a landing out of the view at take-off", &r.blind},
        {"the run with every input late lost", &r.late},
        {"a jump pressed early or late lost", &r.shifted}};
    for (const auto& [what, f] : refused)
        if (f->count)
            std::printf("  refused for a person, %s: %lld times, the farthest at %s\n", what, (long long)f->count,
                        place(f->x, f->y).c_str());
    for (int32_t k = ls::DIED_HUNGER; k < ls::DEATH_KINDS; ++k) {
        const auto& d = r.deaths[k];
        if (d.count)
            std::printf("  the hero %s: %lld times, the farthest at %s\n", ls::deathText(ls::Death(k)),
                        (long long)d.count, place(d.x, d.y).c_str());
    }
}

int run(const Args& a) {
    const bool solving = a.mode == "solve";
    // the level's source and number
    fs::path src;
    int32_t number = a.number;
    if (!a.level.empty() && std::all_of(a.level.begin(), a.level.end(), [](char c) { return std::isdigit(uint8_t(c)); })) {
        if (number < 0) number = std::atoi(a.level.c_str());
        src = fs::path("assets/maps") / ("level" + twoDigits(std::atoi(a.level.c_str())) + ".txt");
    } else {
        src = a.level;
        if (number < 0) number = numberIn(src.filename().string());
    }
    if (number < 1 || number > PLAY_LEVELS) {
        std::printf("leveltool: %s: give the level's number (1 to %d) with -as\n", a.level.c_str(), PLAY_LEVELS);
        return 2;
    }
    const std::string name = "level" + twoDigits(number);
    if (!fs::exists(src)) {
        std::printf("leveltool: no level source %s\n", src.string().c_str());
        return 2;
    }
    // the shared legend beside the source, else the game's own
    fs::path legendPath = src.parent_path().empty() ? fs::path("legend.txt") : src.parent_path() / "legend.txt";
    if (!fs::exists(legendPath)) legendPath = "assets/maps/legend.txt";
    const fs::path top = fs::current_path();
    if (!fs::exists(top / "data")) {
        std::printf("leveltool: run me from the top of the checkout (no data folder here)\n");
        return 2;
    }
    tk::Bytes bin;
    lv::LevelMap map;
    try {
        const lv::Legend legend = lv::parseLegend(ls::readText(legendPath), legendPath.string());
        bin = lv::compileLevel(ls::readText(src), legend, src.string());
        map = lv::readLevelMap(bin);
    } catch (const std::exception& e) {
        std::printf("%s: does not compile: %s\n", name.c_str(), e.what());
        return 1;
    }
    const std::vector<std::string> faults = shapeFaults(map, number);
    if (!faults.empty()) {
        for (const std::string& f : faults) std::printf("%s: %s\n", name.c_str(), f.c_str());
        return 1;
    }
    const fs::path out = a.out.empty() ? top / "assets/replays" / (name + ".rec") : fs::absolute(a.out);
    // the recording to measure: the one named, else (for a level given by number) its own
    const bool byNumber = src == fs::path("assets/maps") / (name + ".txt");
    const fs::path recPath = !a.rec.empty() ? fs::absolute(a.rec) : top / "assets/replays" / (name + ".rec");
    const bool measure = a.mode == "human" || (a.mode == "check" && !a.norec && (!a.rec.empty() || (byNumber && fs::exists(recPath))));
    std::vector<uint8_t> recBytes;
    if (measure) {
        const std::string text = ls::readText(recPath);
        if (text.empty()) {
            std::printf("%s: no recording %s\n", name.c_str(), recPath.string().c_str());
            return a.mode == "human" ? 2 : 1;
        }
        recBytes.assign(text.begin(), text.end());
    }

    // a scratch folder of its own: the level loose, the data linked, no player files
    const ls::Scratch scratch("leveltool", top);
    if (!scratch.made) {
        std::printf("leveltool: cannot make a scratch folder\n");
        return 2;
    }
    tk::writeFile((scratch.dir / (name + ".bin")).string(), bin);
    fs::current_path(scratch.dir);

    ls::GameSim sim;
    std::string why;
    ls::SimOptions opt;
    opt.level = number;
    opt.seed = a.seed;
    if (!sim.start(opt, &why)) {
        std::printf("%s: %s\n", name.c_str(), why.c_str());
        return 1;
    }
    ls::GameSim::State root;
    sim.save(root);
    const ls::HumanRules rules = ls::humanRules(number);
    ls::Settings set;
    set.maxSeconds = a.seconds > 0 ? a.seconds : solving ? 600 : 120;
    set.maxExpansions = a.expansions;
    set.maxStates = a.states;
    set.progress = !a.quiet;
    if (number == BOSS_LEVEL) set.weight = ls::BOSS_WEIGHT;
    if (a.weight > 0) set.weight = a.weight;

    // the secrets the source names: a person's route takes each, to show it can be had
    std::vector<std::pair<int32_t, int32_t>> secrets = placesIn(ls::readText(top / src), "secret");
    if (!a.nopower)
        for (const auto& p : placesIn(ls::readText(top / src), "route")) secrets.push_back(p);
    std::sort(secrets.begin(), secrets.end());
    if (a.nopower) sim.forbidPowerUp(true);

    // the route's figures against the rules, printed; true when it keeps them all
    auto measureRoute = [&](const std::vector<uint8_t>& route, const std::string& what) {
        sim.tape(false);
        sim.monsters(true);
        ls::HumanReport h = ls::checkRoute(sim, root, route, rules, secrets);
        for (const std::string& f : lookFaults(map)) h.faults.push_back(f);
        if (a.flights)
            for (const ls::Flight& f : h.flights) {
                if (f.press >= 0)
                    std::printf("  jump pressed at frame %d from column %d: window %d (%d early, %d late), ", f.press,
                                f.fromX / 16, f.early + f.late + 1, f.early, f.late);
                else
                    std::printf("  step off at frame %d from column %d: ", f.takeoff, f.fromX / 16);
                if (f.landing < 0) std::printf("wins in the air\n");
                else std::printf("lands at column %d, row %d%s\n", f.toX / 16, f.toY / 16, f.outside ? " out of view" : "");
            }
        if (a.flights) {
            std::printf("  stands in:");
            for (const auto& [c, r] : h.stood) std::printf(" %d,%d", c, r);
            std::printf("\n");
            for (const ls::HumanReport::Chance& c : h.chances)
                std::printf("  a blow could come at frame %d, column %d: %d%% of the meter, with %d%% left\n", c.frame,
                            c.x / 16, c.damage * 100 / ENERGY_FULL, c.energy);
            if (h.worstFirstX >= 0)
                std::printf("  the worst two blows: at column %d, then at column %d\n", h.worstFirstX / 16, h.worstBlowX / 16);
        }
        if (a.figures) {
            std::printf("figures: level=%d finished=%d frames=%d jumps=%d tight=%d tightest=%d tightestcol=%d delay=%d "
                        "hunger=%d hungercol=%d blows=%d blowcol=%d met=%d food=%d flagless=%d flaglesscol=%d "
                        "blind=%d difficulty=%.1f faults=%zu\n",
                        number, h.finished ? 1 : 0, h.frames, h.jumps, h.tightJumps, h.tightest, h.tightestX / 16,
                        h.latestDelay, h.lowestHunger, h.lowestX / 16, h.blowsSurvived,
                        h.worstBlowX < 0 ? -1 : h.worstBlowX / 16, h.monstersMet, h.foodEaten, h.flagless,
                        h.flaglessFrom, h.blind, h.difficulty(), h.faults.size());
        }
        if (h.finished) {
            std::printf("%s: %s: %d frames, %d jumps (the tightest %d frames wide, at column %d), ", name.c_str(),
                        what.c_str(), h.frames, h.jumps, h.tightest, h.tightestX / 16);
            if (h.latestDelay >= 0) std::printf("finishes up to %d frames late, ", h.latestDelay);
            std::printf("hunger down to %d%%, survives %d worst-placed blows, %d monsters met, %d columns without a "
                        "flag at most, difficulty %.1f\n",
                        h.lowestHunger, h.blowsSurvived, h.monstersMet, h.flagless, h.difficulty());
        }
        for (const std::string& f : h.faults) std::printf("%s: NOT FOR A PERSON: %s\n", name.c_str(), f.c_str());
        return h.faults.empty();
    };

    if (a.mode == "human") {
        const std::vector<uint8_t> route = sim.readRoute(recBytes, &why);
        if (route.empty()) {
            std::printf("%s: %s: %s\n", name.c_str(), recPath.string().c_str(), why.c_str());
            return 1;
        }
        return measureRoute(route, "the recording") ? 0 : 1;
    }

    // check: the way without monsters (a proof of the map alone), then the recording measured
    if (!solving) sim.monsters(false);
    ls::GameSim::State from;
    sim.save(from);
    // a solver's route goes by every secret, left to right, then to the finish: one search a leg
    ls::Result r;
    for (size_t leg = 0; leg <= (solving ? secrets.size() : 0); ++leg) {
        const bool toSecret = leg < (solving ? secrets.size() : 0);
        if (toSecret) sim.aimAt(secrets[leg].first * BLOCK_SIZE, secrets[leg].second * BLOCK_SIZE);
        ls::GameSim::State legStart;
        sim.save(legStart);
        const ls::Result part = solving && !a.any ? ls::searchHuman(sim, set, rules) : ls::search(sim, set);
        sim.aimAt(-1, -1);
        r.expansions += part.expansions;
        r.seconds += part.seconds;
        r.wallSeconds += part.wallSeconds;
        if (!part.won) {
            if (toSecret)
                std::printf("%s: the secret at column %d, row %d:\n", name.c_str(), secrets[leg].first, secrets[leg].second);
            reportFailure(name, part);
            return 1;
        }
        r.frames.insert(r.frames.end(), part.frames.begin(), part.frames.end());
        sim.restore(legStart);
        for (uint8_t held : part.frames) sim.frame(held);
    }
    r.won = true;
    // a route for a person is measured as its recording will be; then the way found is played
    // again from the start, taped
    const bool keeps = !solving || measureRoute(r.frames, "the route");
    sim.restore(from);
    sim.tape(true);
    int32_t lowest = game.energyLeft;
    ls::Outcome last = ls::Outcome::PLAYING;
    for (uint8_t held : r.frames) {
        last = sim.frame(held);
        lowest = std::min(lowest, game.energyLeft);
    }
    if (last != ls::Outcome::WON) {
        std::printf("%s: the way found does not play the same again: the saved moments miss some state\n", name.c_str());
        return 1;
    }
    const double secondsOfPlay = double(r.frames.size()) / 60.0;
    std::printf("%s: %s in %zu frames (%.1f s of play); hunger never below %d%% of a full meter; found with %lld "
                "moments expanded in %.1f s (%.1f s of processor time)%s\n",
                name.c_str(), solving ? "finished" : "a way to the finish", r.frames.size(), secondsOfPlay,
                int(int64_t(lowest) * 100 / ENERGY_FULL), (long long)r.expansions, r.wallSeconds, r.seconds,
                memoryFigure(r.expansions).c_str());
    if (!solving) {
        if (!measure) return 0;
        const std::vector<uint8_t> route = sim.readRoute(recBytes, &why);
        if (route.empty()) {
            std::printf("%s: %s: %s\n", name.c_str(), recPath.string().c_str(), why.c_str());
            return 1;
        }
        return measureRoute(route, "its recording") ? 0 : 1;
    }

    if (!sim.playTally()) {
        std::printf("%s: the tally after the win never ended in the next level\n", name.c_str());
        return 1;
    }
    std::string state;
    if (!ls::writeRecording(sim, out, &state, &why)) {
        std::printf("%s: %s\n", name.c_str(), why.c_str());
        return 1;
    }
    std::printf("%s: wrote %s: %s\n", name.c_str(), out.string().c_str(), state.c_str());
    return keeps ? 0 : 1;
}

// --- the report: every level's figures, as `human -figures` prints them, in one table

struct Figures {
    std::map<std::string, std::string> v;
    std::vector<std::string> faults;
    std::string get(const std::string& k) const {
        auto it = v.find(k);
        return it == v.end() ? "?" : it->second;
    }
    int num(const std::string& k) const { return std::atoi(get(k).c_str()); }
};

Figures figuresOf(int32_t number) {
    Figures f;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const std::string cmd = "'" + self.string() + "' human " + std::to_string(number) + " -figures -quiet 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return f;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const size_t nfp = line.find("NOT FOR A PERSON: ");
        if (nfp != std::string::npos) f.faults.push_back(line.substr(nfp + 18));
        if (line.rfind("figures: ", 0) != 0) continue;
        std::string rest = line.substr(9);
        size_t pos = 0;
        while (pos < rest.size()) {
            size_t sp = rest.find(' ', pos);
            if (sp == std::string::npos) sp = rest.size();
            const std::string kv = rest.substr(pos, sp - pos);
            const size_t eq = kv.find('=');
            if (eq != std::string::npos) f.v[kv.substr(0, eq)] = kv.substr(eq + 1);
            pos = sp + 1;
        }
    }
    pclose(p);
    return f;
}

// The level's name from the first line of its source ("# Level 7: the village gates. ..."),
// and its secrets from lines "# secret: ...".
void describe(const fs::path& src, std::string* title, std::string* secret) {
    const std::string text = ls::readText(src);
    size_t pos = 0;
    bool firstLine = true;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (firstLine) {
            firstLine = false;
            const size_t colon = line.find(": ");
            if (colon != std::string::npos) {
                const size_t dot = line.find('.', colon);
                *title = line.substr(colon + 2, dot == std::string::npos ? std::string::npos : dot - colon - 2);
            }
        }
        if (line.rfind("# secret: ", 0) == 0) *secret += (secret->empty() ? "" : "; ") + line.substr(10);
    }
}

// Every level with a source and a recording, measured as `human -figures` does.
struct Measured {
    int32_t number;
    std::string title, secret;
    Figures f;
    bool passes;
    double difficulty;
};

std::vector<Measured> measureAll(bool quiet) {
    std::vector<Measured> all;
    for (int32_t n = 1; n <= BOSS_LEVEL; ++n) {
        const std::string name = "level" + twoDigits(n);
        const fs::path src = fs::path("assets/maps") / (name + ".txt");
        if (!fs::exists(src) || !fs::exists(fs::path("assets/replays") / (name + ".rec"))) continue;
        if (!quiet) {
            std::printf("%s...\n", name.c_str());
            std::fflush(stdout);
        }
        Measured m{n, {}, {}, figuresOf(n), false, 0};
        describe(src, &m.title, &m.secret);
        m.passes = m.f.get("finished") == "1" && m.f.faults.empty();
        // a level whose recording could not be measured has no figure for the curve
        m.difficulty = m.f.v.count("difficulty") ? std::atof(m.f.get("difficulty").c_str()) : -1;
        all.push_back(m);
    }
    return all;
}

// What the curve and the table of ideas break, one line each.
std::vector<std::string> curveAndVarietyFaults(const std::vector<Measured>& all) {
    std::vector<double> d(size_t(ls::CURVE_LAST) + 1, -1.0);
    for (const Measured& m : all)
        if (m.number <= ls::CURVE_LAST) d[size_t(m.number)] = m.difficulty;
    std::vector<std::string> f = ls::curveFaults(d);
    for (const std::string& v : ls::varietyFaults(ls::levelIdea)) f.push_back(v);
    return f;
}

std::string ideaOf(int32_t n) {
    const int32_t i = ls::levelIdea[size_t(n)];
    return i >= 0 && i < ls::IDEAS ? ls::ideaInfo[size_t(i)].name : "?";
}

// The curve check alone: every level measured, its figure against the rule, and the ideas.
int curve(const Args& a) {
    if (!fs::exists("assets/maps")) {
        std::printf("leveltool: run me from the top of the checkout (no assets/maps here)\n");
        return 2;
    }
    const std::vector<Measured> all = measureAll(true);
    if (!a.quiet)
        for (const Measured& m : all)
            std::printf("level %2d %5.1f  %s\n", int(m.number), m.difficulty, ideaOf(m.number).c_str());
    const std::vector<std::string> faults = curveAndVarietyFaults(all);
    for (const std::string& f : faults) std::printf("curve: %s\n", f.c_str());
    if (faults.empty()) std::printf("curve: levels %d to %d keep the curve and the variety\n", ls::CURVE_FIRST, ls::CURVE_LAST);
    return faults.empty() ? 0 : 1;
}

int report(const Args& a) {
    const fs::path out = a.out.empty() ? fs::path("docs/levels.md") : fs::path(a.out);
    if (!fs::exists("assets/maps")) {
        std::printf("leveltool: run me from the top of the checkout (no assets/maps here)\n");
        return 2;
    }
    std::string table, curveText, faults;
    int32_t failing = 0;
    double maxDifficulty = 1;
    const std::vector<Measured> all = measureAll(a.quiet);
    for (const Measured& m : all) {
        const Figures& f = m.f;
        const int32_t n = m.number;
        const double d = m.difficulty;
        failing += m.passes ? 0 : 1;
        maxDifficulty = std::max(maxDifficulty, d);
        char row[1400];
        const int frames = f.num("frames");
        const std::string delay = f.get("delay") == "-1" ? "by sight" : f.get("delay");
        const std::string blows = f.get("blowcol") == "-1" ? "no monster in reach" : f.get("blows") + " (worst at " + f.get("blowcol") + ")";
        std::snprintf(row, sizeof row, "| %d | %s | %s | %d (%.0f s) | %s | %s (col. %s) | %s | %s | %s%% (col. %s) | %s | %s | %s (from col. %s) | %s | %.1f | %s | %s |\n",
                      int(n), m.title.c_str(), ideaOf(n).c_str(), frames, frames / 60.0, f.get("jumps").c_str(),
                      f.get("tightest").c_str(), f.get("tightestcol").c_str(), f.get("tight").c_str(), delay.c_str(),
                      f.get("hunger").c_str(), f.get("hungercol").c_str(), blows.c_str(), f.get("met").c_str(),
                      f.get("flagless").c_str(), f.get("flaglesscol").c_str(), f.get("blind").c_str(), d,
                      m.secret.empty() ? "-" : m.secret.c_str(), m.passes ? "yes" : "**no**");
        table += row;
        for (const std::string& x : f.faults) faults += "- level " + std::to_string(n) + ": " + x + "\n";
    }
    for (const Measured& m : all) {
        char line[160];
        std::snprintf(line, sizeof line, "%2d %5.1f %s\n", int(m.number), m.difficulty,
                      std::string(size_t(std::lround(std::max(0.0, m.difficulty) * 50 / maxDifficulty)), '#').c_str());
        curveText += line;
    }
    const std::vector<std::string> curveFaults = curveAndVarietyFaults(all);
    for (const std::string& x : curveFaults) faults += "- the curve: " + x + "\n";
    std::string md =
        "# The levels as a person plays them\n\n"
        "Made by `build/leveltool report` from the stored recordings (`assets/replays/levelNN.rec`);\n"
        "every level's CTest check (`levelNN_checked`) measures its recording the same way. Do not edit by hand.\n\n"
        "The human model (`tools/levels/human.h`): every jump must land where it did when pressed 2 frames\n"
        "early or late; the whole route must finish with every input 8 frames late (the boss fight is played by\n"
        "sight and is not asked this); two monster blows taken where they hurt most must not end the run;\n"
        "hunger never below 35% on levels 1-10 and 20% after, counting the food the route eats; every landing\n"
        "in the view at take-off unless a signpost points the way; no more than 80 columns between flags.\n\n"
        "- *Idea*: what the level is about (`tools/levels/curve.h`); no two neighbours share one, the floating\n"
        "  islands come at most twice, and each fits the backdrop and terrain kit its number gives.\n"
        "- *Tightest window*: the fewest frames of press timing (early, on time, late) that still land a jump\n"
        "  where the route's did, measured up to 16 each way (33 at most); *tight jumps* have a window under 9.\n"
        "- *Latest delay*: every delay of the whole route up to this many frames still finishes (up to 30).\n"
        "- *Blows survived*: of two ordinary blows, taken where a monster comes within reach at the worst\n"
        "  moments; a heavy bite (a bat's or an armoured walker's, half the meter) counts as the two in one.\n"
        "- *Difficulty*: a point for every ten seconds of play, half a point for every frame a jump's window is\n"
        "  narrower than 13, 0.4 a monster met, a point for every ten percent hunger runs below 60%, a point for\n"
        "  every blind landing.\n\n"
        "| Level | Name | Idea | Frames | Jumps | Tightest window | Tight jumps | Latest delay | Lowest hunger | Blows survived | Monsters met | Longest flagless stretch (columns) | Blind landings | Difficulty | Secret | Passes |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n" +
        table + "\n## The curve\n\n" + ls::curveRule() +
        "\n`build/leveltool curve` checks it (CTest `levels_curve`), with the ideas.\n\nDifficulty by level:\n\n```\n" +
        curveText + "```\n";
    if (!faults.empty()) md += "\n## Faults left\n\n" + faults;
    std::error_code ec;
    if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
    tk::writeFile(out.string(), tk::Bytes(md.begin(), md.end()));
    std::printf("leveltool: wrote %s: %d of %zu levels pass\n", out.string().c_str(), int(all.size()) - failing, all.size());
    return failing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (argc < 2) return usage();
    a.mode = argv[1];
    int i = 2;
    if (a.mode != "report" && a.mode != "curve") {
        if (argc < 3) return usage();
        a.level = argv[2];
        i = 3;
    }
    if (a.mode != "check" && a.mode != "solve" && a.mode != "human" && a.mode != "report" &&
        a.mode != "curve")
        return usage();
    for (; i < argc; ++i) {
        const std::string o = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (o == "-quiet") a.quiet = true;
        else if (o == "-any") a.any = true;
        else if (o == "-figures") a.figures = true;
        else if (o == "-norec") a.norec = true;
        else if (o == "-flights") a.flights = true;
        else if (o == "-nopower") a.nopower = true;
        else if (!v) return usage();
        else if (o == "-as") a.number = std::atoi(argv[++i]);
        else if (o == "-out") a.out = argv[++i];
        else if (o == "-rec") a.rec = argv[++i];
        else if (o == "-seed") a.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (o == "-seconds") a.seconds = std::atof(argv[++i]);
        else if (o == "-expansions") a.expansions = std::atoll(argv[++i]);
        else if (o == "-states") a.states = std::atoll(argv[++i]);
        else if (o == "-weight") a.weight = std::atof(argv[++i]);
        else return usage();
    }
    const int status = a.mode == "report" ? report(a) : a.mode == "curve" ? curve(a) : run(a);
    std::fflush(stdout);
    std::_Exit(status);  // the game's SDL and audio need no orderly shutdown here
}
