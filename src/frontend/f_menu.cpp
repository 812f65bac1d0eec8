// The main menu: drawn over the title level, which keeps running behind it. The title with its
// blinking "PRESS START", the five items, the hiscore page and the way to the options page, the
// credits line scrolling along the bottom.
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

constexpr int32_t BLINK = 0x20;  // frame bit: 32 frames shown, 32 hidden
constexpr int32_t ITEMS_TOP = 104;
constexpr int32_t ITEM_HEIGHT = 18;
constexpr int32_t ITEMS = MENU_EXIT;
constexpr int32_t SCROLLER_CHARS = 41;  // a character more than the screen is wide: it slides in

bool isDirection(int32_t t) { return t == CTRL_UP || t == CTRL_DOWN || t == CTRL_LEFT || t == CTRL_RIGHT; }

// Jump confirms only while it has a key of its own: released from up's key it means up.
bool isConfirm(int32_t t) { return (t == CTRL_JUMP && JUMP_KEY != UP_KEY) || t == CTRL_START || t == CTRL_PAUSE; }
bool jumpIsUp(int32_t t) { return t == CTRL_JUMP && JUMP_KEY == UP_KEY; }
bool isNext(int32_t t) { return t == CTRL_RIGHT || t == CTRL_DOWN; }
bool isPrevious(int32_t t) { return t == CTRL_UP || t == CTRL_LEFT || jumpIsUp(t); }

void advanceScroller() {
    if (!scroller) resetScroller();
    if (++scrolldx < 16) return;
    scrolldx = 0;
    if (++scrollidx >= scrollmax) scrollidx = 0;
}

// A click picks an item; a click on the highlighted one confirms it. Start, not jump, stands for
// the click: jump would mean up while it shares up's key.
void itemsMouse() {
    int32_t top = ITEMS_TOP, line = -1;
    checkMouseLine(&top, &top, 0, ITEMS * ITEM_HEIGHT, ITEM_HEIGHT, &line);
    if (line < 1) return;
    if (line == workflow) lastKeyTyped = CTRL_START;
    else workflow = line;
}

void menuMouse() {
    if (workflow == MENU_SHOW_HISCORES) return;  // any press closes the page
    if (workflow == MENU_SHOW_OPTIONS) optionsMouse();
    else itemsMouse();
}

int32_t hiscorePage(int32_t t) {
    if (!isConfirm(t) && !lastMouse) return 0;
    workflow = MENU_HISCORES;
    hsRank = -1;
    // the press that closes the page must not also pick an item under it
    lastMouse = 0;
    lastmx = lastmy = -1;
    return 0;
}

// The title: a confirmation is held until a poll reports none, then the items show with the
// saved game's CONTINUE or NEW GAME highlighted.
void holdTitleConfirm() {
    if (isConfirm(lastKeyTyped)) return;
    menuTitleHeld = 0;
    workflow = saved > 0 ? MENU_CONTINUE : MENU_NEW_GAME;
}

int32_t confirmItem() {
    playSFX(workflow == MENU_EXIT ? SFX_INJURE : SFX_PRESSSTART);
    if (workflow == MENU_HISCORES) {
        lastMouse = 0;
        workflow = MENU_SHOW_HISCORES;
        return 0;
    }
    if (workflow == MENU_OPTIONS) {
        openOptions();
        return 0;
    }
    return 1;  // new game, continue or exit: the flow takes it from here
}

int32_t mainMenu(int32_t t) {
    if (isDirection(t) && checkCheatKey(t)) playSFX(SFX_1UP);
    if (workflow == MENU_TITLE) {
        if (isConfirm(t)) {
            menuTitleHeld = 1;
        } else if (isNext(t)) {
            workflow = MENU_NEW_GAME;
            playSFX(SFX_SELECTMENU);
        } else if (isPrevious(t)) {
            workflow = MENU_EXIT;
            playSFX(SFX_SELECTMENU);
        }
        return 0;
    }
    if (isNext(t)) {
        workflow = workflow >= MENU_EXIT ? MENU_NEW_GAME : workflow + 1;
        playSFX(SFX_SELECTMENU);
    } else if (isPrevious(t)) {
        workflow = workflow <= MENU_NEW_GAME ? MENU_EXIT : workflow - 1;
        playSFX(SFX_SELECTMENU);
    } else if (isConfirm(t)) {
        return confirmItem();
    }
    return 0;
}

void drawHiscorePage(int32_t frame) {
    drawTextCenterAt(screen, message(MSG_HISCORES), 16, fontbig);
    for (int32_t i = 0; i < HISCORE_ROWS; ++i) {
        if (i == hsRank && (frame & BLINK)) continue;  // the newest entry blinks
        const int32_t y = 48 + 18 * i;
        char name[sizeof hiscores[0].name];
        std::snprintf(name, sizeof name, "%.8s", hiscores[i].name);
        char points[16];
        std::snprintf(points, sizeof points, "%05d", hiscores[i].score);
        drawTextAt(screen, name, 48, y, fontbig);
        drawTextAt(screen, points, 192, y, fontbig);
    }
}

}  // namespace

void resetScroller() {
    scroller = message(MSG_CREDITS_LINE);
    scrollmax = int32_t(std::strlen(scroller));
    scrollidx = 0;
    scrolldx = 0;
}

void menuWaitRelease(int32_t kind) {
    if (keysHeld()) {
        menuReleaseWait = kind;
        return;
    }
    waitKeyUp();
    menuReleaseWait = RELEASE_NONE;
}

int32_t checkMenuKeys(Figure*, int32_t) {
    M_Random();  // the time spent on the menu stirs the generator
    if (menuReleaseWait) {
        if (menuReleaseWait == RELEASE_ESCAPE) escape = done = 0;
        if (!keysHeld()) {
            waitKeyUp();  // the release reported by this poll goes with the press
            menuReleaseWait = RELEASE_NONE;
        }
        return 0;
    }
    if (menuTitleHeld) {
        holdTitleConfirm();
        return 0;
    }
    if (workflow >= 0) advanceScroller();
    menuMouse();
    if (workflow == MENU_SHOW_OPTIONS && cfgStatus) {
        configKeyOrPad();
        return 0;
    }
    moveForward(1);  // the title level's view scrolls on by itself
    const int32_t t = lastKeyTyped;
    if (workflow == MENU_SHOW_HISCORES) return hiscorePage(t);
    if (workflow == MENU_SHOW_OPTIONS) return optionsPage(t);
    if (workflow < MENU_TITLE || workflow > MENU_EXIT) return 0;
    return mainMenu(t);
}

void drawMainMenu(int32_t frame) {
    if (title) blitImage(title, (320 - title->w) >> 1, 4, screen);
    if (blocks[BLOCK_MENU_STRIP])
        for (int32_t k = 0; k <= 20; ++k) blitImage(blocks[BLOCK_MENU_STRIP], -16 + 16 * k + scrolldx / 2, 198, screen);
    if (scroller && scrollidx < scrollmax) drawTextNAt(screen, scroller + scrollidx, SCROLLER_CHARS, -(scrolldx / 2), 200, font);
    drawTextCenterAt(screen, GAME_TITLE, 216, fontbig);
    const bool hidden = (frame & BLINK) != 0;
    if (workflow == MENU_TITLE) {
        if (!hidden) drawTextCenterAt(screen, message(MSG_PRESS_START), 112, fontbig);
        return;
    }
    constexpr int32_t items[ITEMS] = {MSG_NEW_GAME, MSG_CONTINUE, MSG_HISCORES, MSG_OPTIONS, MSG_EXIT};
    for (int32_t i = 0; i < ITEMS; ++i) {
        if (i + 1 == workflow && hidden) continue;  // the highlighted item blinks
        drawTextCenterAt(screen, message(items[i]), ITEMS_TOP + ITEM_HEIGHT * i, fontbig);
    }
}

void drawMainMenuItems(int32_t frame) {
    if (workflow >= 0) drawMainMenu(frame);
    else if (workflow == MENU_SHOW_HISCORES) drawHiscorePage(frame);
    else if (workflow == MENU_SHOW_OPTIONS) drawOptionsPage();
    drawNotice();
}
