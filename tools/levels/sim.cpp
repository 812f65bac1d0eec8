#include "sim.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "actors/a_actors.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "world/w_world.h"

namespace ls {

namespace {

// The controls of the frame being played, handed to the input layer's poll.
Controls pending = NO_CONTROLS;

int32_t feed(Controls* c) {
    *c = pending;
    return 1;
}

void noMonster(int32_t, int32_t, int32_t) {}

struct Hash {
    uint64_t h = 1469598103934665603ULL;
    void add(uint64_t v) { h = (h ^ v) * 1099511628211ULL ^ (h >> 29); }
    void add(const int32_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) add(uint64_t(uint32_t(p[i])));
    }
};

// A cell's share of the map's hash: the hash is the exclusive or of all cells' shares, so a
// change of a few cells changes it by theirs alone.
uint64_t cellShare(int32_t cell, int32_t block) {
    uint64_t z = (uint64_t(uint32_t(cell)) << 16 | uint32_t(block)) + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t hashBlocks() {
    uint64_t h = 0;
    for (int32_t i = 0; i < game.mapLength * MAP_ROWS; ++i) h ^= cellShare(i, game.mapData[2 * i]);
    return h;
}

int32_t keyOf(uint8_t bit) {
    switch (bit) {
    case HELD_LEFT: return LEFT_KEY;
    case HELD_RIGHT: return RIGHT_KEY;
    case HELD_UP: return UP_KEY;
    case HELD_DOWN: return DOWN_KEY;
    default: return JUMP_KEY;
    }
}

bool playing() { return game.gamestate == GS_LEVEL && game.level >= 1; }

constexpr int32_t NEAR = 240;  // pixels: what moves farther from the hero does not tell moments apart
// A monster this close (pixels, either way) could bite after a slip of the player's.
constexpr int32_t REACH_X = 32, REACH_Y = 24;
constexpr int32_t BLOCK_SIGNPOST = 25;  // decoration: an arrow on a post, pointing the way

}  // namespace

bool GameSim::start(const SimOptions& o, std::string* why) {
    opt = o;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    options.windowless = 1;
    const std::string lvl = std::to_string(opt.level), seed = std::to_string(opt.seed);
    const char* args[] = {"leveltool", "-level", lvl.c_str(), "-seed", seed.c_str(), "-nopace"};
    int status = 0;
    if (!G_Init(int(std::size(args)), const_cast<char**>(args), &status)) {
        *why = "the game did not start";
        return false;
    }
    // The settings a recording of this run will carry: the default bindings, whatever a
    // configuration file said; no file of the player's is ever written.
    resetDefaultControls();
    cfgUp2Jump = 0;
    filesFrozen = 1;
    soundHooks.playSFX = nullptr;  // silence: no effect changes play, and the mixer is no state
    options.demoMode = DEMO_NONE;  // no record, no state hashes: skipFrame below keeps the loop from drawing
    inputTap.replay = feed;
    spawn = spawner.monster;
    if (!opt.monsters) spawner.monster = noMonster;
    tape(true);
    for (int32_t n = 0; !(playing() && game.levelTime >= OPENING_FRAMES); ++n) {
        if (n > 1000 || game.gamestate == GS_QUIT) {
            *why = "the level never starts";
            return false;
        }
        poll({});
    }
    openingPolls = int32_t(polls.size());
    heroStartX = game.player.x;
    tape(false);
    if (!opt.monsters) killMonsters();
    aimAtFinish();
    return true;
}

void GameSim::monsters(bool on) {
    spawner.monster = on ? spawn : noMonster;
    if (!on) killMonsters();
}

// The goal: the finish column, else the exit's column, else the map's end. The store of block
// versions starts again from this level's map.
void GameSim::aimAtFinish() {
    goalX = game.endx;
    for (int32_t i = 0; goalX < 0 && i < game.mapLength * MAP_ROWS; ++i)
        if (game.mapData[2 * i] == BLOCK_EXIT) goalX = (i / MAP_ROWS) * BLOCK_SIZE;
    if (goalX < 0) goalX = game.mapLength * BLOCK_SIZE;
    flags.clear();
    for (int32_t i = 0; i < game.mapLength * MAP_ROWS; ++i)
        if (game.mapData[2 * i] == BLOCK_CHECKPOINT && (flags.empty() || flags.back() != i / MAP_ROWS)) flags.push_back(i / MAP_ROWS);
    blockStore.clear();
    blockHashes.clear();
    blockIndex.clear();
    mapVersion = refId = -1;
    scanned = false;
    std::vector<int32_t> b(size_t(game.mapLength) * MAP_ROWS);
    for (size_t i = 0; i < b.size(); ++i) b[i] = game.mapData[2 * i];
    blockStore.push_back(std::move(b));
    blockHashes.push_back(hashBlocks());
    blockIndex.emplace(blockHashes[0], 0);
    mapVersion = refId = 0;
    mapHash = blockHashes[0];
    scanned = true;
    stepLo = stepHi = game.step;
}

bool GameSim::enterNextLevel(std::string* why) {
    // the tally has already moved `level` on: what is left is its start and opening
    for (int32_t n = 0; !(playing() && game.levelTime >= OPENING_FRAMES); ++n) {
        if (n > 3000 || game.gamestate == GS_ENDING || game.gamestate == GS_QUIT) {
            *why = "level " + std::to_string(game.level) + " never begins after the tally";
            return false;
        }
        frame(0);
    }
    aimAtFinish();
    return true;
}

bool GameSim::enterNameEntry(std::string* why) {
    int32_t n = 0;
    for (; game.gamestate != GS_ENDING; ++n)  // the tally's confirmation let go first
        if (n > 600 || !(frame(0), game.gamestate == GS_WAIT_RELEASE || game.gamestate == GS_ENDING)) {
            *why = "the last tally does not lead to the ending";
            return false;
        }
    // the ending shows until a key goes down; then the keys go up for the name entry
    frame(HELD_JUMP);
    for (n = 0; n < 60; ++n) frame(0);
    if (game.gamestate != GS_SCREEN || game.level <= BOSS_LEVEL) {
        *why = "the ending does not lead to the hiscore name entry (the score may be too low for the table)";
        return false;
    }
    return true;
}

// Blocks change only where the view's edges scan for markers and where tile animations run,
// which is in and around the view: play from a known version of the map can have changed no
// cell outside the window of every view it passed through.
constexpr int32_t CHANGE_MARGIN = 128;  // pixels beyond the view's scan columns

uint64_t GameSim::currentBlocksHash() const {
    if (scanned) return mapHash;
    // the map against the version it was last known to be: most moves change no block
    const std::vector<int32_t>& ref = blockStore[size_t(refId)];
    uint64_t h = blockHashes[size_t(refId)];
    bool changed = false;
    const int32_t c0 = std::max(0, (stepLo - CHANGE_MARGIN) >> 4);
    const int32_t c1 = std::min(game.mapLength, ((stepHi + VIEW_WIDTH + BLOCK_SIZE + CHANGE_MARGIN) >> 4) + 1);
    for (int32_t i = c0 * MAP_ROWS; i < c1 * MAP_ROWS; ++i)
        if (game.mapData[2 * i] != ref[size_t(i)]) {
            h ^= cellShare(i, ref[size_t(i)]) ^ cellShare(i, game.mapData[2 * i]);
            changed = true;
        }
    mapHash = h;
    mapVersion = changed ? -1 : refId;
    scanned = true;
    // LEVELTOOL_VERIFY=1 looks at the whole map as well and stops at a change out of the window
    static const bool verify = std::getenv("LEVELTOOL_VERIFY") != nullptr;
    if (verify && hashBlocks() != mapHash) {
        for (int32_t i = 0; i < game.mapLength * MAP_ROWS; ++i)
            if (game.mapData[2 * i] != ref[size_t(i)]) std::fprintf(stderr, "cell %d (column %d) changed out of the window from %d to %d; views %d to %d\n", i, i / MAP_ROWS, ref[size_t(i)], game.mapData[2 * i], stepLo, stepHi);
        std::abort();
    }
    return mapHash;
}

int32_t GameSim::storeBlocks() {
    const uint64_t h = currentBlocksHash();
    if (mapVersion < 0) {
        auto it = blockIndex.find(h);
        if (it != blockIndex.end()) {
            mapVersion = it->second;
        } else {
            std::vector<int32_t> b(size_t(game.mapLength) * MAP_ROWS);
            for (size_t i = 0; i < b.size(); ++i) b[i] = game.mapData[2 * i];
            blockStore.push_back(std::move(b));
            blockHashes.push_back(h);
            mapVersion = int32_t(blockStore.size() - 1);
            blockIndex.emplace(h, mapVersion);
        }
    }
    refId = mapVersion;
    stepLo = stepHi = game.step;
    return mapVersion;
}

namespace {

// A moment whose record differs from its base in more bytes than this becomes a base itself: a
// base costs a whole record, shared by the moments near it, and a moment far from its base
// costs its own difference.
constexpr size_t REBASE_BYTES = 192;

void putCount(std::vector<uint8_t>& out, size_t n) {
    for (; n >= 0x80; n >>= 7) out.push_back(uint8_t(n | 0x80));
    out.push_back(uint8_t(n));
}

size_t takeCount(const uint8_t*& p) {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        n |= size_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return n;
    }
}

// The bytes of `now` that differ from `was`, as runs: two alike bytes within a run cost less
// than starting another.
void difference(const uint8_t* was, const uint8_t* now, size_t size, std::vector<uint8_t>& out) {
    out.clear();
    size_t i = 0, last = 0;
    while (i < size) {
        uint64_t a = 0, b = 0;
        while (i + 8 <= size && (std::memcpy(&a, was + i, 8), std::memcpy(&b, now + i, 8), a == b)) i += 8;
        while (i < size && was[i] == now[i]) ++i;
        if (i >= size) break;
        size_t end = i + 1;
        for (size_t alike = 0; end < size && alike < 3; ++end) alike = was[end] == now[end] ? alike + 1 : 0;
        while (was[end - 1] == now[end - 1]) --end;
        putCount(out, i - last);
        putCount(out, end - i);
        out.insert(out.end(), now + i, now + end);
        i = last = end;
    }
}

void applyDifference(uint8_t* to, const std::vector<uint8_t>& runs) {
    const uint8_t* p = runs.data();
    const uint8_t* const end = p + runs.size();
    size_t at = 0;
    while (p < end) {
        at += takeCount(p);
        const size_t n = takeCount(p);
        std::memcpy(to + at, p, n);
        p += n;
        at += n;
    }
}

}  // namespace

int16_t GameSim::keyboardIndex() {
    for (size_t i = 0; i < keyboards.size(); ++i)
        if (keyboards[i].held == keyboard.held && keyboards[i].keys == keyboard.keys && keyboards[i].buttons == keyboard.buttons)
            return int16_t(i);
    keyboards.push_back(keyboard);
    return int16_t(keyboards.size() - 1);
}

void GameSim::save(State& s) {
    const GameRecord& now = game;
    if (!base) base = std::make_shared<const GameRecord>(now);
    difference(reinterpret_cast<const uint8_t*>(base.get()), reinterpret_cast<const uint8_t*>(&now), sizeof(GameRecord), scratch);
    if (scratch.size() > REBASE_BYTES) {
        base = std::make_shared<const GameRecord>(now);
        scratch.clear();
    }
    s.base = base;
    s.changes.assign(scratch.begin(), scratch.end());
    s.changes.shrink_to_fit();
    s.keyboard = keyboardIndex();
    s.blocks = storeBlocks();
    s.touched = touched;
}

void GameSim::restore(const State& s) {
    currentBlocksHash();  // a look costs less than writing the whole map back
    if (mapVersion != s.blocks) {
        const std::vector<int32_t>& b = blockStore[size_t(s.blocks)];
        for (size_t i = 0; i < b.size(); ++i) game.mapData[2 * i] = b[i];
    }
    mapVersion = refId = s.blocks;
    mapHash = blockHashes[size_t(s.blocks)];
    scanned = true;
    GameRecord& record = game;
    record = *s.base;
    applyDifference(reinterpret_cast<uint8_t*>(&record), s.changes);
    base = s.base;
    keyboard = keyboards[size_t(s.keyboard)];
    touched = s.touched;
    stepLo = stepHi = game.step;
    hits = 0;
}

static InputEvent keyDown(int32_t scancode) {
    return InputEvent{IE_KEYDOWN, scancode, int32_t(SDL_GetKeyFromScancode(SDL_Scancode(scancode))), 0};
}

std::vector<InputEvent> GameSim::eventsFor(uint8_t held) const {
    std::vector<InputEvent> ev;
    constexpr uint8_t bits[] = {HELD_LEFT, HELD_RIGHT, HELD_UP, HELD_DOWN, HELD_JUMP};
    for (uint8_t bit : bits)
        if (keyboard.keys[size_t(keyOf(bit))] && !(held & bit)) ev.push_back(InputEvent{IE_KEYUP, keyOf(bit), 0, 0});
    for (uint8_t bit : bits)
        if (!keyboard.keys[size_t(keyOf(bit))] && (held & bit)) ev.push_back(keyDown(keyOf(bit)));
    return ev;
}

void GameSim::poll(const std::vector<InputEvent>& events) {
    pending = I_ControlsOf(keyboard, events.data(), int32_t(events.size()));
    if (taping) polls.push_back(pending);
    options.skipFrame = 1;  // drawing changes no state: the search draws nothing
    energyBefore = game.energyLeft;
    G_Frame();
    stepLo = std::min(stepLo, game.step);
    stepHi = std::max(stepHi, game.step);
    mapVersion = -1;  // unknown until looked at
    scanned = false;
}

Outcome GameSim::frame(uint8_t held) {
    const int32_t hurtBefore = game.player.hurtTime;
    poll(eventsFor(held));
    if (game.player.hurtTime > hurtBefore) ++hits;  // a fresh blow starts the blinking again
    // the finish (or an exit) wins; a warp through a hidden exit block leaves the level as well,
    // but a level is proven at its finish, and the searches keep off that shortcut from the bump
    // that starts it
    if (haveMadeit(&game.player) && game.player.madeIt != MADE_IT_SKIPPED)
        return targetX >= 0 || game.player.madeIt == MADE_IT_WARP ? Outcome::DEAD : Outcome::WON;
    for (const TileAnim& a : game.aos)
        if (a.active && a.type == ANIM_EXIT_BLOCK) return Outcome::DEAD;
    if (!playing() || game.player.dying || !game.player.active || (noPower && game.player.powerTime > 0)) return Outcome::DEAD;
    if (targetX >= 0) {
        touched = touched || ((game.player.x + 8) / BLOCK_SIZE == targetX / BLOCK_SIZE && (game.player.y + 8) / BLOCK_SIZE == targetY / BLOCK_SIZE);
        // won once he stands there at rest (a step stopped on a grid line), as a person would,
        // before going on
        if (touched && !look().airborne && (game.player.x & 15) == 0) return Outcome::WON;
    }
    return Outcome::PLAYING;
}

Look GameSim::look() const {
    Look l{};
    l.x = game.player.x;
    l.y = game.player.y;
    l.energy = game.energyLeft;
    l.air = game.airLeft;
    l.food = game.player.food;
    l.airborne = game.player.airTime > 0 && game.player.platform < 0 && !onLadder(&game.player, 0);
    l.falling = game.player.dy > 0;
    l.death = DIED_NOT;
    l.hits = hits;
    l.boss = game.boss_state != BOSS_NONE ? game.bossEnergy : -1;
    if (game.player.dying == DEATH_SPIKED) l.death = DIED_SPIKES;
    else if (game.player.dying == DEATH_SQUEEZED) l.death = DIED_SQUEEZED;
    else if (game.player.dying == DEATH_DROWNED) l.death = DIED_BREATH;
    else if (game.player.dying) {
        if (game.pooAction) l.death = DIED_OVEREATEN;
        else if (game.player.y > 225) l.death = DIED_FALL;
        else if (game.player.hurtTime >= HURT_TIME - 1 && energyBefore > 0) l.death = DIED_MONSTER;
        else if (game.energyLeft == 0) l.death = DIED_HUNGER;
        else l.death = DIED_OTHER;
    } else if (!playing()) {
        l.death = DIED_OTHER;
    }
    l.step = game.step;
    l.platform = game.player.platform;
    l.ladder = onLadder(&game.player, 0) != 0;
    l.jumpHeld = game.player.jumpHeld != 0;
    l.startX = game.startf ? game.startx : -1;
    l.threat = 0;
    l.nearMonsters = l.liveMonsters = 0;
    for (size_t i = 0; i < game.monst.size(); ++i) {
        const MonsterRec& m = game.monst[i];
        if (!m.active) continue;
        l.liveMonsters |= 1u << i;
        // what can bite: a monster on the move (a popper even hidden), not the chicken the
        // hero chases; bats and armoured walkers bite hardest, as the game's blow deals them
        const bool harmful = (m.dx != 0 || m.kind == KIND_POPPER) && m.kind != KIND_CHICKEN && m.kind != KIND_DUVODO &&
                             m.kind != KIND_FALLING_BAT;
        if (!harmful || std::abs(m.x - game.player.x) > REACH_X || std::abs(m.y - game.player.y) > REACH_Y) continue;
        l.nearMonsters |= 1u << i;
        if (game.player.powerTime > 0) continue;  // powered up, nothing bites him
        l.threat = std::max(l.threat, m.kind == KIND_BAT || m.kind == KIND_ARMOURED ? DAMAGE_HEAVY : DAMAGE_LIGHT);
    }
    const int32_t b = getBlockAtPos(game.player.x + 8, game.player.y + 8);
    l.foodHere = b == BLOCK_DRINK ? HERO_DRINK : b == BLOCK_DOUGHNUT ? HERO_DOUGHNUT : 0;
    return l;
}

uint64_t GameSim::bodyKey() const {
    Hash h;
    const Figure& f = game.player;
    for (int32_t v : {f.x, f.y, f.xHalf, f.dy, f.platform, f.jumpHeld, f.active, f.dying, game.energyLeft / 4096})
        h.add(uint64_t(uint32_t(v)));
    return h.h;
}

bool GameSim::signNear(int32_t x, int32_t columns) const {
    const int32_t c = x / BLOCK_SIZE;
    for (int32_t col = std::max(0, c - columns); col <= std::min(game.mapLength - 1, c + columns); ++col)
        for (int32_t r = 0; r < MAP_ROWS; ++r)
            if (game.mapData[2 * (col * MAP_ROWS + r)] == BLOCK_SIGNPOST) return true;
    return false;
}

int32_t GameSim::columns() const { return game.mapLength; }

bool GameSim::groundBetween(int32_t x0, int32_t x1, int32_t y) const {
    if (x0 > x1) std::swap(x0, x1);
    for (int32_t x = x0; x <= x1 + 15; x += 8) {
        const int32_t px = std::min(x, x1 + 15);
        if (!isSolidPos(px, y + 16, 1) || isSolidPos(px, y, 0) || isSolidPos(px, y + 15, 0) || isLeathalPos(px, y) ||
            isLeathalPos(px, y + 15))
            return false;
    }
    return true;
}

bool GameSim::walksOnTo(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool hops) const {
    const int32_t dir = x1 > x0 ? 1 : -1;
    const bool immune = game.player.powerTime > 0;  // powered up, spikes do not hurt
    auto free = [&](int32_t x, int32_t y) {
        if (isSolidPos(x, y, 0) || isSolidPos(x + 15, y, 0) || isSolidPos(x, y + 15, 0) || isSolidPos(x + 15, y + 15, 0))
            return false;
        return immune || (!isLeathalPos(x + 2, y + 2) && !isLeathalPos(x + 13, y + 13) && !isLeathalPos(x + 2, y + 13) &&
                          !isLeathalPos(x + 13, y + 2));
    };
    int32_t x = x0, y = y0;
    while (dir * (x1 - x) > 8) {
        x += dir * 8;
        if (!free(x, y)) {
            if (!hops || !free(x, y - 16) || !free(x - dir * 8, y - 16)) return false;
            y -= 16;  // a step one block high, hopped
        }
        while (!isSolidPos(x, y + 16, 1) && !isSolidPos(x + 15, y + 16, 1)) {  // steps off and falls
            y += 16;
            if (y > std::max(y0, y1) + 16 * MAP_ROWS || y >= MAP_BOTTOM || !free(x, y)) return false;
        }
    }
    return y == y1;
}

// The held controls of every frame of play in a recording of this level, from the first frame
// of play on: the recording's frames from the program's start, less the opening this run has
// played already, as the keys each holds. Empty (with why) when it cannot be read.
std::vector<uint8_t> GameSim::readRoute(const std::vector<uint8_t>& bytes, std::string* why) const {
    std::vector<uint8_t> route;
    const std::string err = G_DemoParse(bytes.data(), bytes.size());
    if (!err.empty()) {
        *why = err;
        return route;
    }
    constexpr struct {
        int32_t control;
        uint8_t bit;
    } pairs[] = {{CTRL_LEFT, HELD_LEFT}, {CTRL_RIGHT, HELD_RIGHT}, {CTRL_UP, HELD_UP}, {CTRL_DOWN, HELD_DOWN}, {CTRL_JUMP, HELD_JUMP}};
    Controls c = NO_CONTROLS;
    for (int32_t n = 0; G_DemoReplayControls(&c); ++n) {
        if (n < openingPolls) {
            if (c.held != 0 || c.pressed != 0) {
                *why = "the recording presses keys before this level's play begins";
                return {};
            }
            continue;
        }
        uint8_t held = 0;
        for (const auto& p : pairs)
            if (c.held & p.control) held |= p.bit;
        route.push_back(held);
    }
    if (route.empty()) *why = "the recording holds no frame of play";
    return route;
}

// Two moments with the same key are taken for the same by the search. The key holds what
// decides the next frames near the hero, coarsely where exactness would only tell apart moments
// that play alike: his pictures and idle timers do not count, nor (but at the view's left edge,
// seldom) where the view stands, nor the keys held before the next move; timers count in steps;
// monsters and platforms count only near him, monsters to a few pixels.
uint64_t GameSim::key() const {
    Hash h;
    const Figure& f = game.player;
    for (int32_t v : {f.x, f.y, f.xHalf, f.dy, f.airTime < HERO_LONG_FALL ? 0 : 1, f.jumpHeld, f.bounce, f.onGate,
                      f.gateX, f.gateY, f.platform, (f.powerTime + 31) / 32, (f.hurtTime + 15) / 16, f.seqTime, f.mode,
                      f.speed, game.startx, game.starty, game.last_left, game.last_right})
        h.add(uint64_t(uint32_t(v)));
    h.add(currentBlocksHash());
    h.add(touched ? 1 : 0);
    auto near = [&](int32_t x) { return std::abs(x - f.x) < NEAR; };
    for (int32_t i = 0; i < game.pcount; ++i) {
        const Platform& p = game.platforms[size_t(i)];
        if (!near(p.x)) continue;
        h.add(uint64_t(uint32_t(i)) << 40 | uint64_t(uint32_t(p.y)) << 8 | uint32_t(p.dy + 1));
    }
    for (const TileAnim& a : game.aos)
        if (a.active) h.add(&a.x, 5);
    for (size_t i = 0; i < game.monst.size(); ++i) {
        const MonsterRec& m = game.monst[i];
        if (!m.active || !near(m.x)) continue;
        h.add(uint64_t(i) << 48 | uint64_t(uint32_t(m.kind)) << 40 | uint64_t(uint32_t(m.x >> 2)) << 20 |
              uint64_t(uint32_t(m.y >> 2)) << 4 | uint32_t(m.dx > 0 ? 2 : m.dx < 0 ? 1 : 0));
        h.add(uint64_t(uint32_t(m.stompable)) << 32 | uint32_t(m.aux));
    }
    if (game.boss_state != BOSS_NONE) {
        const MonsterRec& b = game.bossMonster;
        h.add(uint64_t(uint32_t(b.x >> 2)) << 32 | uint32_t(b.y >> 2));
        h.add(uint64_t(uint32_t(game.boss_state)) << 48 | uint64_t(uint32_t(game.bossEnergy)) << 24 |
              uint64_t(uint32_t(game.bossCircleIndex)) << 16 | uint32_t((b.extra + 15) / 16));
    }
    return h.h;
}

int32_t GameSim::remaining() const {
    if (game.boss_state != BOSS_NONE) {
        // every stomp still owed costs a wait for the boss to come low; then the way to a stomp:
        // the hero's feet onto the middle of the boss's back
        const int32_t stomps = (game.bossEnergy + BOSS_STOMP_DAMAGE - 1) / BOSS_STOMP_DAMAGE;
        const int32_t dx = std::abs(game.bossMonster.x + 8 - game.player.x), dy = std::abs(game.bossMonster.y - game.player.y - 16);
        return stomps * 300 + (dx + dy) / 2;
    }
    if (targetX >= 0) return touched ? 0 : std::max(std::abs(targetX - game.player.x), std::abs(targetY - game.player.y)) * 2 / 3;
    const int32_t dx = goalX + 1 - game.player.x;
    return dx > 0 ? dx * 2 / 3 : 0;  // at a walk, 1.5 pixels a frame
}

// The tally counts with jump held (presses are ignored while it counts); every half second a
// try at acknowledging it: right goes down as jump is let go. That release in the very poll of
// the acknowledgement makes the flow wait for the keys to be let go before the next level, so
// the run ends there, on this level's last picture: the recording never depends on the next
// level's map.
bool GameSim::playTally() {
    const int32_t from = game.level;
    for (int32_t n = 0; n < 3000; ++n) {
        if (game.gamestate == GS_WAIT_RELEASE || game.gamestate == GS_ENDING || (game.gamestate == GS_LEVEL && game.level != from))
            return game.runFinished != 0;
        if (game.gamestate != GS_SCREEN) {
            frame(0);
            continue;
        }
        // no try on a frame whose end takes a state hash: the next level's first moments stay out
        const bool hashFrame = (game.gametic + 1) % DEMO_HASH_EVERY == 0;
        if (n % 30 == 29 && !hashFrame && keyboard.keys[size_t(JUMP_KEY)])
            poll({keyDown(RIGHT_KEY), InputEvent{IE_KEYUP, JUMP_KEY, 0, 0}});
        else
            frame(HELD_JUMP);
    }
    return false;
}

}  // namespace ls
