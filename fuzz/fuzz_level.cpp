// A level file: loaded as the game loads it, then played for a few hundred frames by a hero who
// runs right and jumps, so every marker column is scanned and the actors meet what it holds.
#include <cstdint>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "world/w_world.h"

namespace {
constexpr int32_t FRAMES = 400;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    M_SeedRandom(1);
    A_PlugIntoWorld();
    killMonsters();
    clearAnims();
    boss_Init();
    game.level = 1;
    setStart(16, 100, 0);
    if (!loadLevelData(data, int32_t(size))) return 0;
    static Figure hero;
    hero = Figure{};
    placeFigure(&hero, game.startx, game.starty);
    for (int32_t t = 0; t < FRAMES; ++t) {
        const int32_t r = updateAnims();
        if (r & ANIM_LEVEL_WON) break;
        updateMonsters(&hero);
        updateBoss(&hero);
        updatePlatforms(&hero);
        if (!hero.active) break;
        walk(&hero, 0, 1, t & 64, (t & 31) < 6, 0, game.step, nullptr, 0);
        sceneTick();
    }
    moveForward(game.mapLength * BLOCK_SIZE);  // the rest of the map scrolls past
    freeLevel();
    killMonsters();
    clearAnims();
    return 0;
}
