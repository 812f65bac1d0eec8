// The game flow: level starts and the play frame, as states of the one frame loop.
#include <cstring>

#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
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

// Hunger and breath, right after the hero has moved.
void applyMeters() {
    if (energyLeft == 0 && player.dying == 0) {
        if (player.fallChannel == -1) playSFX(SFX_TIMEUP);
        killFigure(&player, CAUSE_HUNGER);
    }
    if (isWet(&player)) {
        if (airLeft == 0 || --airLeft == 0) {
            playSFX(SFX_DRAINED);
            killFigure(&player, CAUSE_DROWNED);
        }
        if (flagInWater == 0 && isActive(&player)) {
            playSFX(SFX_INTOWATER);
            flagInWater = 1;
        }
    } else {
        flagInWater = 0;
        if (airLeft < AIR_FULL - 2) airLeft += 2;
    }
}

// The update of a play frame: what moves, in the order the rules need.
void updatePlay() {
    const int32_t anims = updateAnims();
    if (anims & ANIM_POWER_UP) {
        player.powerTime = HERO_POWER_TIME;
        player.speed = HERO_RUN_SPEED;
    } else if (anims & ANIM_LEVEL_WON) {
        player.madeIt = 2;
    }
    // monsters, the boss and the platforms join here as they are built
    if (player.active) {
        walk(&player, left, right, up, jump, crawl, step, nullptr, 0);  // the music and its tempo join with the audio
        applyMeters();
    }
}

// The pause menu: lines 1 "START OVER" (only with a life to spare), 2 "GO ON", 3 "EXIT" and,
// with the skip cheat, 4 "SKIP LEVEL".
int32_t pauseLines() { return cheatStruct.word[CHEAT_SKIP_OPTION] ? PAUSE_SKIP_LEVEL : PAUSE_EXIT; }

void confirmPauseLine() {
    paused = 0;
    const int32_t line = workflow;
    workflow = PAUSE_NONE;
    switch (line) {
    case PAUSE_START_OVER:
        killFigure(&player, CAUSE_START_OVER);
        playSFX(SFX_INJURE);
        break;
    case PAUSE_EXIT: escape = 1; break;
    case PAUSE_SKIP_LEVEL: skipLevel = 1; break;
    default: break;
    }
}

void pauseMenu() {
    const int32_t n = pauseLines();
    int32_t top = 124, line = -1;
    checkMouseLine(&top, &top, 0, n * 18, 18, &line);
    if (line >= 1 && line <= n) {
        if (line == workflow) lastKeyTyped = CTRL_JUMP;  // a click on the chosen line confirms it
        else if (line != PAUSE_START_OVER || lives > 1) workflow = line;
    }
    const int32_t t = lastKeyTyped;
    const bool jumpIsUp = JUMP_KEY == UP_KEY;
    if (t == CTRL_RIGHT || t == CTRL_DOWN) {
        workflow = workflow >= n ? (lives < 2 ? PAUSE_GO_ON : PAUSE_START_OVER) : workflow + 1;
        playSFX(SFX_SELECTMENU);
    } else if (t == CTRL_UP || t == CTRL_LEFT || (t == CTRL_JUMP && jumpIsUp)) {
        workflow = workflow <= 1 ? n : workflow - 1;
        if (workflow == PAUSE_START_OVER && lives < 2) workflow = n;
        playSFX(SFX_SELECTMENU);
    } else if (t == CTRL_START || (t == CTRL_JUMP && !jumpIsUp)) {
        confirmPauseLine();
    }
}

// One frame of a running level: the table of contents of play.
void playTicker() {
    if (escape) {  // leaving the game: the game-flow loop decides where to; for now, the program ends
        gamestate = GS_QUIT;
        return;
    }
    if (levelTime < OPENING_FRAMES && onPlayLevel()) {
        lastKeyTyped = 0;
        lastKey = 0;
    } else {
        checkKey(level, player.active && !player.dying);
    }
    const bool opening = levelTime < OPENING_FRAMES && onPlayLevel();
    if (paused && onPlayLevel()) pauseMenu();
    else if (!opening) updatePlay();
    if (level == 0) checkMenuKeys(&player, levelTime);  // the menu over its backdrop, which scrolls on by itself
    sceneTick();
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
    // the pause key pauses too: a key bound as "pause" that did nothing would be plainly wrong
    if (mayPause && (lastKeyTyped == CTRL_START || lastKeyTyped == CTRL_PAUSE) && paused == 0) {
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
    loadHiscores();
    loadSFX();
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

void G_FlowDrawer() {
    drawScreen(frameTime, &player);
    if (level == 0) drawMainMenuItems(frameTime);
}
