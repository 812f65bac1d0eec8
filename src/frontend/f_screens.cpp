// The library credits shown at start-up, and the two story pages before the first level.
#include <SDL.h>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "video/v_video.h"

// --- the library credits
namespace {

struct CreditLine {
    int32_t y;
    bool big;
};
// Messages 94 to 104, one per line.
constexpr CreditLine CREDIT_LINES[] = {
    {40, true},   {80, false},  {90, false},  {100, false}, {120, false}, {130, false},
    {150, false}, {160, false}, {170, false}, {180, false}, {210, false},
};

}  // namespace

int32_t opensourceInit() {
    game.lastKeySym = 0;
    game.lastMouse = 0;
    game.lastJButton = -1;
    return 0;
}

// A press is enough; the release is awaited before the game starts.
int32_t opensourceUpdate() { return game.lastJButton >= 0 || game.lastKeySym != 0 || game.lastMouse != 0; }

int32_t opensourceRender(SDL_Surface* surface) {
    fillRect(surface, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, BLACK);
    int32_t msg = MSG_CREDITS_FIRST;
    for (const CreditLine& line : CREDIT_LINES) drawTextCenterAt(surface, message(msg++), line.y, line.big ? fontbig : font);
    return 0;
}

int32_t opensourceShutdown() { return 0; }

// --- the story before level 1
namespace {

constexpr int32_t STORY_PAGES = 2;
constexpr int32_t STORY_TEXT_Y = 212;

enum : int32_t {
    STORY_WAIT_FIRST,  // the confirmation that chose NEW GAME must not turn the first page
    STORY_PAGE,        // a page waits for a confirmation or a click
    STORY_RELEASE,     // until the confirmations stop coming
};

StoryState& story = game.story;

void showPage(int32_t page) {
    story.page = page;
    story.phase = STORY_PAGE;
    game.lastMouse = 0;
}

// Escape: back on the title with a fresh game.
int32_t leaveStory() {
    game.done = 0;
    game.escape = 0;
    initVars0(-1);
    return 1;
}

int32_t storyInit() {
    story = {STORY_WAIT_FIRST, -1};
    return 0;
}

int32_t storyUpdate() {
    checkKey();
    if (game.escape) return leaveStory();
    switch (story.phase) {
    case STORY_WAIT_FIRST:
        if (!isSpace()) showPage(0);
        return 0;
    case STORY_PAGE:
        if (game.lastMouse || isSpace()) {
            story.phase = STORY_RELEASE;
            game.lastMouse = 0;
        }
        return 0;
    case STORY_RELEASE:
        if (isSpace() && !game.lastMouse) return 0;
        if (story.page + 1 == STORY_PAGES) return 1;
        showPage(story.page + 1);
        return 0;
    default: return 1;
    }
}

// Until the first page is up the screen keeps what the menu showed last.
int32_t storyRender(SDL_Surface* surface) {
    if (story.page < 0) return 0;
    fillRect(surface, 0, 200, SCREEN_WIDTH, SCREEN_HEIGHT - 200, BLACK);
    blitImage(story.page == 0 ? storyA : storyB, 0, 0, surface);
    drawTextCenterAt(surface, message(MSG_STORY_FIRST + story.page), STORY_TEXT_Y, fontbig);
    return 0;
}

int32_t storyShutdown() { return 0; }

}  // namespace

const ScreenDef introScreen = {"intro", storyInit, storyShutdown, storyUpdate, storyRender};

void initVars0(int32_t rank) {
    toTitle();
    game.hsRank = rank;
}
