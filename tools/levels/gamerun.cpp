// gamerun: one recording of the last levels played in a row, the way a player ends the game.
//
//   gamerun FIRST [-out FILE] [-seed N] [-weight W] [-seconds S] [-expansions N] [-any LEVEL] [-quiet]
//
// Starts a game straight at level FIRST (as "glutto -level FIRST" does) and has the solver play
// every level from there to the last one in that same run, each on a route a person can play
// (see human.h): a level's search starts from the very
// moment the previous tally let it begin, so the chances the game drew on the way (the boss's
// above all) are the ones a player meets. After the last tally a key leaves the picture of the
// ending and the run stops in the hiscore name entry, waiting for a name. The recording goes to
// assets/replays/runFF-34.rec unless -out says otherwise; it plays the levels as they are in
// assets/maps (compiled into a scratch folder, so the data archive does not matter), and must be
// made again when one of them, or play, changes. Run it from the top of the checkout.
// -any LEVEL plays that level of the run on any route the plain search finds, not only one a
// person can play: to tell a level no person can finish from a search that ran out of budget.
// Exit status: 0 written, 1 a level not finished or the run not ending in the name entry,
// 2 bad usage.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "codecs.h"
#include "human.h"
#include "levelsrc.h"
#include "scratch.h"
#include "search.h"
#include "sim.h"

namespace fs = std::filesystem;

namespace {

struct Args {
    int32_t first = -1;
    std::string out;
    uint32_t seed = 1;
    double weight = -1;  // given: every level's search this greedy
    double seconds = 1200;
    int64_t expansions = 3000000;
    int32_t any = -1;  // the level played on any route
    bool quiet = false;
};

int usage() {
    std::puts("usage: gamerun FIRST [-out FILE] [-seed N] [-weight W] [-seconds S] [-expansions N] [-any LEVEL] [-quiet]");
    return 2;
}

std::string levelName(int32_t n) {
    char b[24];
    std::snprintf(b, sizeof b, "level%02d", int(n));
    return b;
}

// The levels FIRST..34 compiled as loose files into the scratch folder, where the game looks
// first; false (said why) when one is missing or does not compile.
bool compileLevels(int32_t first, const fs::path& top, const fs::path& work) {
    const lv::Legend legend = lv::parseLegend(ls::readText(top / "assets/maps/legend.txt"), "legend.txt");
    for (int32_t n = first; n <= BOSS_LEVEL; ++n) {
        const fs::path src = top / "assets/maps" / (levelName(n) + ".txt");
        if (!fs::exists(src)) {
            std::printf("gamerun: no level source %s\n", src.string().c_str());
            return false;
        }
        try {
            tk::writeFile((work / (levelName(n) + ".bin")).string(), lv::compileLevel(ls::readText(src), legend, src.string()));
        } catch (const std::exception& e) {
            std::printf("gamerun: %s does not compile: %s\n", src.string().c_str(), e.what());
            return false;
        }
    }
    return true;
}

// Searches the level the run stands in from this moment and plays the way found, taped.
bool playLevel(ls::GameSim& sim, const Args& a) {
    const std::string name = levelName(game.level);
    ls::GameSim::State here;
    sim.save(here);
    sim.tape(false);
    ls::Settings set;
    // as greedy as the solver is on each level alone
    if (game.level == BOSS_LEVEL) set.weight = ls::BOSS_WEIGHT;
    if (a.weight > 0) set.weight = a.weight;
    set.maxSeconds = a.seconds;
    set.maxExpansions = a.expansions;
    set.progress = !a.quiet;
    const ls::Result r = game.level == a.any ? ls::search(sim, set) : ls::searchHuman(sim, set, ls::humanRules(game.level));
    if (!r.won) {
        std::printf("%s: NOT FINISHED in the run: %s after %lld moments expanded in %.1f s; farthest column %d\n",
                    name.c_str(), r.gaveUp ? "the search ran out of budget" : "no way to the finish",
                    (long long)r.expansions, r.seconds, r.farX / 16);
        return false;
    }
    sim.restore(here);
    sim.tape(true);
    ls::Outcome last = ls::Outcome::PLAYING;
    for (uint8_t held : r.frames) last = sim.frame(held);
    if (last != ls::Outcome::WON) {
        std::printf("%s: the way found does not play the same again\n", name.c_str());
        return false;
    }
    std::printf("%s: finished in the run in %zu frames, found with %lld moments expanded in %.1f s\n", name.c_str(),
                r.frames.size(), (long long)r.expansions, r.seconds);
    std::fflush(stdout);
    if (!sim.playTally()) {
        std::printf("%s: the tally after the win never ended\n", name.c_str());
        return false;
    }
    return true;
}

int run(const Args& a) {
    const fs::path top = fs::current_path();
    if (!fs::exists(top / "data")) {
        std::printf("gamerun: run me from the top of the checkout (no data folder here)\n");
        return 2;
    }
    const fs::path out = a.out.empty() ? top / "assets/replays" / ("run" + levelName(a.first).substr(5) + "-" + levelName(BOSS_LEVEL).substr(5) + ".rec")
                                       : fs::absolute(a.out);
    const ls::Scratch scratch("gamerun", top);
    if (!scratch.made) {
        std::printf("gamerun: cannot make a scratch folder\n");
        return 2;
    }
    const fs::path& work = scratch.dir;
    if (!compileLevels(a.first, top, work)) return 1;
    fs::current_path(work);

    ls::GameSim sim;
    ls::SimOptions opt;
    opt.level = a.first;
    opt.seed = a.seed;
    std::string why;
    if (!sim.start(opt, &why)) {
        std::printf("gamerun: %s\n", why.c_str());
        return 1;
    }
    for (;;) {
        const int32_t played = game.level;  // the tally has moved `level` on by the time it ends
        if (!playLevel(sim, a)) return 1;
        if (played >= BOSS_LEVEL) break;
        if (!sim.enterNextLevel(&why)) {
            std::printf("gamerun: %s\n", why.c_str());
            return 1;
        }
    }
    if (!sim.enterNameEntry(&why)) {
        std::printf("gamerun: %s\n", why.c_str());
        return 1;
    }
    std::string state;
    if (!ls::writeRecording(sim, out, &state, &why)) {
        std::printf("gamerun: %s\n", why.c_str());
        return 1;
    }
    std::printf("gamerun: wrote %s: %s\n", out.string().c_str(), state.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    Args a;
    a.first = std::atoi(argv[1]);
    if (a.first < 1 || a.first > BOSS_LEVEL) return usage();
    for (int i = 2; i < argc; ++i) {
        const std::string o = argv[i];
        if (o == "-quiet") a.quiet = true;
        else if (i + 1 >= argc) return usage();
        else if (o == "-out") a.out = argv[++i];
        else if (o == "-seed") a.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (o == "-weight") a.weight = std::atof(argv[++i]);
        else if (o == "-seconds") a.seconds = std::atof(argv[++i]);
        else if (o == "-expansions") a.expansions = std::atoll(argv[++i]);
        else if (o == "-any") a.any = std::atoi(argv[++i]);
        else return usage();
    }
    return run(a);
}
