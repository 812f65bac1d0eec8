#include "human.h"

#include "actors/a_actors.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <queue>
#include <array>
#include <unordered_map>

namespace ls {

namespace {

constexpr int32_t FULL = ENERGY_FULL;
constexpr int32_t HURT_FRAMES = HURT_TIME;  // after a blow no other can come for this long
constexpr int32_t LIGHT_BLOW = DAMAGE_LIGHT;  // an ordinary monster's blow; bats and armoured walkers bite harder
constexpr int32_t WALK_COST = 40;  // a frame's walk, of the hunger meter
constexpr int32_t FAT_FOOD = FOOD_FAT;  // bites since the last toilet that make him fat, four short of too many
constexpr int32_t VIEW = VIEW_WIDTH;
constexpr int32_t SETTLE = 4;      // frames a landed variant must stand with the keys let go
constexpr int32_t FLIGHT_LIMIT = 90;  // frames a variant may fly past the original's landing
constexpr int32_t FINISH_LIMIT = 60;  // frames a late route may walk on after its inputs end
constexpr uint8_t R = HELD_RIGHT, L = HELD_LEFT, J = HELD_JUMP;

bool pressed(const std::vector<uint8_t>& r, size_t t) { return (r[t] & J) && (t == 0 || !(r[t - 1] & J)); }

// Where the original jump came down, for the shifted ones to be compared with.
struct Landing {
    bool won = false;  // it did not: the level was won in the air
    int32_t x = 0, y = 0, platform = -1;
    bool ladder = false;
    int32_t fromX = 0;  // where the jump took off
};

Landing landingOf(const Look& l, int32_t fromX) { return Landing{false, l.x, l.y, l.platform, l.ladder, fromX}; }

// Where the original came down, or as good: the same lift, the same ladder, the same stretch of
// ground (at the same height, nothing between that a walk could not cross), farther on the way
// the jump went, where walking on from the original's landing would have taken him anyway, or a
// little short of it, where walking on and hopping a step of one block gets him there.
bool sameLanding(const GameSim& sim, const Look& l, const Landing& o) {
    if (o.platform >= 0 || l.platform >= 0) return l.platform == o.platform;
    if (o.ladder) return l.ladder && std::abs(l.x - o.x) <= 16 && std::abs(l.y - o.y) <= 16;
    if (l.ladder) return false;
    if (l.y == o.y && sim.groundBetween(l.x, o.x, o.y)) return true;
    const int32_t dir = o.x >= o.fromX ? 1 : -1;
    if (dir * (l.x - o.x) > 0) return sim.walksOnTo(o.x, o.y, l.x, l.y);
    return std::abs(l.x - o.x) <= 48 && l.y - o.y <= 16 && sim.walksOnTo(l.x, l.y, o.x, o.y, true);
}

// From `from`, a moment some frames before a jump's press: plays `pre` (what the route held in
// those frames) and the jump's own frames (from the press to the landing) with the press moved
// d frames (early when negative: the run-up cut short; late: its last frame held longer), and
// tells whether the hero comes down where the original did (or wins, where it won) and stands.
bool shiftedJumpLands(GameSim& sim, const GameSim::State& from, const std::vector<uint8_t>& pre,
                      const std::vector<uint8_t>& jump, int32_t d, const Landing& orig) {
    if (-d > int32_t(pre.size())) return false;
    sim.restore(from);
    std::vector<uint8_t> seq(pre.begin(), pre.end() + std::min(0, d));
    for (int32_t i = 0; i < d; ++i) seq.push_back(pre.empty() ? 0 : pre.back());
    seq.insert(seq.end(), jump.begin(), jump.end());
    bool wentOff = false, prevHeld = sim.look().jumpHeld;
    for (size_t i = 0; i < seq.size() + FLIGHT_LIMIT; ++i) {
        const Outcome o = sim.frame(i < seq.size() ? seq[i] : jump.back());
        // won over the finish, as the route was; won standing at a place aimed at, only where
        // the route stood
        if (o == Outcome::WON) return orig.won || !sim.aiming() || (wentOff && sameLanding(sim, sim.look(), orig));
        if (o == Outcome::DEAD) return false;
        const Look l = sim.look();
        if (!wentOff) {
            wentOff = l.jumpHeld && !prevHeld && !l.ladder;
            prevHeld = l.jumpHeld;
            continue;
        }
        if (l.airborne || orig.won) continue;
        if (!sameLanding(sim, l, orig)) return false;
        for (int32_t s = 0; s < SETTLE; ++s)
            if (sim.frame(0) == Outcome::DEAD) return false;
        return true;
    }
    return false;
}

// Plays the route `delay` frames late (nothing held meanwhile), its last input held a while
// after it ends; whether the level is won, and where the hero was lost when it is not.
bool finishesLate(GameSim& sim, const GameSim::State& root, const std::vector<uint8_t>& route, int32_t delay,
                  Look* lost = nullptr) {
    sim.restore(root);
    Outcome o = Outcome::PLAYING;
    for (int32_t i = 0; i < delay && o == Outcome::PLAYING; ++i) o = sim.frame(0);
    for (size_t i = 0; i < route.size() && o == Outcome::PLAYING; ++i) o = sim.frame(route[i]);
    for (int32_t i = 0; i < FINISH_LIMIT && o == Outcome::PLAYING; ++i) o = sim.frame(route.empty() ? 0 : route.back());
    if (lost) *lost = sim.look();
    return o == Outcome::WON;
}

int32_t percent(int64_t energy) { return int32_t(energy * 100 / FULL); }
std::string column(int32_t x) { return "column " + std::to_string(x / 16); }

// The hunger meter along the route with blows added: the route's own changes, frame by frame,
// less the blows; food the route wasted on a full meter fills what a blow took.
struct Meter {
    std::vector<int32_t> raw;  // the route's own change each frame, before the meter's cap
    int32_t start = FULL;
    // the lowest the meter goes with these blows (frame, damage), in order; 0 or less: dead
    int64_t lowest(const std::vector<std::pair<int32_t, int32_t>>& blows) const {
        int64_t e = start, low = start;
        size_t next = 0;
        for (size_t t = 0; t < raw.size(); ++t) {
            if (next < blows.size() && size_t(blows[next].first) == t) {
                if (e <= blows[next].second) return 0;
                e -= blows[next].second;
                ++next;
            }
            e = std::min<int64_t>(FULL, e + raw[t]);
            if (e <= 0) return 0;
            low = std::min(low, e);
        }
        return low;
    }
};

}  // namespace

HumanRules humanRules(int32_t level) {
    HumanRules r;
    if (level > 10) r.hungerFloor = 20;
    if (level == 34) r.late = 0;  // the boss flies his own way: a person stomps him by sight
    return r;
}

double HumanReport::difficulty() const {
    double d = frames / 600.0;  // a point for every ten seconds of play
    for (const Flight& f : flights)
        if (f.press >= 0) d += std::max(0, EASY_WINDOW - (f.early + f.late + 1)) / 2.0;
    d += monstersMet * 0.4;
    d += std::max(0, 60 - lowestHunger) / 10.0;
    d += blind * 1.0;
    return d;
}

HumanReport checkRoute(GameSim& sim, const GameSim::State& root, std::vector<uint8_t> route, const HumanRules& rules,
                       const std::vector<std::pair<int32_t, int32_t>>& secrets) {
    HumanReport rep;
    sim.restore(root);
    const Look first = sim.look();
    // the route played once, every frame looked at; the moments two frames before each press kept
    std::vector<Look> looks;
    // press frame -> the moment WINDOW_CAP frames earlier (or the start)
    std::unordered_map<size_t, GameSim::State> before;
    for (size_t t = 0; t < route.size(); ++t) {
        for (size_t p = t; p <= t + WINDOW_CAP && p < route.size(); ++p)
            if ((p == t + WINDOW_CAP || t == 0) && pressed(route, p) && !before.count(p)) sim.save(before[p]);
        const Outcome o = sim.frame(route[t]);
        looks.push_back(sim.look());
        if (o == Outcome::WON) {
            rep.finished = true;
            route.resize(t + 1);
            break;
        }
        if (o == Outcome::DEAD) {
            rep.why = std::string("the hero ") + deathText(looks.back().death) + " at " + column(looks.back().x) +
                      " (frame " + std::to_string(t) + ")";
            break;
        }
    }
    rep.frames = int32_t(looks.size());
    if (!rep.finished) {
        if (rep.why.empty()) rep.why = "the route ends before the level is won";
        rep.faults.push_back("the route does not finish: " + rep.why);
        return rep;
    }
    auto at = [&](int32_t t) -> const Look& { return t < 0 ? first : looks[size_t(t)]; };
    const int32_t n = int32_t(looks.size());

    for (int32_t t = 0; t < n; ++t) {
        const Look& l = at(t);
        const std::pair<int32_t, int32_t> cell{(l.x + 8) / 16, (l.y + 8) / 16};
        if (!l.airborne && (rep.stood.empty() || rep.stood.back() != cell)) rep.stood.push_back(cell);
    }

    // --- the secrets: the route takes each
    for (const auto& [col, row] : secrets) {
        bool reached = false;
        for (int32_t t = 0; t < n && !reached; ++t)
            reached = (at(t).x + 8) / 16 == col && (at(t).y + 8) / 16 == row;  // his centre in the cell
        if (!reached)
            rep.faults.push_back("the route does not take the secret at column " + std::to_string(col) + ", row " +
                                 std::to_string(row) + ": it must show a person can have it");
    }

    // --- flights: jumps and steps off edges, their landings, the view and the shifted jumps
    for (int32_t t = 0; t < n; ++t) {
        if (!at(t).airborne || at(t - 1).airborne) continue;
        Flight f;
        f.takeoff = t;
        f.fromX = at(t - 1).x;
        f.view = at(t - 1).step;
        if (at(t).jumpHeld && !at(t - 1).jumpHeld) {
            int32_t p = t;
            while (p > 0 && !pressed(route, size_t(p))) --p;
            f.press = p;
        }
        int32_t land = t + 1;
        while (land < n && at(land).airborne) ++land;
        const bool won = land >= n;
        if (!won) {
            f.landing = land;
            f.toX = at(land).x;
            f.toY = at(land).y;
            f.outside = std::max({0, f.view - f.toX, f.toX + 16 - (f.view + VIEW)});
            f.signposted = f.outside > 0 && sim.signNear(f.fromX, rules.signColumns);
            if (f.outside > 0 && !f.signposted) {
                ++rep.blind;
                if (f.outside > rep.worstOutside) {
                    rep.worstOutside = f.outside;
                    rep.blindX = f.fromX;
                }
                rep.faults.push_back("a blind landing: from " + column(f.fromX) + " the hero comes down at " +
                                     column(f.toX) + ", " + std::to_string(f.outside) +
                                     " pixels out of the view he took off in, and no signpost points there");
            }
        }
        if (f.press >= 0) {
            const Landing orig = won ? Landing{true} : landingOf(at(land), f.fromX);
            const size_t p = size_t(f.press);
            const std::vector<uint8_t> pre(route.begin() + int32_t(p - std::min<size_t>(p, WINDOW_CAP)), route.begin() + f.press);
            const std::vector<uint8_t> jump(route.begin() + f.press, won ? route.end() : route.begin() + land + 1);
            const GameSim::State& from = before[p];
            while (f.early < WINDOW_CAP && shiftedJumpLands(sim, from, pre, jump, -(f.early + 1), orig)) ++f.early;
            while (f.late < WINDOW_CAP && shiftedJumpLands(sim, from, pre, jump, f.late + 1, orig)) ++f.late;
            ++rep.jumps;
            const int32_t window = f.early + f.late + 1;
            if (window < TIGHT_WINDOW) ++rep.tightJumps;
            if (rep.tightest < 0 || window < rep.tightest) {
                rep.tightest = window;
                rep.tightestX = f.fromX;
            }
            if (f.early < rules.shift || f.late < rules.shift)
                rep.faults.push_back("the jump from " + column(f.fromX) + " (frame " + std::to_string(f.press) +
                                     ") fails pressed " +
                                     (f.early < rules.shift ? std::to_string(f.early + 1) + " frames early"
                                                            : std::to_string(f.late + 1) + " frames late"));
        }
        rep.flights.push_back(f);
        t = won ? n : land - 1;
    }

    // --- the whole route late
    if (rules.late > 0) {
        rep.latestDelay = 0;
        while (rep.latestDelay < DELAY_CAP && finishesLate(sim, root, route, rep.latestDelay + 1)) ++rep.latestDelay;
        if (rep.latestDelay < rules.late) {
            Look lost{};
            finishesLate(sim, root, route, rep.latestDelay + 1, &lost);
            rep.faults.push_back("the route does not finish with every input " + std::to_string(rep.latestDelay + 1) +
                                 " frames late: the hero " + (lost.death ? deathText(lost.death) : "is stuck") + " at " +
                                 column(lost.x) + ", row " + std::to_string(lost.y / 16));
        }
    }

    // --- hunger, food, and the blows where they hurt most
    Meter meter;
    meter.start = first.energy;
    int64_t lowest = first.energy;
    std::vector<int32_t> threat(size_t(n), 0);
    for (int32_t t = 0; t < n; ++t) {
        const Look& l = at(t);
        const Look& p = at(t - 1);
        int32_t waste = 0;
        if (l.food > p.food) {
            ++rep.foodEaten;
            if (l.energy == FULL) waste = std::max(0, p.energy + l.foodHere - WALK_COST - FULL);
        }
        meter.raw.push_back(l.energy - p.energy + waste);
        if (l.energy < lowest) {
            lowest = l.energy;
            rep.lowestX = l.x;
        }
        threat[size_t(t)] = l.threat;
    }
    rep.lowestHunger = percent(lowest);
    if (rep.lowestHunger < rules.hungerFloor)
        rep.faults.push_back("hunger runs down to " + std::to_string(rep.lowestHunger) + "% at " + column(rep.lowestX) +
                             " (the floor is " + std::to_string(rules.hungerFloor) + "%)");
    // a blow can come wherever a monster is in reach: the first and last frame of each stretch
    // of the same threat stand for it
    std::vector<std::pair<int32_t, int32_t>> chances;
    for (int32_t t = 0; t < n; ++t) {
        if (!threat[size_t(t)]) continue;
        const bool starts = t == 0 || threat[size_t(t - 1)] != threat[size_t(t)];
        const bool ends = t + 1 == n || threat[size_t(t + 1)] != threat[size_t(t)];
        if (starts || ends) chances.emplace_back(t, threat[size_t(t)]);
    }
    for (const auto& c : chances) rep.chances.push_back({c.first, at(c.first).x, c.second, percent(at(c.first).energy)});
    rep.blowsSurvived = rules.blows;
    if (!chances.empty()) {
        int64_t worst = FULL + 1;
        int32_t worstAt = -1;
        for (const auto& c : chances) {
            const int64_t low = meter.lowest({c});
            if (low < worst) {
                worst = low;
                worstAt = c.first;
            }
        }
        rep.blowsSurvived = worst > 0 ? 1 : 0;
        if (rules.blows >= 2 && worst > 0) {
            for (size_t i = 0; i < chances.size() && worst > 0; ++i)
                for (size_t j = i + 1; j < chances.size(); ++j) {
                    if (chances[j].first - chances[i].first < HURT_FRAMES) continue;
                    // two ordinary blows; a heavy bite is two blows in one, and the single blows
                    // above have taken it at its worst already
                    const int64_t low = meter.lowest({{chances[i].first, LIGHT_BLOW}, {chances[j].first, LIGHT_BLOW}});
                    if (low < worst) {
                        worst = low;
                        worstAt = chances[j].first;
                        rep.worstFirstX = at(chances[i].first).x;
                    }
                    if (low <= 0) break;
                }
            if (worst > 0) rep.blowsSurvived = 2;
        }
        rep.worstBlowX = at(worstAt).x;
        if (rep.blowsSurvived < rules.blows)
            rep.faults.push_back("the route does not survive " + std::to_string(rep.blowsSurvived + 1) +
                                 " monster blows: the worst comes at " + column(rep.worstBlowX));
    }

    // --- monsters met: each one that came into reach, told apart by its slot and its arrival
    std::vector<int32_t> arrival(32, 0);
    std::vector<int32_t> metArrival(32, -1);
    for (int32_t t = 0; t < n; ++t) {
        const Look& l = at(t);
        const Look& p = at(t - 1);
        for (int32_t i = 0; i < 32; ++i) {
            const uint32_t bit = 1u << i;
            if ((l.liveMonsters & bit) && !(p.liveMonsters & bit)) ++arrival[size_t(i)];
            if ((l.nearMonsters & bit) && metArrival[size_t(i)] != arrival[size_t(i)]) {
                metArrival[size_t(i)] = arrival[size_t(i)];
                ++rep.monstersMet;
            }
        }
    }

    // --- flags along the route: the start, every flag taken, the finish
    int32_t lastCol = first.x / 16;
    auto stretch = [&](int32_t col) {
        const int32_t len = std::abs(col - lastCol);
        if (len > rep.flagless) {
            rep.flagless = len;
            rep.flaglessFrom = std::min(col, lastCol);
        }
        lastCol = col;
    };
    for (int32_t t = 0; t < n; ++t)
        if (at(t).startX >= 0 && at(t).startX != at(t - 1).startX) stretch(at(t).startX / 16);
    stretch(std::max(at(n - 1).x, sim.goal()) / 16);
    if (rep.flagless > rules.flagless)
        rep.faults.push_back("no flag for " + std::to_string(rep.flagless) + " columns from column " +
                             std::to_string(rep.flaglessFrom) + " (at most " + std::to_string(rules.flagless) + ")");
    return rep;
}

// ---------------------------------------------------------------------------------------------
// The search.

namespace {

// A move: `first` held for `lead` frames, then `then` up to `frames`.
struct HMove {
    uint8_t first, then, lead, frames;
};

// The moves a person makes: walk, stand, climb, and jumps after a run-up at least as long as a
// press may come early (the run-up is where a shifted press moves to), four run-ups apart by a
// frame each. In the air only steering.
std::vector<HMove> humanMoves(int32_t shift) {
    std::vector<HMove> t = {{R, R, 0, 4}, {0, 0, 0, 4}, {L, L, 0, 4}, {HELD_UP, HELD_UP, 0, 4}, {HELD_DOWN, HELD_DOWN, 0, 4}};
    for (int32_t lead = shift; lead <= shift + 3; ++lead)
        for (uint8_t d : {R, uint8_t(0), L}) t.push_back(HMove{d, uint8_t(d | J), uint8_t(lead), uint8_t(lead + 2)});
    return t;
}
constexpr size_t AIR_HMOVES = 3;
constexpr size_t LATE_RUNS = 2;
constexpr int32_t DRIFT = 48;  // pixels a late run may stray from the route before it counts as lost

}  // namespace

Result searchHuman(GameSim& sim, const Settings& set, const HumanRules& rules) {
    using State = GameSim::State;
    constexpr int32_t NO_STATE = -1, FINISHED = -2;  // the late run's slot: none yet, or it has won
    struct Node {
        int32_t parent;
        uint16_t move;
        uint8_t held;  // held in the move's last frame
        int32_t frames;
        double g;
        int32_t a = NO_STATE;  // the route's moment, while it waits
        std::array<int32_t, LATE_RUNS> b{NO_STATE, NO_STATE};  // the late runs' moments
        int32_t root = -1;  // in a jump's flight: the moment two frames before its press
        int32_t view = -1;  // in any flight: the view's left edge at take-off
        int32_t fromX = 0;  // ...and where he took off
    };
    struct Root {
        State s;
        uint8_t pre = 0;    // held in the two frames before the press
        int32_t press = 0;  // the press's frame
        int32_t refs = 0;
    };
    struct Best {
        int32_t energy, air, food;
    };
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    auto cpu = [&] { return double(std::clock() - c0) / CLOCKS_PER_SEC; };
    Result res;
    std::vector<Node> nodes;
    SlotPool<State> pool;
    SlotPool<Root> roots;
    std::priority_queue<OpenEntry> open;
    std::unordered_map<uint64_t, Best> seen;
    const std::vector<HMove> table = humanMoves(std::max(1, rules.shift));
    // the route played again as late as the rules say, and half as late: a route that survives
    // both seldom loses to a delay between
    std::vector<int32_t> delays;
    if (rules.late > 0) delays.push_back(rules.late);
    if (rules.late / 2 > 0) delays.push_back(rules.late / 2);
    const bool lateRun = !delays.empty();

    auto newRoot = [&]() {
        const int32_t r = roots.take();
        roots[size_t(r)].refs = 0;
        return r;
    };
    auto release = [&](int32_t r) {
        if (r >= 0 && --roots[size_t(r)].refs <= 0) roots.give(r);
    };
    auto worse = [&](uint64_t key, const Look& l, bool insert) {
        const int32_t energy = l.energy / set.energyGrain, air = l.air / set.airGrain;
        auto it = seen.find(key);
        if (it == seen.end()) {
            if (insert) seen.emplace(key, Best{energy, air, l.food});
            return false;
        }
        Best& b = it->second;
        if (b.energy >= energy && b.air >= air && b.food <= l.food) return true;
        if (insert) b = Best{std::max(b.energy, energy), std::max(b.air, air), std::min(b.food, l.food)};
        return false;
    };
    auto died = [&](const Look& l) {
        Result::Fall& d = res.deaths[l.death];
        d.count += 1;
        if (l.x > d.x) {
            d.x = l.x;
            d.y = l.y;
        }
    };
    auto noteReject = [&](Result::Fall& r, const Look& l) {
        r.count += 1;
        if (l.x > r.x) {
            r.x = l.x;
            r.y = l.y;
        }
    };
    // the frames held on the way to node n from the frame `from` on
    auto framesTo = [&](int32_t n, int32_t from, std::vector<uint8_t>& out) {
        std::vector<int32_t> chain;
        for (int32_t k = n; k > 0 && nodes[size_t(k)].frames > from; k = nodes[size_t(k)].parent) chain.push_back(k);
        std::reverse(chain.begin(), chain.end());
        for (int32_t k : chain) {
            const Node& nd = nodes[size_t(k)];
            const int32_t begin = nodes[size_t(nd.parent)].frames;
            const HMove mv = table[nd.move];
            for (int32_t f = 0; begin + f < nd.frames; ++f)
                if (begin + f >= from) out.push_back(f < mv.lead ? mv.first : mv.then);
        }
    };

    // the root: the route's start, and the late run's after its wait
    nodes.push_back(Node{-1, 0, 0, 0, 0.0});
    nodes[0].a = pool.take();
    sim.save(pool[size_t(nodes[0].a)]);
    const Look start = sim.look();
    uint64_t lateKey = 0;
    for (size_t k = 0; k < delays.size(); ++k) {
        for (int32_t i = 0; i < delays[k]; ++i) sim.frame(0);
        nodes[0].b[k] = pool.take();
        sim.save(pool[size_t(nodes[0].b[k])]);
        lateKey = lateKey * 31 + sim.bodyKey();
        sim.restore(pool[size_t(nodes[0].a)]);
    }
    worse(sim.key() ^ lateKey * 0x9e3779b97f4a7c15ULL, start, true);
    open.push(OpenEntry{set.weight * sim.remaining(), 0});
    int32_t goal = -1;
    double nextReport = 10;
    int32_t nearest = sim.remaining();
    std::vector<uint8_t> moveFrames, jump;

    while (!open.empty() && goal < 0) {
        if (res.expansions >= set.maxExpansions || int64_t(pool.size()) > set.maxStates ||
            (res.expansions % 256 == 0 && cpu() > set.maxSeconds)) {
            res.gaveUp = true;
            break;
        }
        if (set.progress && res.expansions % 1024 == 0) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (t >= nextReport) {
                std::printf("  ... %.0f s: %lld moments expanded, %zu waiting, farthest column %d, nearest %d frames "
                            "from the goal\n",
                            t, (long long)res.expansions, open.size(), res.farX / 16, nearest);
                std::fflush(stdout);
                nextReport = t + 10;
            }
        }
        const int32_t at = open.top().node;
        open.pop();
        ++res.expansions;
        const Node here = nodes[size_t(at)];
        sim.restore(pool[size_t(here.a)]);
        const Look hereLook = sim.look();
        const bool inFlight = here.view >= 0;
        const size_t tried = inFlight || hereLook.airborne ? AIR_HMOVES : table.size();
        for (size_t m = 0; m < tried && goal < 0; ++m) {
            if (m) sim.restore(pool[size_t(here.a)]);
            const HMove mv = table[m];
            // --- the route's move, frame by frame, following its flights
            Outcome out = Outcome::PLAYING;
            uint8_t prev = here.held;
            double g = here.g;
            int32_t root = here.root, view = here.view, fromX = here.fromX;
            int32_t candidate = -1;  // a jump's root made in this move
            int32_t landedAt = -1, landedRoot = -1, fromX0 = 0;  // a jump's landing in this move: frame, root, take-off
            Look landing{}, last = hereLook;
            bool reject = false;
            moveFrames.clear();
            for (int32_t f = 0; f < mv.frames && out == Outcome::PLAYING; ++f) {
                const uint8_t held = f < mv.lead ? mv.first : mv.then;
                if (mv.then & J && f + std::max(1, rules.shift) == mv.lead) {
                    candidate = newRoot();
                    Root& r = roots[size_t(candidate)];
                    sim.save(r.s);
                    r.pre = mv.first;
                    r.press = here.frames + mv.lead;
                }
                if ((held & J) && !(prev & J)) g += set.jumpPrice;
                if (held != prev) g += set.changePrice;
                prev = held;
                moveFrames.push_back(held);
                out = sim.frame(held);
                g += 1;
                if (out != Outcome::PLAYING) break;
                const Look l = sim.look();
                if (view < 0 && l.airborne) {  // take-off
                    view = last.step;
                    fromX = last.x;
                    root = l.jumpHeld && !last.jumpHeld && candidate >= 0 ? candidate : -1;
                } else if (view >= 0 && !l.airborne) {  // landing
                    const int32_t outside = std::max({0, view - l.x, l.x + 16 - (view + VIEW)});
                    if (outside > 0 && !sim.signNear(fromX, rules.signColumns)) {
                        noteReject(res.blind, l);
                        reject = true;
                        break;
                    }
                    if (root >= 0) {
                        landedAt = here.frames + f;
                        landedRoot = root;
                        landing = l;
                        fromX0 = fromX;
                    }
                    view = -1;
                    root = -1;
                }
                last = l;
            }
            const int32_t used = int32_t(moveFrames.size());
            const Look l = sim.look();
            if (out == Outcome::DEAD) {
                died(l);
                reject = true;
            }
            if (out == Outcome::WON && root >= 0) {  // won in a jump: its variants must win too, or land alike
                landedAt = here.frames + used - 1;
                landedRoot = root;
                landing = l;
                fromX0 = fromX;
            }
            auto drop = [&] {
                if (candidate >= 0 && roots[size_t(candidate)].refs == 0) roots.give(candidate);
            };
            if (reject) {
                drop();
                continue;
            }
            // --- is it new?
            uint64_t key = 0;
            int32_t h = 0;
            if (out != Outcome::WON) {
                if (l.x > res.farX && l.y < MAP_BOTTOM) {
                    res.farX = l.x;
                    res.farY = l.y;
                }
                key = sim.key();
                h = sim.remaining();
                if (!lateRun && worse(key, l, false)) {
                    drop();
                    continue;
                }
            }
            // a flag passed and not taken: a person would have touched it
            const int32_t lastFlag = (l.startX >= 0 ? l.startX : sim.startX()) / 16;
            for (int32_t fc : sim.flagColumns())
                if (fc > lastFlag && fc < l.x / 16 - 1) {
                    g += double(set.flagPrice) * used;
                    break;
                }
            if (l.food >= FAT_FOOD) g += double(set.fatPrice) * used;
            const double low = 0.6 - double(l.energy) / FULL;
            if (low > 0) g += set.hungerPrice * used * low / 0.6;
            const int32_t child = int32_t(nodes.size());
            nodes.push_back(Node{at, uint16_t(m), prev, here.frames + used, g + double(set.hitPrice) * l.hits});
            Node& c = nodes.back();
            c.root = root;
            c.view = view;
            c.fromX = fromX;
            if (out != Outcome::WON) {
                c.a = pool.take();
                sim.save(pool[size_t(c.a)]);
            }
            // --- the late runs make the same move
            uint64_t late = 0;
            for (size_t k = 0; k < delays.size() && !reject; ++k) {
                if (here.b[k] == FINISHED) {
                    c.b[k] = FINISHED;
                    continue;
                }
                sim.restore(pool[size_t(here.b[k])]);
                Outcome lo = Outcome::PLAYING;
                for (int32_t f = 0; f < used && lo == Outcome::PLAYING; ++f) lo = sim.frame(moveFrames[size_t(f)]);
                for (int32_t f = 0; out == Outcome::WON && lo == Outcome::PLAYING && f < FINISH_LIMIT; ++f)
                    lo = sim.frame(moveFrames.back());
                if (lo == Outcome::DEAD || (out == Outcome::WON && lo != Outcome::WON)) {
                    noteReject(res.late, sim.look());
                    reject = true;
                } else if (lo == Outcome::WON) {
                    c.b[k] = FINISHED;
                } else if (const Look lb = sim.look(); out != Outcome::WON && (std::abs(lb.x - l.x) > DRIFT || std::abs(lb.y - l.y) > DRIFT)) {
                    // the same keys, a few frames late, have taken him elsewhere: whatever the
                    // route does next is meant for where it is, not for there
                    noteReject(res.late, lb);
                    reject = true;
                } else {
                    late = late * 31 + sim.bodyKey();
                    c.b[k] = pool.take();
                    sim.save(pool[size_t(c.b[k])]);
                }
            }
            if (!reject && out != Outcome::WON && worse(key ^ late * 0x9e3779b97f4a7c15ULL, l, false)) reject = true;
            // --- a jump that came down: the same jump pressed early or late must come down there too
            if (!reject && landedRoot >= 0) {
                const Root& r = roots[size_t(landedRoot)];
                jump.clear();
                framesTo(at, r.press, jump);
                for (int32_t f = std::max(0, r.press - here.frames); f <= landedAt - here.frames; ++f)
                    jump.push_back(moveFrames[size_t(f)]);
                // won in the air (over the finish) the variants must win; won standing (a place
                // aimed at, reached) they must stand where the route does
                const Landing orig = out == Outcome::WON && landing.airborne ? Landing{true} : landingOf(landing, fromX0);
                const std::vector<uint8_t> pre(size_t(std::max(1, rules.shift)), r.pre);
                for (int32_t d = -rules.shift; d <= rules.shift && !reject; ++d)
                    if (d && !shiftedJumpLands(sim, r.s, pre, jump, d, orig)) reject = true;
                if (reject) noteReject(res.shifted, landing);
            }
            if (reject) {
                if (c.a >= 0) pool.give(c.a);
                for (int32_t b : c.b)
                    if (b >= 0) pool.give(b);
                nodes.pop_back();
                drop();
                continue;
            }
            if (out == Outcome::WON) {
                goal = child;
                break;
            }
            worse(key ^ late * 0x9e3779b97f4a7c15ULL, l, true);
            if (c.root >= 0) ++roots[size_t(c.root)].refs;
            drop();
            ++res.moments;
            nearest = std::min(nearest, h);
            open.push(OpenEntry{g + set.weight * h, child});
        }
        // the moment is spent: its states go back to the pool, its flight's root loses a holder
        pool.give(nodes[size_t(at)].a);
        for (int32_t& b : nodes[size_t(at)].b) {
            if (b >= 0) pool.give(b);
            b = NO_STATE;
        }
        nodes[size_t(at)].a = NO_STATE;
        release(nodes[size_t(at)].root);
    }
    res.seconds = cpu();
    res.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (goal < 0) return res;
    res.won = true;
    framesTo(goal, 0, res.frames);
    return res;
}

}  // namespace ls
