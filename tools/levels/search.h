// A search over the player's inputs, for the level checker and the level solver alike.
//
// The player's choices are cut into moves of MOVE_FRAMES frames, each holding a few controls
// (walk, jump with a few frames of run-up, climb, wait). From every saved moment the search
// tries each move in the real game code, saves what came of it and keeps the most promising
// moments first: a weighted A* whose cost is the time spent plus a price on every jump and
// every change of the held controls (so the hero plays like a person, not a jittering
// machine), and whose estimate is the walk still to go. Moments that the game cannot tell
// apart from one already seen (same place, speed, map and actors around him) with no more
// hunger or breath left are dropped, so a level that cannot be finished is searched to its
// end and reported rather than tried for ever.
//
// A Sim plays the game; it provides:
//   using State = ...;                        a saved moment
//   void save(State&); void restore(const State&);
//   Outcome frame(uint8_t held);              one frame with these controls held (HELD_ bits)
//   Look look();                              the hero as the search sees him (blows counted
//                                             since the last restore)
//   uint64_t key();                           what makes two moments the same
//   int32_t remaining();                      the walk to the goal, in frames (estimate)
#pragma once
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdint>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace ls {

enum : uint8_t { HELD_LEFT = 1, HELD_RIGHT = 2, HELD_UP = 4, HELD_DOWN = 8, HELD_JUMP = 16 };

enum class Outcome : uint8_t { PLAYING, WON, DEAD };

// Why a hero died, for the report.
enum Death : uint8_t { DIED_NOT = 0, DIED_HUNGER, DIED_BREATH, DIED_FALL, DIED_SPIKES, DIED_SQUEEZED, DIED_OVEREATEN, DIED_MONSTER, DIED_OTHER, DEATH_KINDS };
const char* deathText(Death d);

struct Look {
    int32_t x, y;            // the hero's box, map pixels
    int32_t energy, air, food;
    bool airborne;           // neither standing nor climbing: a jump cannot start now...
    bool falling;            // ...but one pressed now goes off on landing
    Death death;             // after a DEAD outcome
    int32_t hits;            // blows taken since the moment was put back
    int32_t boss;            // the boss's energy left, -1 where there is none
    // what the human model looks at besides
    int32_t step;            // the view's left edge, map pixels
    int32_t platform;        // the lift he rides, -1 for none
    bool ladder;             // he holds on to a ladder
    bool jumpHeld;           // a jump went off and jump is still held
    int32_t startX;          // where he would start again: a checkpoint once one is taken
    int32_t threat;          // the blow a harmful monster within reach would deal, 0 for none
    uint32_t nearMonsters;   // one bit a monster slot: harmful and within reach
    uint32_t liveMonsters;   // one bit a monster slot: in play
    int32_t foodHere;        // the hunger points of the food at his centre, 0 for none
};

constexpr int32_t MOVE_FRAMES = 4;
constexpr int32_t MAP_BOTTOM = 240;  // below it the hero is as good as lost

// A move: `first` held for `lead` frames, then `then` for the rest.
struct Move {
    uint8_t first, then, lead;
};

struct Settings {
    double weight = 3.0;        // greed: how much the estimate counts against the cost so far
    int32_t jumpPrice = 14;     // frames a jump must save to be worth it
    int32_t changePrice = 3;    // frames a change of held controls must save
    int32_t hitPrice = 120;     // frames a blow from a monster must save
    int32_t flagPrice = 8;      // human search: each frame costs this much more while a flag passed is not taken...
    int32_t fatPrice = 1;       // ...and while he is fat (a few bites from overeating), so a toilet is worth a visit,
    double hungerPrice = 3;     // ...and, up to this much, while the meter is under 60%, so food is worth a hop
    int64_t maxExpansions = 400000;
    double maxSeconds = 300;  // of processor time: the machine's load does not change the outcome
    // Hunger and breath count in grains when moments are compared: a moment no better than one
    // seen but for a few frames of hunger is not worth a search of its own.
    int32_t energyGrain = 4096;
    int32_t airGrain = 64;
    int64_t maxStates = 500000;  // saved moments held at once (a few hundred bytes each): the memory budget
    bool progress = false;  // a line on standard output every ten seconds
};

// What a search found: the held controls of every frame from the start, or why not.
struct Result {
    bool won = false;
    bool gaveUp = false;  // the budget ran out before the search did
    std::vector<uint8_t> frames;
    int64_t expansions = 0, moments = 0;
    double seconds = 0;     // processor time
    double wallSeconds = 0;
    // the farthest the hero got alive, and the farthest death of each kind
    int32_t farX = 0, farY = 0;
    int32_t bossLeft = -1;  // the least energy the boss was left with
    struct Fall {
        int32_t x = -1, y = 0;
        int64_t count = 0;
    } deaths[DEATH_KINDS];
    // the human model's refusals: a landing out of view, the late run lost, a shifted jump lost
    Fall blind, late, shifted;
};

// Every move; the first AIR_MOVES of them are the ones worth trying in the air (steering,
// and a jump pressed ahead of the landing).
const std::vector<Move>& moves();
constexpr size_t AIR_MOVES = 6;

// Saved moments (or any record) in slots a search reuses: a slot goes back when its moment is
// spent, so the pool grows only with the moments held at once.
template <class T>
struct SlotPool {
    std::vector<T> items;
    std::vector<int32_t> freed;
    int32_t take() {
        if (freed.empty()) {
            items.emplace_back();
            return int32_t(items.size() - 1);
        }
        const int32_t s = freed.back();
        freed.pop_back();
        return s;
    }
    void give(int32_t s) { freed.push_back(s); }
    T& operator[](size_t s) { return items[s]; }
    size_t size() const { return items.size(); }
};

// A node waiting in the open list: the lowest estimate first, and of equal ones the oldest, so
// the order never depends on the queue's own.
struct OpenEntry {
    double f;
    int32_t node;
    bool operator<(const OpenEntry& o) const { return f > o.f || (f == o.f && node < o.node); }
};

template <class Sim>
Result search(Sim& sim, const Settings& set) {
    using State = typename Sim::State;
    struct Node {
        int32_t parent;
        uint16_t move;
        uint8_t held;  // held in the move's last frame
        int32_t frames;
        double g;
        int32_t state;  // index into the pool while it waits to be expanded, else -1
    };
    struct Best {
        double g;
        int32_t energy, air, food;
    };
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    auto cpu = [&] { return double(std::clock() - c0) / CLOCKS_PER_SEC; };
    Result res;
    std::vector<Node> nodes;
    SlotPool<State> pool;
    std::priority_queue<OpenEntry> open;
    std::unordered_map<uint64_t, Best> seen;
    const std::vector<Move>& table = moves();
    auto store = [&](int32_t nodeIndex) {
        const int32_t slot = pool.take();
        sim.save(pool[size_t(slot)]);
        nodes[size_t(nodeIndex)].state = slot;
    };
    auto dominated = [&](uint64_t key, double g, const Look& l) {
        const int32_t energy = l.energy / set.energyGrain, air = l.air / set.airGrain;
        auto it = seen.find(key);
        if (it == seen.end()) {
            seen.emplace(key, Best{g, energy, air, l.food});
            return false;
        }
        Best& b = it->second;
        // the time spent does not count: a way that got here sooner is better, but whether a way
        // exists does not depend on it, and a moment searched twice doubles the search
        if (b.energy >= energy && b.air >= air && b.food <= l.food) return true;
        b = Best{std::min(b.g, g), std::max(b.energy, energy), std::max(b.air, air), std::min(b.food, l.food)};
        return false;
    };
    auto note = [&](const Look& l) {
        if (l.boss >= 0 && (res.bossLeft < 0 || l.boss < res.bossLeft)) res.bossLeft = l.boss;
        if (l.x > res.farX && l.y < MAP_BOTTOM) {
            res.farX = l.x;
            res.farY = l.y;
        }
    };

    nodes.push_back(Node{-1, 0, 0, 0, 0.0, -1});
    store(0);
    {
        const Look l = sim.look();
        note(l);
        dominated(sim.key(), 0.0, l);
    }
    open.push(OpenEntry{set.weight * sim.remaining(), 0});
    int32_t goal = -1;
    double nextReport = 10;
    int32_t nearest = sim.remaining();
    while (!open.empty() && goal < 0) {
        if (res.expansions >= set.maxExpansions ||
            (res.expansions % 256 == 0 &&
             cpu() > set.maxSeconds)) {
            res.gaveUp = true;
            break;
        }
        if (set.progress && res.expansions % 4096 == 0) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (t >= nextReport) {
                std::printf("  ... %.0f s: %lld moments expanded, %zu waiting, %zu told apart, farthest column %d, "
                            "nearest %d frames from the goal\n",
                            t, (long long)res.expansions, open.size(), seen.size(), res.farX / 16, nearest);
                std::fflush(stdout);
                nextReport = t + 10;
            }
        }
        const int32_t at = open.top().node;
        open.pop();
        const int32_t slot = nodes[size_t(at)].state;
        nodes[size_t(at)].state = -1;
        ++res.expansions;
        sim.restore(pool[size_t(slot)]);
        const Look here = sim.look();
        const size_t tried = here.airborne ? AIR_MOVES : table.size();
        for (size_t m = 0; m < tried && goal < 0; ++m) {
            if (m) sim.restore(pool[size_t(slot)]);
            const Node parent = nodes[size_t(at)];
            const Move mv = table[m];
            if (here.airborne && !here.falling && (mv.then & HELD_JUMP)) continue;  // a jump pressed on the way up does nothing
            Outcome out = Outcome::PLAYING;
            uint8_t prev = parent.held;
            double g = parent.g;
            int32_t f = 0;
            for (; f < MOVE_FRAMES && out == Outcome::PLAYING; ++f) {
                const uint8_t held = f < mv.lead ? mv.first : mv.then;
                if ((held & HELD_JUMP) && !(prev & HELD_JUMP)) g += set.jumpPrice;
                if (held != prev) g += set.changePrice;
                prev = held;
                out = sim.frame(held);
                g += 1;
            }
            const Look l = sim.look();
            g += double(set.hitPrice) * l.hits;
            if (out == Outcome::DEAD) {
                Result::Fall& d = res.deaths[l.death];
                d.count += 1;
                if (l.x > d.x) {
                    d.x = l.x;
                    d.y = l.y;
                }
                continue;
            }
            nodes.push_back(Node{at, uint16_t(m), prev, parent.frames + f, g, -1});
            const int32_t child = int32_t(nodes.size() - 1);
            if (out == Outcome::WON) {
                goal = child;
                break;
            }
            note(l);
            if (dominated(sim.key(), g, l)) {
                nodes.pop_back();
                continue;
            }
            store(child);
            ++res.moments;
            const int32_t h = sim.remaining();
            nearest = std::min(nearest, h);
            open.push(OpenEntry{g + set.weight * h, child});
        }
        pool.give(slot);
    }
    res.seconds = cpu();
    res.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (goal < 0) return res;
    // The held controls frame by frame, from the root: the last move stops where it won.
    res.won = true;
    std::vector<int32_t> chain;
    for (int32_t n = goal; n > 0; n = nodes[size_t(n)].parent) chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    for (int32_t n : chain) {
        const Node& nd = nodes[size_t(n)];
        const int32_t count = nd.frames - nodes[size_t(nd.parent)].frames;
        const Move mv = table[nd.move];
        for (int32_t f = 0; f < count; ++f) res.frames.push_back(f < mv.lead ? mv.first : mv.then);
    }
    return res;
}

}  // namespace ls
