// The play screen: the scene, the status line (hunger or the hero's meter on the boss level,
// breath, the boss meter, lives, score) and the overlays (the opening hint, a death's message
// or the accident picture, the pause menu).
#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL.h>

#include "actors/a_actors.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"

namespace {

constexpr int32_t METER_WIDTH = 94;

void meter(int32_t x, int32_t value, int32_t full, uint32_t filled, uint32_t empty) {
    const int32_t w = int32_t(int64_t(value) * METER_WIDTH / full);
    fillRect(screen, x, 218, w, 5, filled);
    fillRect(screen, x + w, 218, METER_WIDTH - w, 5, empty);
}

// Under the score, where nothing else is: the lives fill the top line from the left, and the
// meters the bottom one.
void levelTime() {
    char text[16];
    M_FormatTime(game.levelClock, set50HZMode ? 50 : 60, text, sizeof text, TIME_SHOWN);
    drawTextRightAt(screen, text, 316, 34, font);
}

void statusLine() {
    drawTextAt(screen, message(game.level == BOSS_LEVEL ? MSG_GLUTTO : MSG_HUNGER), 4, 216, font);
    meter(64, game.energyLeft, ENERGY_FULL, RED, DRED);
    if (game.flagInWater) {
        drawTextAt(screen, message(MSG_BREATH), 164, 216, font);
        meter(224, game.airLeft, AIR_FULL, LBLUE, DBLUE);
    }
    if (game.level == BOSS_LEVEL) {
        drawTextAt(screen, message(MSG_DUVODO), 168, 216, font);
        meter(224, game.bossEnergy, 100, LGREY, DGREY);
    }
    for (int32_t i = 0; i < game.lives; ++i) blitImage(blocks[BLOCK_EXTRA_LIFE], 4 + 16 * i, 16, screen);
    drawNumberAt(screen, game.score, 236, 16, 5, 1, fontbig);
    if (cfgLevelTime) levelTime();
}

void centred(SDL_Surface* picture) {
    if (picture) blitImage(picture, (SCREEN_WIDTH - picture->w) / 2, (SCREEN_HEIGHT - picture->h) / 2, screen);
}

// The text of a death, or the accident picture; the opening hint while the level waits.
void playOverlay(int32_t t, const Figure* hero) {
    if (game.escape || hero->madeIt) return;
    if ((game.gametic & 31) > 25) return;  // the overlays blink: 26 frames shown, 6 hidden
    if (game.lives > 0 && (!hero->active || hero->dying)) {
        if (game.messageString[0]) drawTextCenterAt(screen, game.messageString, 96, fontbig);
        else if (game.pooAction) centred(pooAccident);
        return;
    }
    if (t < OPENING_FRAMES) drawTextCenterAt(screen, message(MSG_CATCH_THE_CHICKEN), 96, fontbig);  // nothing moves yet
}

// "START OVER" with no life to spare is covered by the checkered pattern, two rows of 8 x 8.
void greyOut(int32_t x, const char* text, int32_t y) {
    if (!checkered) return;
    const int32_t width = int32_t(std::strlen(text)) * 16;
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t dx = 0; dx < width; dx += 8) blitImage(checkered, x + dx, y + 8 * row, screen);
}

void pauseOverlay(int32_t t) {
    char title[64];
    std::snprintf(title, sizeof title, message(MSG_PAUSE_TITLE), game.level);
    drawTextCenterAt(screen, title, 96, fontbig);
    const struct {
        int32_t line, msg, y;
    } lines[] = {{PAUSE_START_OVER, MSG_START_OVER, 124}, {PAUSE_GO_ON, MSG_GO_ON, 142},
                 {PAUSE_EXIT, MSG_EXIT, 160}, {PAUSE_SKIP_LEVEL, MSG_SKIP_LEVEL, 178}};
    for (const auto& l : lines) {
        if (l.line == PAUSE_SKIP_LEVEL && !game.cheatStruct.word[CHEAT_SKIP_OPTION]) continue;
        if (l.line == game.workflow && (t & 32)) continue;  // the chosen line blinks
        const int32_t x = drawTextCenterAt(screen, message(l.msg), l.y, fontbig);
        if (l.line == PAUSE_START_OVER && game.lives < 2) greyOut(x, message(l.msg), l.y);
    }
}

// A paused level shows the scene and the status line as they stood when the pause began, under
// the menu: the picture then changes only with the menu, and a still picture is not presented
// again. The copy stands only while every frame since draws the pause.
struct PausedPicture {
    std::vector<uint8_t> pixels;
    const SDL_Surface* of = nullptr;
    int64_t drawnAt = -1;  // the frame that last drew the pause
};
PausedPicture paused;

bool pausedPictureStands() {
    return paused.of == screen && paused.drawnAt >= 0 && paused.drawnAt + 1 == game.gametic &&
           paused.pixels.size() == size_t(screen->pitch) * size_t(screen->h);
}

void keepPausedPicture() {
    const auto* p = static_cast<const uint8_t*>(screen->pixels);
    paused.pixels.assign(p, p + size_t(screen->pitch) * size_t(screen->h));
    paused.of = screen;
}

}  // namespace

void drawNotice() {
    if (game.notice.frames > 0) drawTextCenterAt(screen, message(game.notice.msg), NOTICE_Y, font);
}

void drawScreen(int32_t t, const Figure* hero) {
    const bool pause = game.paused && game.level >= 1 && t >= 1;
    if (pause && pausedPictureStands()) {
        std::memcpy(screen->pixels, paused.pixels.data(), paused.pixels.size());
    } else {
        drawScene(t, hero);
        if (game.level < 1) return;
        statusLine();
        if (pause) keepPausedPicture();
    }
    paused.drawnAt = pause ? game.gametic : -1;
    drawNotice();
    if (t < 1) return;
    if (game.paused) pauseOverlay(t);
    else playOverlay(t, hero);
}
