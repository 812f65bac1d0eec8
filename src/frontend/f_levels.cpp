// The level select page: the levels the player has reached, each with its best time and score,
// and a practice run of the one chosen. Up and down move the cursor (the list scrolls under it),
// left and right a page at a time; the last row goes back to the menu, as Escape does.
#include <cstdio>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

constexpr int32_t BLINK = 0x20;
constexpr int32_t HEADING_Y = 16, LABELS_Y = 38;
constexpr int32_t ROWS_Y = 52, ROW_STEP = 18, SHOWN = 7;  // the level rows on screen at once
constexpr int32_t BACK_Y = ROWS_Y + ROW_STEP * SHOWN + 6;
constexpr int32_t MARK_X = 4, LEVEL_X = 24, TIME_X = 72, SCORE_X = 208;
constexpr int32_t PAGE_TOP = HEADING_Y, PAGE_BOTTOM = BACK_Y + 16;

struct List {
    int32_t level[BEST_SLOTS];
    int32_t count;  // the rows are the levels, then the way back
};

List reached() {
    List l{};
    l.count = levelsReached(l.level, BEST_SLOTS);
    return l;
}

// The cursor's row stays on screen with a row of the list beside it where there is one, so a
// press on the first or last row shown scrolls.
void keepInView(const List& l) {
    const int32_t row = game.levelsRow < l.count ? game.levelsRow : l.count - 1;
    const int32_t most = l.count > SHOWN ? l.count - SHOWN : 0;
    if (row <= game.levelsTop) game.levelsTop = row - 1;
    if (row >= game.levelsTop + SHOWN - 1) game.levelsTop = row - SHOWN + 2;
    game.levelsTop = game.levelsTop < 0 ? 0 : game.levelsTop > most ? most : game.levelsTop;
}

void moveTo(int32_t row, const List& l) {
    const int32_t rows = l.count + 1;
    game.levelsRow = (row % rows + rows) % rows;
    keepInView(l);
    playSFX(SFX_SELECTMENU);
}

void back() {
    game.workflow = MENU_LEVELS;
    playSFX(SFX_PRESSSTART);
}

}  // namespace

int32_t levelsReached(int32_t* out, int32_t size) {
    const int32_t furthest = game.saved > 0 ? (game.saved < PLAY_LEVELS ? game.saved + 1 : PLAY_LEVELS) : 0;
    int32_t n = 0;
    for (int32_t level = 1; level <= PLAY_LEVELS && n < size; ++level)
        if (level <= furthest || bestTimeOf(level) > 0) out[n++] = level;
    return n;
}

void openLevels() {
    game.workflow = MENU_SHOW_LEVELS;
    game.lastMouse = 0;
    const List l = reached();
    game.levelsRow = 0;
    // the cursor starts on the furthest level reached: the one a player most likely practises
    for (int32_t i = 0; i < l.count; ++i)
        if (l.level[i] <= game.saved + 1) game.levelsRow = i;
    game.levelsTop = 0;
    keepInView(l);
}

// A press picks a row; a second press on it acts.
void levelsMouse() {
    if (!game.lastMouse) return;
    game.lastMouse = 0;
    const List l = reached();
    int32_t top = ROWS_Y, line = -1;
    const int32_t y = game.lastmy;
    checkMouseLine(&top, &top, 0, SHOWN * ROW_STEP, ROW_STEP, &line);
    int32_t row = -1;
    if (line >= 1 && game.levelsTop + line - 1 < l.count) row = game.levelsTop + line - 1;
    else if (y >= BACK_Y && y < BACK_Y + ROW_STEP) row = l.count;
    if (row < 0) return;
    if (row == game.levelsRow) game.lastKeyTyped = CTRL_START;
    else moveTo(row, l);
}

int32_t levelsPage(int32_t t) {
    if (game.escape) {
        menuWaitRelease(RELEASE_ESCAPE);
        game.escape = 0;
        game.done = 0;
        back();
        return 0;
    }
    const List l = reached();
    if (t == CTRL_DOWN) moveTo(game.levelsRow + 1, l);
    else if (t == CTRL_UP || (t == CTRL_JUMP && jumpIsUp())) moveTo(game.levelsRow - 1, l);
    else if (t == CTRL_RIGHT) moveTo(game.levelsRow + SHOWN < l.count ? game.levelsRow + SHOWN : l.count, l);
    else if (t == CTRL_LEFT) moveTo(game.levelsRow > SHOWN ? game.levelsRow - SHOWN : 0, l);
    else if (menuIsConfirm(t)) {
        if (game.levelsRow >= l.count) {
            menuWaitRelease(RELEASE_PLAIN);
            back();
            return 0;
        }
        // a level whose file went missing is refused here, not when it fails to load
        if (!levelAvailable(l.level[game.levelsRow])) {
            playSFX(SFX_INJURE);
            return 0;
        }
        playSFX(SFX_PRESSSTART);
        return 1;
    }
    return 0;
}

int32_t levelsChosen() {
    const List l = reached();
    return game.levelsRow >= 0 && game.levelsRow < l.count ? l.level[game.levelsRow] : 0;
}

void drawLevelsPage(int32_t frame) {
    blockGround(0, PAGE_TOP, SCREEN_WIDTH, PAGE_BOTTOM - PAGE_TOP);
    drawTextCenterAt(screen, message(MSG_LEVELS), HEADING_Y, fontbig);
    const List l = reached();
    if (l.count == 0) {
        drawTextCenterAt(screen, message(MSG_NO_LEVELS), ROWS_Y + ROW_STEP, font);
    } else {
        char label[32];
        std::snprintf(label, sizeof label, "%s %s", message(MSG_BEST), message(MSG_TIME));
        drawTextAt(screen, label, TIME_X, LABELS_Y, font);
        std::snprintf(label, sizeof label, "%s %s", message(MSG_BEST), message(MSG_SCORE));
        drawTextAt(screen, label, SCORE_X, LABELS_Y, font);
    }
    const int32_t hz = set50HZMode ? 50 : 60;
    for (int32_t i = 0; i < SHOWN && game.levelsTop + i < l.count; ++i) {
        const int32_t row = game.levelsTop + i, level = l.level[row], y = ROWS_Y + ROW_STEP * i;
        char text[16];
        if (row == game.levelsRow) drawTextAt(screen, ">", MARK_X, y, fontbig);
        std::snprintf(text, sizeof text, "%02d", level);
        drawTextAt(screen, text, LEVEL_X, y, fontbig);
        if (bestTimeOf(level) > 0) M_FormatTime(bestTimeOf(level), hz, text, sizeof text, TIME_SHOWN);
        else std::snprintf(text, sizeof text, "-:--.--");
        drawTextAt(screen, text, TIME_X, y, fontbig);
        if (bestTimeOf(level) > 0) std::snprintf(text, sizeof text, "%05d", bestScoreOf(level));
        else std::snprintf(text, sizeof text, "-----");
        drawTextAt(screen, text, SCORE_X, y, fontbig);
    }
    // the way back blinks while it is chosen, as the menu's items do
    if (game.levelsRow < l.count || !(frame & BLINK)) drawTextCenterAt(screen, message(MSG_BACK), BACK_Y, fontbig);
}
