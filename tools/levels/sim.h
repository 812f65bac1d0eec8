// The game itself as the search plays it: the real frame loop, windowless and silent, fed with
// the controls of key presses on a keyboard of its own, made from what each frame holds. A moment of play is saved and put
// back; the map's blocks, which change seldom, are kept once for every moment that shares them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "search.h"

namespace ls {

struct SimOptions {
    int32_t level = 1;
    uint32_t seed = 1;
    bool monsters = true;  // false: no monster ever appears (the boss still does)
};

class GameSim {
public:
    // A moment, kept small because the search holds hundreds of thousands: the game's record as
    // the few bytes in which it differs from a whole record that nearby moments share, the keys
    // down as an index into the few sets ever held, and the map's blocks as their version.
    struct State {
        std::shared_ptr<const GameRecord> base;
        std::vector<uint8_t> changes;  // runs of (bytes alike, bytes new, the new bytes)
        int32_t blocks = 0;            // the version of the map's blocks
        int16_t keyboard = 0;          // into the sets of keys down
        bool touched = false;          // the place aimed at has been reached
    };
    // Starts the game straight at the level and plays its opening; false (with why) when the
    // level does not start.
    bool start(const SimOptions& opt, std::string* why);

    // Monsters on or off from now on: off, those in play go and no new one appears.
    void monsters(bool on);

    void save(State& s);
    void restore(const State& s);
    Outcome frame(uint8_t held);
    Look look() const;
    uint64_t key() const;
    uint64_t bodyKey() const;  // the hero's body alone: place, speed, lift, life
    int32_t remaining() const;
    int32_t goal() const { return goalX; }
    // A place to reach instead of the finish (a secret's cell, map pixels): once the hero has
    // touched it, the first frame he stands again is won; the finish itself ends the run as lost.
    // -1 for the finish again.
    void aimAt(int32_t x, int32_t y) { targetX = x, targetY = y, touched = false; }
    int32_t startX() const { return heroStartX; }  // where the hero began the level
    bool aiming() const { return targetX >= 0; }
    // A run that takes a power-up is lost from now on (a route for a player who misses it).
    void forbidPowerUp(bool on) { noPower = on; }
    const std::vector<int32_t>& flagColumns() const { return flags; }  // the checkpoints', left to right
    int32_t columns() const;
    // Whether a signpost stands within this many columns of x (map pixels), on any row.
    bool signNear(int32_t x, int32_t columns) const;
    // Whether the hero could walk from x0 to x1 standing at y: firm floor under every step, no
    // wall and nothing deadly in the way.
    bool groundBetween(int32_t x0, int32_t x1, int32_t y) const;
    // Whether the hero, standing at (x0, y0), gets to stand at (x1, y1) by walking on towards it
    // (stepping off edges on the way, and with `hops` hopping up steps one block high), with no
    // wall and nothing deadly between (spikes are nothing while he is powered up).
    bool walksOnTo(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool hops = false) const;
    // The held controls of a recording's frames of play on this level (see sim.cpp).
    std::vector<uint8_t> readRoute(const std::vector<uint8_t>& bytes, std::string* why) const;

    // The controls of every frame run while taping, from the program's first frame on.
    void tape(bool on) { taping = on; }
    std::vector<Controls> polls;
    int32_t openingPolls = 0;  // the frames before the level's first frame of play

    // After a won frame: lets every key go, waits through the tally and acknowledges it, up to
    // the next level's start (or the ending). False when the flow never gets there.
    bool playTally();

    // After playTally, for a run through several levels: lets the keys go and plays on to the
    // next level's first frame of play, whose finish becomes the goal. False when none comes.
    bool enterNextLevel(std::string* why);

    // After the last level's tally: a key leaves the picture of the ending and play goes on into
    // the hiscore name entry, which is left waiting for the first letter. False (with why) when
    // the run ends elsewhere, for a score too low for the table for instance.
    bool enterNameEntry(std::string* why);

private:
    std::vector<InputEvent> eventsFor(uint8_t held) const;
    int16_t keyboardIndex();
    void poll(const std::vector<InputEvent>& events);
    int32_t storeBlocks();
    void aimAtFinish();
    uint64_t currentBlocksHash() const;

    SimOptions opt;
    void (*spawn)(int32_t, int32_t, int32_t) = nullptr;  // the game's own monster spawner
    InputDevices keyboard;
    bool taping = false;
    int32_t goalX = 0;  // the finish: its column, or the exit's
    int32_t targetX = -1, targetY = -1;
    bool touched = false;
    bool noPower = false;
    int32_t heroStartX = 0;
    std::vector<int32_t> flags;
    int32_t energyBefore = 0;
    int32_t hits = 0;
    // every version of the map's blocks a saved moment had, with its hash
    std::vector<std::vector<int32_t>> blockStore;
    std::vector<uint64_t> blockHashes;
    std::unordered_map<uint64_t, int32_t> blockIndex;
    int32_t refId = -1;               // the version the map was last known to be
    mutable int32_t mapVersion = -1;  // the version it is now, -1 when unknown
    mutable uint64_t mapHash = 0;
    mutable bool scanned = false;     // mapHash and mapVersion are up to date
    int32_t stepLo = 0, stepHi = 0;   // the views played through since the map was last known
    // the whole record new moments are told against: the last one put back's, until a moment
    // differs from it by too much and becomes the next
    std::shared_ptr<const GameRecord> base;
    std::vector<InputDevices> keyboards;  // every set of keys down a moment had
    std::vector<uint8_t> scratch;
};

}  // namespace ls
