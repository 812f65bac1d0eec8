// The options page: nine rows of settings under the menu's title, and the key and pad set-up
// that two of them start. A set-up runs inside the page: its prompt replaces the rows until both
// buttons or all six keys are chosen, or Escape or ten idle seconds put the old ones back.
#include <cstdio>

#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "video/v_video.h"

namespace {

constexpr int32_t ROWS_TOP = OPTION_ROWS_TOP;
constexpr int32_t ROW_HEIGHT = OPTION_ROW_HEIGHT;
constexpr int32_t PAGE_LEFT = 8, PAGE_RIGHT = 314;  // the longest song title ends at 312
constexpr int32_t MIDDLE_X = 159;  // a press up to here acts as left
constexpr int32_t SONGS = 10;      // the sound check plays songs 0..9

// The bindings each set-up chooses, in the order it asks for them.
constexpr int32_t keySteps[KEY_STEPS] = {BIND_START, BIND_LEFT, BIND_RIGHT, BIND_UP, BIND_DOWN, BIND_JUMP};
constexpr int32_t padSteps[PAD_STEPS] = {BIND_START, BIND_JUMP};

int32_t tenSeconds() { return set50HZMode ? 500 : 600; }

// Steps of 5; a value off the grid (from the file) goes to the end of the scale it is near.
int32_t stepVolume(int32_t percent, int32_t direction) {
    if (direction > 0) return percent > 95 ? 100 : percent + 5;
    return percent < 5 ? 0 : percent - 5;
}

void resetToDefaults() {
    cfgUp2Jump = 0;
    cfgLevelTime = 0;
    cfgGhost = GHOST_BEST_RUN;
    resetDefaultControls();
    resetHiscores();
    S_SetMusicVolume(DEFAULT_MUSIC_VOLUME);
    S_SetSfxVolume(DEFAULT_SFX_VOLUME);
    game.cfgCount = CFG_DELAY;
    game.cfgChanged = 1;
    playSFX(SFX_PRESSSTART);
}

void confirmRow() {
    switch (game.cfgIndex) {
    case OPT_KEYS:
    case OPT_PAD: startConfig(game.cfgIndex); break;
    case OPT_RESET: resetToDefaults(); break;
    case OPT_BACK:
        game.workflow = MENU_OPTIONS;
        if (game.cfgChanged == 1) dumpConfig();
        playSFX(SFX_PRESSSTART);
        break;
    default: break;
    }
}

void playSong(int32_t n) {
    game.curMusic = n;
    stopMusic(music);
    music = loadMusic(game.curMusic);
    MP_PlayMusic(music, -1);
}

// Left or right on the current row.
void changeRow(int32_t direction) {
    switch (game.cfgIndex) {
    case OPT_MUSIC_VOLUME:
        S_SetMusicVolume(stepVolume(_mus_volume_100_, direction));
        game.cfgChanged = 1;
        break;
    case OPT_SFX_VOLUME:
        S_SetSfxVolume(stepVolume(_sfx_volume_100_, direction));
        game.cfgChanged = 1;
        playSFX(SFX_KLONK);  // so the new level is heard
        break;
    case OPT_UP_TO_JUMP:
        cfgUp2Jump = cfgUp2Jump ? 0 : 1;
        game.cfgChanged = 1;
        break;
    case OPT_LEVEL_TIME:
        cfgLevelTime = cfgLevelTime ? 0 : 1;
        game.cfgChanged = 1;
        break;
    case OPT_GHOST:
        cfgGhost = cfgGhost == GHOST_OFF ? GHOST_BEST_RUN : GHOST_OFF;
        game.cfgChanged = 1;
        break;
    case OPT_SOUNDCHECK: playSong((game.curMusic + direction + SONGS) % SONGS); break;
    default: return;
    }
    game.cfgCount = CFG_DELAY;
}

// --- the set-up
int32_t* binding(int32_t row, int32_t i) {
    return row == OPT_PAD ? &padBinding[size_t(padSteps[i])] : &keyBinding[size_t(keySteps[i])];
}
int32_t steps(int32_t row) { return row == OPT_PAD ? PAD_STEPS : KEY_STEPS; }

void finishConfig() {
    game.cfgStatus = 0;
    game.lastKeyTyped = 0;
    menuWaitRelease(RELEASE_PLAIN);  // neither the last press nor its release reaches the page
}

void cancelConfig() {
    menuWaitRelease(game.escape ? RELEASE_ESCAPE : RELEASE_PLAIN);
    game.escape = 0;
    game.done = 0;
    game.cfgStatus = 0;
    for (int32_t i = 0; i < steps(game.cfgRow); ++i) *binding(game.cfgRow, i) = game.old_inputs[size_t(i)];
}

// The chosen binding goes in; the time-out starts again for the next.
void accept(int32_t value) {
    *binding(game.cfgRow, game.cfgStep) = value;
    ++game.cfgStep;
    game.key_timeout = tenSeconds();
    if (game.cfgStep == steps(game.cfgRow)) finishConfig();
}

void padStep() {
    game.cfgUsed = 0;
    const int32_t b = game.lastJButton;
    if (b != -1) {  // a key is no answer here
        if (b == START_BUTTON || b == JUMP_BUTTON) game.cfgUsed = 1;
        else accept(b);
    }
    if (game.cfgStatus) menuWaitRelease(RELEASE_PLAIN);
}

// A key that already does something else would do two things at once: the pause and select
// keys are refused too, as are Escape and the function keys.
bool keyTaken(int32_t scancode) {
    for (int32_t row : keySteps)
        if (keyBinding[size_t(row)] == scancode) return true;
    return scancode == PAUSE_KEY || scancode == SELECT_KEY;
}

void keyStep() {
    game.cfgUsed = 0;
    const int32_t code = game.lastKeySym;
    if (code > 0) {  // a pad button is no answer here
        if (!keySymIsOk(code) || keyTaken(game.lastKeyScan)) game.cfgUsed = 1;
        else accept(game.lastKeyScan);
    }
    if (game.cfgStatus) menuWaitRelease(RELEASE_PLAIN);
}

void drawConfigPrompt() {
    const int32_t prompt = game.cfgRow == OPT_PAD ? MSG_PRESS_START_BUTTON + game.cfgStep : MSG_PRESS_START_KEY + game.cfgStep;
    drawTextCenterAt(screen, message(prompt), 124, font);
    if (game.cfgUsed == 1) drawTextCenterAt(screen, message(MSG_ALREADY_USED), 140, font);
    if (game.cfgRow == OPT_PAD) return;
    const int32_t fps = set50HZMode ? 50 : 60;
    char line[64];
    std::snprintf(line, sizeof line, message(MSG_REVERTING), (game.key_timeout + fps - 1) / fps);
    drawTextCenterAt(screen, line, 156, font);
}

const char* rowValue(int32_t row, char* text, size_t size) {
    switch (row) {
    case OPT_KEYS: return message(MSG_OPTION_PRESS_START);
    case OPT_PAD: return message(joystick ? MSG_OPTION_PRESS_START : MSG_NOT_AVAILABLE);
    case OPT_MUSIC_VOLUME: std::snprintf(text, size, "%d", _mus_volume_100_); return text;
    case OPT_SFX_VOLUME: std::snprintf(text, size, "%d", _sfx_volume_100_); return text;
    case OPT_UP_TO_JUMP: return message(cfgUp2Jump == 1 ? MSG_YES : MSG_NO);
    case OPT_LEVEL_TIME: return message(cfgLevelTime == 1 ? MSG_YES : MSG_NO);
    case OPT_GHOST: return message(cfgGhost == GHOST_OFF ? MSG_OFF : MSG_BEST_RUN);
    case OPT_SOUNDCHECK: return getMusicTitle(game.curMusic);
    default: return nullptr;
    }
}

void drawRows() {
    constexpr int32_t labels[OPT_ROWS] = {MSG_CONFIGURE_KEYS, MSG_CONFIGURE_PAD, MSG_MUSIC_VOLUME, MSG_SFX_VOLUME,
                                          MSG_UP_TO_JUMP,     MSG_LEVEL_TIME,    MSG_GHOST,        MSG_SOUNDCHECK,
                                          MSG_RESET,          MSG_BACK};
    drawTextAt(screen, ">", 14, ROWS_TOP + ROW_HEIGHT * game.cfgIndex, font);
    for (int32_t row = 0; row < OPT_ROWS; ++row) {
        const int32_t y = ROWS_TOP + ROW_HEIGHT * row;
        drawTextAt(screen, message(labels[row]), 24, y, font);
        char text[16];
        if (const char* value = rowValue(row, text, sizeof text)) drawTextAt(screen, value, 160, y, font);
    }
}

}  // namespace

void openOptions() {
    game.cfgIndex = game.cfgStatus = game.cfgCount = game.cfgChanged = 0;
    game.lastMouse = 0;
    game.workflow = MENU_SHOW_OPTIONS;
}

// A press picks a row; a second press on it acts: as left or right by the half of the screen it
// lies in, or as a confirmation on the last two rows.
void optionsMouse() {
    const int32_t x = game.lastmx;
    int32_t top = ROWS_TOP, line = -1;
    checkMouseLine(&top, &top, 0, OPT_ROWS * ROW_HEIGHT, ROW_HEIGHT, &line);
    if (line < 1) return;
    const int32_t row = line - 1;
    if (row != game.cfgIndex) game.cfgIndex = row;
    else if (row <= OPT_SOUNDCHECK) game.lastKeyTyped = x <= MIDDLE_X ? CTRL_LEFT : CTRL_RIGHT;
    else game.lastKeyTyped = CTRL_JUMP;
}

int32_t optionsPage(int32_t t) {
    if (game.escape) {  // back to the menu; nothing is written
        menuWaitRelease(RELEASE_ESCAPE);
        game.escape = 0;
        game.done = 0;
        game.workflow = MENU_OPTIONS;
        return 0;
    }
    // jump confirms here even when it shares up's key
    if (t == CTRL_JUMP || t == CTRL_START) {
        menuWaitRelease(RELEASE_PLAIN);
        confirmRow();
        return 0;
    }
    // a held direction counts as well as a release, so it repeats every CFG_DELAY + 1 frames
    if (game.cfgCount) {
        --game.cfgCount;
        return 0;
    }
    if (t == CTRL_UP || game.up) {
        game.cfgIndex = game.cfgIndex == 0 ? OPT_ROWS - 1 : game.cfgIndex - 1;
        game.cfgCount = CFG_DELAY;
        playSFX(SFX_SELECTMENU);
    } else if (t == CTRL_DOWN || game.crawl) {
        game.cfgIndex = game.cfgIndex == OPT_ROWS - 1 ? 0 : game.cfgIndex + 1;
        game.cfgCount = CFG_DELAY;
        playSFX(SFX_SELECTMENU);
    } else if (t == CTRL_RIGHT || game.right) {
        changeRow(1);
    } else if (t == CTRL_LEFT || game.left) {
        changeRow(-1);
    }
    return 0;
}

void startConfig(int32_t row) {
    game.cfgStatus = 1;
    game.cfgChanged = 1;
    game.cfgUsed = 0;
    game.cfgRow = row;
    for (int32_t i = 0; i < steps(row); ++i) {
        game.old_inputs[size_t(i)] = *binding(row, i);
        *binding(row, i) = -1;
    }
    game.cfgStep = 0;
    game.cfgCount = CFG_DELAY;
    game.key_timeout = tenSeconds();
}

int32_t optionsSetUpRuns() {
    if (!game.cfgStatus) return 0;
    configKeyOrPad();
    return 1;
}

void configKeyOrPad() {
    if (game.escape || game.key_timeout == 0) {
        cancelConfig();
        return;
    }
    if (game.cfgCount > 0) {  // a press made now waits: it stays pending until these frames are over
        --game.cfgCount;
        return;
    }
    if (game.lastJButton == -1 && game.lastKeySym == 0) {  // only idle frames count towards the time-out
        if (game.key_timeout > 0) --game.key_timeout;
        return;
    }
    if (game.cfgRow == OPT_PAD) padStep();
    else keyStep();
}

// One ground for the whole page, from its title to the version line and from the row marker
// to the longest value (a song's title): the set-up's prompt reads on it too.
void drawOptionsPage() {
    blockGround(PAGE_LEFT, 64, PAGE_RIGHT - PAGE_LEFT, 208 + 16 - 64);
    drawTextCenterAt(screen, message(MSG_OPTIONS), 64, fontbig);
    drawTextCenterAt(screen, GAME_TITLE, 208, fontbig);
    if (game.cfgStatus) drawConfigPrompt();
    else drawRows();
}
