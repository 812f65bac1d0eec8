// The game-flow loop. What runs here today is the title level as a live backdrop: the map,
// its background and animated blocks scroll by until the player quits. The menu, the levels
// with their actors, deaths, tally and game over join this loop as their parts land.
#include <cstring>

#include "actors/a_actors.h"
#include "core/g_game.h"
#include "input/i_input.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

// Rolls the backdrop to the map's end and back again, a pixel a frame.
void scrollBackdrop(int32_t& direction) {
    const int32_t last = mapLength * BLOCK_SIZE - VIEW_WIDTH;
    if (last <= 0) return;
    if (direction > 0 && step >= last) direction = -1;
    if (direction < 0 && step <= 0) direction = 1;
    if (direction > 0)
        moveForward(1);
    else
        moveBackward(1);
}

}  // namespace

void initStuff() {
    jump = left = right = up = crawl = escape = space = 0;
    mapLength = 0;
    paused = 0;
    step = 0;
    std::memset(&cheatStruct, 0, sizeof cheatStruct);
    level = 0;
    workflow = 0;
    t2go = 0;
    freeLevel();
}

void run(int32_t test) {
    Figure hero{};
    initStuff();
    if (test) level = -1;
    setStart(16, 100, 0);
    fillRect(screen, 0, 0, 320, 240, BLACK);
    drawBackground = 1;
    loadLevel(test ? nullptr : levelNames[size_t(level)]);
    setBackground();
    paused = 0;
    initFPS();
    int32_t direction = 1;
    for (int32_t t = 0; !escape; t++) {
        checkKey();
        drawScene(t, &hero);
        flipScreen();
        controlFPS();
        if (!test) scrollBackdrop(direction);
    }
}
