// The game flow: from one level start to the next. What a classic game would write as nested
// loops (the tally, game over and its continue prompt, the name entry, the story, the ending,
// the waits for a released key) are states of the one frame loop here, each handing on to the
// next step when it is done.
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "core/g_game.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

// The screens the flow runs, by their number in the game state.
constexpr const ScreenDef* FLOW_SCREENS[FLOW_SCREEN_COUNT] = {&tallyScreen, &nameEntryScreen, &introScreen};

void runStep(int32_t step);

// Runs a screen as the loop's state; the step `then` goes on when it ends.
void runScreen(int32_t screen, int32_t then) {
    game.flowScreen = screen;
    game.afterScreen = then;
    game.gamestate = GS_SCREEN;
    game.lastKeyTyped = 0;
    FLOW_SCREENS[screen]->init();
    initFPS();
    game.drawThisFrame = 0;
}

// Waits while the latest poll reports a released confirmation, so the press that ended one step
// cannot act on the next.
void afterConfirmRelease(int32_t then) {
    if (!isSpace()) {
        runStep(then);
        return;
    }
    game.afterRelease = then;
    game.gamestate = GS_WAIT_RELEASE;
    game.drawThisFrame = 0;
}

// The next start is of a new level: no checkpoint, and its clock from nothing. A life lost
// goes on with both.
void newLevelAhead() {
    resetStart();
    game.levelClock = 0;
}

// The next start is of a new level or a new game: its own song, no checkpoint.
void freshStartAhead() {
    game.restartMusic = 1;
    newLevelAhead();
}

// The end of every pass: a new song is wanted for the next start, the confirmation let go.
void endOfPass() {
    if (game.restartMusic) {
        stopMusic(music);
        music = nullptr;
    }
    afterConfirmRelease(STEP_START_LEVEL);
}

int32_t songOf(int32_t lvl) { return lvl < 1 ? MUSIC_MENU : (lvl - 1) / 4 + 1; }

void startMusic() {
    if (game.restartMusic) {
        game.savedTempo = 0;
        music = loadMusic(songOf(game.level));
        MP_FadeInMusic(music, -1, 300);
        game.restartMusic = 0;
    } else if (game.savedTempo) {
        MP_SetTempo(music, game.savedTempo);  // a restart ends any power-up speed
    }
}

void beginLevel() {
    const int32_t fresh = game.restartMusic;  // a new level or game; a lost life keeps the song
    game.energyLeft = ENERGY_FULL;
    fillRect(screen, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, BLACK);
    game.drawBackground = 1;
    killMonsters();
    boss_Init();
    if (game.level == BOSS_LEVEL) bossSetState(BOSS_WAITING);
    loadLevel(game.level < 0 ? nullptr : levelNames[size_t(game.level)]);
    setBackground(game.level);
    if (game.level == 0) killFigure(&game.player, CAUSE_REMOVE);  // the menu level has no hero
    else placeFigure(&game.player, game.startx, groundBelow(game.startx, game.starty));
    game.airLeft = AIR_FULL;
    startMusic();
    game.paused = 0;
    initFPS();
    game.levelTime = 0;
    game.gamestate = GS_LEVEL;
    game.drawThisFrame = 0;
    G_DemoLevelBegins(fresh);
}

// --- the ending, after the last level

void afterEndingEntry() {
    toTitle();
    if (game.hsRank >= 0) game.workflow = MENU_SHOW_HISCORES;
    newLevelAhead();
    endOfPass();
}

void beginEnding() {
    initFPS();
    game.lastKeySym = 0;
    game.lastMouse = 0;
    game.lastJButton = -1;
    game.gamestate = GS_ENDING;
}

void endingTicker() {
    checkKey();
    if (!game.lastKeySym && !game.lastMouse && game.lastJButton < 1) return;
    game.escape = 0;
    game.done = 0;
    game.lastKeySym = 0;
    game.lastMouse = 0;
    game.lastJButton = -1;
    runScreen(FLOW_NAME_ENTRY, STEP_AFTER_ENDING_ENTRY);
}

void endingDrawer() {
    fillRect(screen, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, BLACK);
    blitImage(storyC, 0, 0, screen);
    drawTextCenterAt(screen, message(MSG_BON_APPETIT), 212, fontbig);
}

// --- a won level

void levelWon() {
    if (game.level == options.startLevel && game.level > 0) game.runFinished = 1;
    runScreen(FLOW_TALLY, STEP_AFTER_TALLY);
    G_DemoLevelWon();  // after the tally's start, which decided whether it is a new best
}

// A practice run ends after its level's tally: back on the level select page, the saved game as
// it was.
void afterPractice() {
    const int32_t row = game.levelsRow, top = game.levelsTop;
    toTitle();
    openLevels();
    game.levelsRow = row;  // the cursor stays on the level just played
    game.levelsTop = top;
    menuWaitRelease(RELEASE_PLAIN);  // the press that ended the tally chooses nothing on the list
    freshStartAhead();
    endOfPass();
}

// From the tally on (and straight here for "CONTINUE"): the next level.
void nextLevel() {
    game.level += 1;
    game.restartMusic = 1;
    if (game.level > PLAY_LEVELS) {
        beginEnding();
        return;
    }
    newLevelAhead();
    if (game.level == 1) {
        runScreen(FLOW_STORY, STEP_AFTER_STORY);
        return;
    }
    saveGame();
    endOfPass();
}

// --- a lost life, and the end of a game

void afterContinue(bool yes) {
    const int32_t lvl = game.level, practice = game.practice;
    toTitle();
    game.escape = 0;
    game.done = 0;
    if (yes) {  // the same level again, with a fresh score
        game.level = lvl;
        game.practice = practice;
    }
    else if (game.hsRank >= 0) game.workflow = MENU_SHOW_HISCORES;
    freshStartAhead();
    endOfPass();
}

void beginContinuePrompt() {
    initFPS();
    game.lastMouse = 0;
    game.gamestate = GS_CONTINUE;
}

// The level keeps moving behind game over and the continue prompt.
void backdropTick() {
    updateAnims();
    updateMonsters(&game.player);
    sceneTick();
    game.gameOverTime += 1;
}

void continueTicker() {
    checkKey(game.level, 0);
    if (game.lastMouse) {
        game.lastKeyTyped = game.lastmx < 160 ? CTRL_LEFT : CTRL_RIGHT;
        game.lastMouse = 0;
    }
    const int32_t answer = game.lastKeyTyped;
    backdropTick();
    if (answer == CTRL_LEFT || answer == CTRL_RIGHT) afterContinue(answer == CTRL_LEFT);
}

void continueDrawer() {
    drawScreen(game.gameOverTime - 1, &game.player);
    drawTextCenterAt(screen, message(MSG_CONTINUE_QUESTION), 96, fontbig);
    drawTextCenterAt(screen, message(MSG_CONTINUE_CHOICE), 144, font);
    blitImage(continueyes, 16, 96, screen);
    blitImage(continueno, 208, 80, screen);
}

void gameOverTicker() {
    checkKey(game.level, 0);
    const bool over = isSpace() || game.lastMouse;
    backdropTick();
    if (!over) return;
    afterConfirmRelease(STEP_NAME_ENTRY);
}

void gameOverDrawer() {
    drawScreen(game.gameOverTime - 1, &game.player);
    drawTextCenterAt(screen, message(MSG_GAME_OVER), 64, fontbig);
    char scoreLine[48];
    std::snprintf(scoreLine, sizeof scoreLine, "%s: %d", message(MSG_SCORE), game.score);
    drawTextCenterAt(screen, scoreLine, 168, fontbig);
    if (game.gameOverTime & 32) return;  // the cause of the last death blinks
    if (game.messageString[0]) drawTextCenterAt(screen, game.messageString, 116, fontbig);
    else if (game.pooAction && pooAccident)
        blitImage(pooAccident, (SCREEN_WIDTH - pooAccident->w) / 2, (SCREEN_HEIGHT - pooAccident->h) / 2, screen);
}

void gameOver() {
    game.runGameOver = 1;
    stopMusic(music);
    music = loadMusic(MUSIC_MENU);
    MP_PlayMusic(music, -1);
    afterConfirmRelease(STEP_GAME_OVER);
}

void lifeLost() {
    game.lives -= 1;
    if (game.lives > 0) {
        game.messageString[0] = 0;
        game.pooAction = 0;
        endOfPass();  // the same level again; its music goes on
        return;
    }
    gameOver();
}

// Leaving a game from the pause menu: back to the menu, no hiscore.
void gameLeft() {
    if (game.level <= 0) {
        game.gamestate = GS_QUIT;  // Escape on the menu ends the program
        return;
    }
    game.hsRank = -1;
    toTitle();
    freshStartAhead();
    game.escape = 0;
    game.done = 0;
    endOfPass();
}

// A level's frames are over: won, a life lost, or the game left.
void levelOver() {
    game.drawThisFrame = 0;
    if (game.escape) gameLeft();
    else if (haveMadeit(&game.player)) levelWon();
    else lifeLost();
}

// The menu chose NEW GAME, CONTINUE or EXIT.
void menuChoice() {
    game.drawThisFrame = 0;
    if (game.workflow == MENU_EXIT) {
        game.escape = 1;
        game.gamestate = GS_QUIT;
        return;
    }
    if (game.workflow == MENU_CONTINUE) {
        game.level = game.saved;
        nextLevel();
        return;
    }
    if (game.workflow == MENU_SHOW_LEVELS) {
        const int32_t lvl = levelsChosen();
        toTitle();
        game.level = lvl;
        game.practice = 1;
        freshStartAhead();
        endOfPass();
        return;
    }
    game.level = 1;
    freshStartAhead();
    runScreen(FLOW_STORY, STEP_AFTER_STORY);
}

// The step a screen or a wait for a release goes on with.
void runStep(int32_t step) {
    switch (step) {
    case STEP_START_LEVEL:
        if (game.escape) game.gamestate = GS_QUIT;
        else beginLevel();
        break;
    case STEP_AFTER_STORY:
        if (game.level == 0) game.restartMusic = 1;  // Escape in the story: back to the title
        endOfPass();
        break;
    case STEP_AFTER_TALLY:
        game.skipLevel = 0;
        if (game.practice) afterPractice();
        else nextLevel();
        break;
    case STEP_AFTER_ENDING_ENTRY: afterEndingEntry(); break;
    case STEP_GAME_OVER:
        initFPS();
        game.lastMouse = 0;
        game.gameOverTime = game.levelTime;
        game.gamestate = GS_GAMEOVER;
        break;
    case STEP_NAME_ENTRY:
        game.messageString[0] = 0;
        game.pooAction = 0;
        runScreen(FLOW_NAME_ENTRY, STEP_CONTINUE_PROMPT);
        break;
    case STEP_CONTINUE_PROMPT: beginContinuePrompt(); break;
    default: break;
    }
}

void takeGameAction() {
    const int32_t action = game.gameaction;
    game.gameaction = GA_NOTHING;
    if (action == GA_LEVEL_OVER) levelOver();
    else if (action == GA_MENU_CHOICE) menuChoice();
}

}  // namespace

void initStuff() {
    game.jump = game.left = game.right = game.up = game.crawl = game.escape = game.space = 0;
    freeLevel();
    game.paused = 0;
    game.step = 0;
    std::memset(&game.cheatStruct, 0, sizeof game.cheatStruct);
    clearAnims();
    killMonsters();
    toTitle();
    game.hsRank = -1;
    loadHiscores();
    loadBestTimes();
    S_LoadEffects();
    game.saved = 0;
}

void run(int32_t test) {
    game.player = Figure{};
    game.restartMusic = 1;
    initStuff();
    if (!test) game.saved = loadGame();
    else game.level = -1;
    G_DemoFiles();  // a replay puts back what the recorded run read from its files
    if (options.startLevel) {
        game.level = options.startLevel;
        newGame();
    }
    newLevelAhead();
    if (game.escape) {
        game.gamestate = GS_QUIT;
        return;
    }
    beginLevel();
}

// A new game straight at a level, from where a game may begin anew: the menu, game over, the
// continue prompt and the ending. Anything else (a request in the middle of play or of a
// screen) is no place for it.
int32_t G_NewGameAt(int32_t lvl) {
    const bool place = (game.gamestate == GS_LEVEL && game.level == 0) || game.gamestate == GS_GAMEOVER ||
                       game.gamestate == GS_CONTINUE || game.gamestate == GS_ENDING;
    if (!place || lvl < 1 || lvl > PLAY_LEVELS || !levelAvailable(lvl)) return 0;
    toTitle();
    game.level = lvl;
    game.paused = 0;
    game.escape = game.done = 0;
    game.hsRank = -1;
    freshStartAhead();
    game.drawThisFrame = 0;
    endOfPass();
    return 1;
}

void G_FlowTicker() {
    switch (game.gamestate) {
    case GS_LEVEL:
        G_PlayTicker();
        takeGameAction();
        break;
    case GS_SCREEN:
        if (FLOW_SCREENS[game.flowScreen]->update()) {
            FLOW_SCREENS[game.flowScreen]->shutdown();
            game.drawThisFrame = 0;
            runStep(game.afterScreen);
        }
        break;
    case GS_WAIT_RELEASE:
        checkKey();
        game.drawThisFrame = 0;
        if (!isSpace()) runStep(game.afterRelease);
        break;
    case GS_GAMEOVER: gameOverTicker(); break;
    case GS_CONTINUE: continueTicker(); break;
    case GS_ENDING: endingTicker(); break;
    default: break;
    }
}

void G_FlowDrawer() {
    switch (game.gamestate) {
    case GS_LEVEL: G_PlayDrawer(); break;
    case GS_SCREEN: FLOW_SCREENS[game.flowScreen]->render(screen); break;
    case GS_GAMEOVER: gameOverDrawer(); break;
    case GS_CONTINUE: continueDrawer(); break;
    case GS_ENDING: endingDrawer(); break;
    default: break;
    }
}
