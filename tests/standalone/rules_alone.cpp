// Proof that the rules stand alone: this program links only the SDL-free library (misc, the
// archive reader, world and actors), loads a level file, scrolls through it so every marker
// column is scanned, and checks what came out. It fails to build if any of those areas reaches
// for SDL, and fails to run if the world and the actors no longer meet.
#include <cstdio>
#include <string>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "world/w_world.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::puts("usage: rules_alone LEVEL.bin");
        return 2;
    }
    M_SeedRandom(1);
    A_PlugIntoWorld();
    killMonsters();
    std::string name(argv[1]);
    // loadLevel reads "<name>.bin" from the working folder
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0) name.resize(name.size() - 4);
    loadLevel(name.c_str());
    moveForward(game.mapLength * BLOCK_SIZE);
    int32_t markersLeft = 0, monsters = 0;
    for (int32_t i = 0; i < game.mapLength * MAP_ROWS; ++i) markersLeft += markerOf(game.mapData[2 * i]) != nullptr;
    for (const MonsterRec& m : game.monst) monsters += m.active;
    std::printf("%d columns, %d monsters, %d platforms, end at %d, %d markers left\n", game.mapLength, monsters, game.pcount, game.endx,
                markersLeft);
    const bool scanned = markersLeft == 0 && game.mapLength > 0 && monsters > 0;
    freeLevel();
    return scanned ? 0 : 1;
}
