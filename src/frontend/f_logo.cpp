// The maker's logo: the pot circles its place while the lettering slides in from the right,
// and the jingle plays once the lettering has landed.
#include <cmath>
#include <numbers>

#include <SDL.h>

#include "audio/s_audio.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "resources/d_data.h"
#include "video/v_video.h"

namespace {

std::array<int32_t, LOGO_TABLE> turnTable(double (*f)(double)) {
    std::array<int32_t, LOGO_TABLE> t{};
    for (int32_t i = 0; i < LOGO_TABLE; ++i) t[size_t(i)] = int32_t(1024.0 * f(2.0 * std::numbers::pi * i / LOGO_TABLE));
    return t;
}

}  // namespace

const std::array<int32_t, LOGO_TABLE> tcos = turnTable([](double a) { return std::cos(a); });
const std::array<int32_t, LOGO_TABLE> tsin = turnTable([](double a) { return std::sin(a); });

namespace {

constexpr int32_t POT_CENTRE_X = 160;
constexpr int32_t POT_CENTRE_Y = 100;

ModPlugFile* jingle = nullptr;

// The pot circles its place: one turn across in 512 frames, three up and down.
void placePot() {
    game.logo.gx = POT_CENTRE_X - (moxoPicture->w / 2) + (tcos[size_t(game.logo.dj & (LOGO_TABLE - 1))] >> 7);
    game.logo.gy = POT_CENTRE_Y - (moxoPicture->h / 2) + (tsin[size_t((3 * game.logo.dj) & (LOGO_TABLE - 1))] >> 7);
}

// The lettering slides in; the jingle starts only when it lands exactly on its place.
void slideLettering() {
    if (game.logo.j <= game.logo.target) return;
    game.logo.j -= LOGO_STEP;
    if (game.logo.j == game.logo.target && jingle) MP_PlayMusic(jingle, 1);
}

bool logoLeft() {
    if (game.lastKeyTyped == CTRL_START || game.lastKeyTyped == CTRL_JUMP || game.lastMouse) return true;
    return jingle && !MP_PlayingMusic();
}

}  // namespace

int32_t moxoInit() {
    for (const PictureDef& p : PICTURES)
        if (p.when == PIC_BY_SCREEN) *p.slot = loadGFX(p.name, p.keyed, 255, 0, 255);
    jingle = loadMusic(MUSIC_JINGLE);
    game.logo = {};
    game.logo.j = LOGO_START_X;
    game.logo.target = (SCREEN_WIDTH - logoPicture->w) >> 1;
    game.lastMouse = 0;
    return 0;
}

// Nothing ends the screen while the lettering is still on its way.
int32_t moxoUpdate() {
    if (game.logo.j <= game.logo.target && logoLeft()) return 1;
    game.logo.dj += 1;
    placePot();
    slideLettering();
    return 0;
}

int32_t moxoRender(SDL_Surface* surface) {
    fillRect(surface, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, BLACK);
    blitImage(moxoPicture, game.logo.gx, game.logo.gy, surface);
    blitImage(logoPicture, game.logo.j, LOGO_BOTTOM - logoPicture->h, surface);
    return 0;
}

int32_t moxoShutdown() {
    for (const PictureDef& p : PICTURES) {
        if (p.when != PIC_BY_SCREEN) continue;
        freeSurface(*p.slot);
        *p.slot = nullptr;
    }
    if (jingle) stopMusic(jingle);
    jingle = nullptr;
    return 0;
}
