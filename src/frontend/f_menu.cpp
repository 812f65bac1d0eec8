// The main menu: drawn over the title level, which keeps running behind it. The title with its
// blinking "PRESS START", the six items, the hiscore page and the ways to the options and level pages, the
// credits line scrolling along the bottom.
#include <algorithm>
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
constexpr int32_t ITEMS_TOP = 86;  // under the title picture, the last item clear of the credits strip
constexpr int32_t ITEM_HEIGHT = 18;
constexpr int32_t ITEMS = MENU_EXIT;
constexpr int32_t SCROLLER_CHARS = 41;  // a character more than the screen is wide: it slides in

bool isDirection(int32_t t) { return t == CTRL_UP || t == CTRL_DOWN || t == CTRL_LEFT || t == CTRL_RIGHT; }

// Jump confirms only while it has a key of its own: released from up's key it means up.
bool isConfirm(int32_t t) { return menuIsConfirm(t); }
bool isNext(int32_t t) { return menuIsNext(t); }
bool isPrevious(int32_t t) { return menuIsPrevious(t); }

int32_t scrollerLength() { return int32_t(std::strlen(message(MSG_CREDITS_LINE))); }

void advanceScroller() {
    if (++game.scrolldx < 16) return;
    game.scrolldx = 0;
    if (++game.scrollidx >= scrollerLength()) game.scrollidx = 0;
}

// A click picks an item; a click on the highlighted one confirms it. Start, not jump, stands for
// the click: jump would mean up while it shares up's key.
void itemsMouse() {
    int32_t top = ITEMS_TOP, line = -1;
    checkMouseLine(&top, &top, 0, ITEMS * ITEM_HEIGHT, ITEM_HEIGHT, &line);
    if (line < 1) return;
    if (line == game.workflow) game.lastKeyTyped = CTRL_START;
    else game.workflow = line;
}

int32_t hiscorePage(int32_t t) {
    if (!isConfirm(t) && !game.lastMouse) return 0;
    game.workflow = MENU_HISCORES;
    game.hsRank = -1;
    // the press that closes the page must not also pick an item under it
    game.lastMouse = 0;
    game.lastmx = game.lastmy = -1;
    return 0;
}

// The title: a confirmation is held until a poll reports none, then the items show with the
// saved game's CONTINUE or NEW GAME highlighted.
void holdTitleConfirm() {
    if (isConfirm(game.lastKeyTyped)) return;
    game.menuTitleHeld = 0;
    game.workflow = game.saved > 0 ? MENU_CONTINUE : MENU_NEW_GAME;
}

int32_t confirmItem() {
    playSFX(game.workflow == MENU_EXIT ? SFX_INJURE : SFX_PRESSSTART);
    if (game.workflow == MENU_HISCORES) {
        game.lastMouse = 0;
        game.workflow = MENU_SHOW_HISCORES;
        return 0;
    }
    if (game.workflow == MENU_OPTIONS) {
        openOptions();
        return 0;
    }
    if (game.workflow == MENU_LEVELS) {
        openLevels();
        return 0;
    }
    return 1;  // new game, continue or exit: the flow takes it from here
}

int32_t mainMenu(int32_t t) {
    if (isDirection(t) && checkCheatKey(t)) playSFX(SFX_1UP);
    if (game.workflow == MENU_TITLE) {
        if (isConfirm(t)) {
            game.menuTitleHeld = 1;
        } else if (isNext(t)) {
            game.workflow = MENU_NEW_GAME;
            playSFX(SFX_SELECTMENU);
        } else if (isPrevious(t)) {
            game.workflow = MENU_EXIT;
            playSFX(SFX_SELECTMENU);
        }
        return 0;
    }
    if (isNext(t)) {
        game.workflow = game.workflow >= MENU_EXIT ? MENU_NEW_GAME : game.workflow + 1;
        playSFX(SFX_SELECTMENU);
    } else if (isPrevious(t)) {
        game.workflow = game.workflow <= MENU_NEW_GAME ? MENU_EXIT : game.workflow - 1;
        playSFX(SFX_SELECTMENU);
    } else if (isConfirm(t)) {
        return confirmItem();
    }
    return 0;
}

// Names at x 48, eight big letters; points at x 192, five digits.
constexpr int32_t TABLE_LEFT = 48, TABLE_RIGHT = 192 + 5 * 16, TABLE_TOP = 16, TABLE_BOTTOM = 48 + 18 * 9 + 16;

void drawHiscorePage(int32_t frame) {
    blockGround(TABLE_LEFT, TABLE_TOP, TABLE_RIGHT - TABLE_LEFT, TABLE_BOTTOM - TABLE_TOP);
    drawTextCenterAt(screen, message(MSG_HISCORES), 16, fontbig);
    for (int32_t i = 0; i < HISCORE_ROWS; ++i) {
        if (i == game.hsRank && (frame & BLINK)) continue;  // the newest entry blinks
        const int32_t y = 48 + 18 * i;
        char name[sizeof game.hiscores[0].name];
        std::snprintf(name, sizeof name, "%.8s", game.hiscores[i].name);
        char points[16];
        std::snprintf(points, sizeof points, "%05d", game.hiscores[i].score);
        drawTextAt(screen, name, 48, y, fontbig);
        drawTextAt(screen, points, 192, y, fontbig);
    }
}

void drawMainMenu(int32_t frame) {
    if (title) blitImage(title, (SCREEN_WIDTH - title->w) >> 1, 4, screen);
    if (blocks[BLOCK_MENU_STRIP])
        for (int32_t k = 0; k <= 20; ++k) blitImage(blocks[BLOCK_MENU_STRIP], -16 + 16 * k + game.scrolldx / 2, 198, screen);
    if (game.scrollidx < scrollerLength()) drawTextNAt(screen, message(MSG_CREDITS_LINE) + game.scrollidx, SCROLLER_CHARS, -(game.scrolldx / 2), 200, font);
    textGround(GAME_TITLE, 216, fontbig);
    drawTextCenterAt(screen, GAME_TITLE, 216, fontbig);
    const bool hidden = (frame & BLINK) != 0;
    // the grounds stay while their text blinks
    if (game.workflow == MENU_TITLE) {
        textGround(message(MSG_PRESS_START), 112, fontbig);
        if (!hidden) drawTextCenterAt(screen, message(MSG_PRESS_START), 112, fontbig);
        return;
    }
    constexpr int32_t items[ITEMS] = {MSG_NEW_GAME, MSG_CONTINUE, MSG_LEVELS, MSG_HISCORES, MSG_OPTIONS, MSG_EXIT};
    int32_t widest = 0;
    for (const int32_t item : items) widest = std::max(widest, textWidth(message(item), fontbig));
    blockGround(160 - widest / 2, ITEMS_TOP, widest, ITEM_HEIGHT * (ITEMS - 1) + textHeight(fontbig));
    for (int32_t i = 0; i < ITEMS; ++i) {
        if (i + 1 == game.workflow && hidden) continue;  // the highlighted item blinks
        drawTextCenterAt(screen, message(items[i]), ITEMS_TOP + ITEM_HEIGHT * i, fontbig);
    }
}

// The menu's pages: the title with its items (workflow 0 to 5), the hiscore table and the
// options page. A page may hold the whole frame (the set-up waiting for a key): the title
// level's view stands still then.
struct MenuPage {
    void (*mouse)();  // the pending click
    int32_t (*holds)();
    int32_t (*update)(int32_t typed);  // 1 when NEW GAME, CONTINUE or EXIT was chosen
    void (*draw)(int32_t frame);
};
constexpr MenuPage ITEMS_PAGE = {itemsMouse, nullptr, mainMenu, drawMainMenu};
constexpr MenuPage HISCORES_PAGE = {nullptr /* any press closes the page */, nullptr, hiscorePage, drawHiscorePage};
constexpr MenuPage OPTIONS_PAGE = {optionsMouse, optionsSetUpRuns, optionsPage, [](int32_t) { drawOptionsPage(); }};
constexpr MenuPage LEVELS_PAGE = {levelsMouse, nullptr, levelsPage, drawLevelsPage};

const MenuPage* pageOf(int32_t workflow) {
    if (workflow >= MENU_TITLE && workflow <= MENU_EXIT) return &ITEMS_PAGE;
    if (workflow == MENU_SHOW_HISCORES) return &HISCORES_PAGE;
    if (workflow == MENU_SHOW_OPTIONS) return &OPTIONS_PAGE;
    if (workflow == MENU_SHOW_LEVELS) return &LEVELS_PAGE;
    return nullptr;
}

}  // namespace

bool menuIsConfirm(int32_t t) { return (t == CTRL_JUMP && !jumpIsUp()) || t == CTRL_START || t == CTRL_PAUSE; }
bool menuIsNext(int32_t t) { return t == CTRL_RIGHT || t == CTRL_DOWN; }
bool menuIsPrevious(int32_t t) { return t == CTRL_UP || t == CTRL_LEFT || (t == CTRL_JUMP && jumpIsUp()); }

void textGround(const char* text, int32_t y, SDL_Surface** fnt) {
    const int32_t w = textWidth(text, fnt);
    blockGround(160 - w / 2, y, w, textHeight(fnt));
}

void blockGround(int32_t x, int32_t y, int32_t w, int32_t h) {
    shadeRect(screen, x - GROUND_MARGIN, y - GROUND_MARGIN, w + 2 * GROUND_MARGIN, h + 2 * GROUND_MARGIN);
}

void newGame() {
    game.lives = game.cheatStruct.word[CHEAT_SIX_LIVES] ? 6 : 3;
    game.score = 0;
    game.messageString[0] = 0;
    game.pooAction = 0;
    game.t2go = 0;
}

void toTitle() {
    newGame();
    game.practice = 0;
    game.level = 0;
    game.workflow = MENU_TITLE;
    resetScroller();
}

void resetScroller() {
    game.scrollidx = 0;
    game.scrolldx = 0;
}

int32_t checkMenuKeys() {
    M_Random();  // the time spent on the menu stirs the generator
    if (menuReleasePending()) return 0;
    if (game.menuTitleHeld) {
        holdTitleConfirm();
        return 0;
    }
    if (game.workflow >= 0) advanceScroller();
    const MenuPage* page = pageOf(game.workflow);
    if (page && page->mouse) page->mouse();
    if (page && page->holds && page->holds()) return 0;
    moveForward(1);  // the title level's view scrolls on by itself
    return page ? page->update(game.lastKeyTyped) : 0;
}

void drawMainMenuItems(int32_t frame) {
    if (const MenuPage* page = pageOf(game.workflow)) page->draw(frame);
    // the notice's ground keeps to its own line, clear of the version line's letters above it
    if (game.notice.frames > 0) {
        const int32_t w = textWidth(message(game.notice.msg), font);
        shadeRect(screen, 160 - w / 2 - GROUND_MARGIN, NOTICE_Y, w + 2 * GROUND_MARGIN, SCREEN_HEIGHT - NOTICE_Y);
    }
    drawNotice();
}
