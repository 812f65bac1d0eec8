// leveltool: proves levels in the game's own code.
//
//   leveltool check LEVEL [options]   the level's shape (one start, a finish, known blocks, at
//                                      least 20 columns, at most 64 platforms) and a way from its
//                                      start to its finish with no monster about, on which
//                                      hunger never runs out
//   leveltool solve LEVEL [options]   plays the level, monsters and all, from its start to its
//                                      acknowledged tally and writes the recording of that run
//
// LEVEL is a level number (assets/maps/levelNN.txt under the working folder, the top of the
// checkout) or the path of a level source. Options:
//   -as N          the level number a source path plays as (default: the digits of its name)
//   -out FILE      solve: where the recording goes (default assets/replays/levelNN.rec)
//   -seed N        the run's seed (default 1)
//   -seconds S     give up after S seconds of processor time (default 120 for check, 600 for solve)
//   -expansions N  give up after N moments expanded (default 3000000)
//   -weight W      how greedily the search heads for the goal (default 3, on the boss level 8)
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
#include <string>
#include <vector>

#include "codecs.h"
#include "levelsrc.h"
#include "scratch.h"
#include "search.h"
#include "sim.h"

namespace fs = std::filesystem;

namespace {

struct Args {
    std::string mode, level, out;
    int32_t number = -1;
    uint32_t seed = 1;
    double seconds = -1;
    int64_t expansions = 3000000;
    double weight = -1;
    bool quiet = false;
};

int usage() {
    std::puts("usage: leveltool check|solve LEVEL [-as N] [-out FILE] [-seed N] [-seconds S] [-expansions N] [-quiet]");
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

std::string place(int32_t x, int32_t y) {
    return "column " + std::to_string(x / BLOCK_SIZE) + ", row " + std::to_string(y / BLOCK_SIZE) + " (x=" +
           std::to_string(x) + " y=" + std::to_string(y) + ")";
}

void reportFailure(const std::string& name, const ls::Result& r) {
    std::printf("%s: NOT PROVEN: %s after %lld moments expanded in %.1f s (%.1f s of processor time)\n",
                name.c_str(), r.gaveUp ? "the search ran out of budget" : "no way to the finish exists under these moves",
                (long long)r.expansions, r.wallSeconds, r.seconds);
    std::printf("  farthest reached alive: %s\n", place(r.farX, r.farY).c_str());
    if (r.bossLeft >= 0)
        std::printf("  the boss was brought down to %d of its %d energy (%d stomps of %d)\n", r.bossLeft,
                    BOSS_ENERGY_FULL, (BOSS_ENERGY_FULL - r.bossLeft) / BOSS_STOMP_DAMAGE,
                    BOSS_ENERGY_FULL / BOSS_STOMP_DAMAGE);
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
    opt.monsters = solving;
    if (!sim.start(opt, &why)) {
        std::printf("%s: %s\n", name.c_str(), why.c_str());
        return 1;
    }
    ls::GameSim::State root;
    sim.save(root);
    ls::Settings set;
    set.maxSeconds = a.seconds > 0 ? a.seconds : solving ? 600 : 120;
    set.maxExpansions = a.expansions;
    set.progress = !a.quiet;
    // the boss fight is a long chain of short chances: a greedier search takes them sooner
    if (number == BOSS_LEVEL) set.weight = 8;
    if (a.weight > 0) set.weight = a.weight;
    const ls::Result r = ls::search(sim, set);
    if (!r.won) {
        reportFailure(name, r);
        return 1;
    }
    // the way found, played again from the start, taped
    sim.restore(root);
    sim.tape(true);
    int32_t lowest = game.energyLeft, food = 0;
    ls::Outcome last = ls::Outcome::PLAYING;
    for (uint8_t held : r.frames) {
        last = sim.frame(held);
        lowest = std::min(lowest, game.energyLeft);
        food = std::max(food, game.player.food);
    }
    if (last != ls::Outcome::WON) {
        std::printf("%s: the way found does not play the same again: the saved moments miss some state\n", name.c_str());
        return 1;
    }
    const double secondsOfPlay = double(r.frames.size()) / 60.0;
    std::printf("%s: %s in %zu frames (%.1f s of play); hunger never below %d%% of a full meter; found with %lld "
                "moments expanded in %.1f s (%.1f s of processor time)\n",
                name.c_str(), solving ? "finished" : "a way to the finish", r.frames.size(), secondsOfPlay,
                int(int64_t(lowest) * 100 / ENERGY_FULL), (long long)r.expansions, r.wallSeconds, r.seconds);
    if (!solving) return 0;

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
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (argc < 3) return usage();
    a.mode = argv[1];
    a.level = argv[2];
    if (a.mode != "check" && a.mode != "solve") return usage();
    for (int i = 3; i < argc; ++i) {
        const std::string o = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (o == "-quiet") a.quiet = true;
        else if (!v) return usage();
        else if (o == "-as") a.number = std::atoi(argv[++i]);
        else if (o == "-out") a.out = argv[++i];
        else if (o == "-seed") a.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (o == "-seconds") a.seconds = std::atof(argv[++i]);
        else if (o == "-expansions") a.expansions = std::atoll(argv[++i]);
        else if (o == "-weight") a.weight = std::atof(argv[++i]);
        else return usage();
    }
    const int status = run(a);
    std::fflush(stdout);
    std::_Exit(status);  // the game's SDL and audio need no orderly shutdown here
}
