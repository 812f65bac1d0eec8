// The game flow: level starts and the play frame, as states of the one frame loop.
#include <cstring>

#include "actors/a_actors.h"
#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

constexpr int32_t OPENING_FRAMES = 81;  // the level shows, nothing moves, input is ignored
constexpr int32_t BOSS_LEVEL = 34;

int32_t frameTime = 0;  // the level time this frame was updated with: what its drawing shows

bool onPlayLevel() { return level != 0; }

// Drops the start onto the ground below it; with none, the hero starts where the start is.
int32_t groundBelowStart() {
    for (int32_t y = starty; y + 16 <= 239; ++y)
        if (isSolidPos(startx, y + 16, 1)) return y;
    return starty;
}

void beginLevel() {
    energyLeft = ENERGY_FULL;
    fillRect(screen, 0, 0, 320, 240, BLACK);
    drawBackground = 1;
    killMonsters();
    boss_Init();
    if (level == BOSS_LEVEL) bossSetState(BOSS_WAITING);
    loadLevel(level < 0 ? nullptr : levelNames[size_t(level)]);
    setBackground(level);
    if (level == 0) {
        killFigure(&player, CAUSE_REMOVE);  // the menu level has no hero
    } else {
        placeFigure(&player, startx, groundBelowStart());
    }
    airLeft = AIR_FULL;
    paused = 0;
    initFPS();
    levelTime = 0;
    gamestate = GS_LEVEL;
}

// One frame of a running level, in the order the rules need it.
void playTicker() {
    if (escape) {  // leaving the game: the game-flow loop decides where to; for now, the program ends
        gamestate = GS_QUIT;
        return;
    }
    if (levelTime < OPENING_FRAMES && onPlayLevel()) {
        lastKeyTyped = 0;
        lastKey = 0;
    } else {
        updateControls();
        if (done) escape = 1;
    }
    if (level == 0) moveForward(1);  // the menu's backdrop scrolls on by itself
    frameTime = levelTime;
    levelTime += 1;
    if (t2go > 0) t2go -= 1;
}

}  // namespace

void checkKey(int32_t lvl, int32_t canPause) {
    updateControls();
    const bool mayPause = lvl > 0 && canPause != 0;
    if (done) {
        if (mayPause) {
            if (paused == 0) {
                paused = 1;
                workflow = PAUSE_GO_ON;
            }
            done = 0;
        } else {
            escape = 1;
        }
    }
    if (mayPause && lastKeyTyped == CTRL_START && paused == 0) {
        paused = 1;
        workflow = PAUSE_GO_ON;
        lastKeyTyped = 0;
    }
    if (skipLevel) {
        skipLevel = 0;
        cheatStruct.word[CHEAT_SKIP_REQUEST] = 1;
    }
}

void initStuff() {
    jump = left = right = up = crawl = escape = space = 0;
    freeLevel();
    paused = 0;
    step = 0;
    std::memset(&cheatStruct, 0, sizeof cheatStruct);
    killMonsters();
    score = 0;
    level = 0;
    lives = 3;
    workflow = 0;
    messageString[0] = 0;
    pooAction = 0;
    t2go = 0;
}

void run(int32_t test) {
    player = Figure{};
    initStuff();
    if (test) level = -1;
    if (startLevel) level = startLevel;
    setStart(16, 100, 0);
    if (escape) {
        gamestate = GS_QUIT;
        return;
    }
    beginLevel();
}

void G_FlowTicker() { playTicker(); }

void G_FlowDrawer() { drawScene(frameTime, &player); }
