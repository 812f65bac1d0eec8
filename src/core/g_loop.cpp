// The one frame loop: every screen of the program and every frame of play run through it in the
// same order: poll input, update, draw, present, pace, count. Drawing changes no game state, so
// a run that presents nothing (validating a recording) plays exactly as one that does.
#include <chrono>
#include <thread>

#include <SDL.h>

#include "audio/s_audio.h"
#include "core/g_game.h"
#include "core/g_pace.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "video/v_video.h"

namespace {

FramePacer pacer;

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool vsyncGranted() {
    if (!sdl2 || !sdl2->renderer) return false;
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(sdl2->renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

// --- the start-up screens
int32_t screenCount() {
    int32_t count = 0;
    while (screenTable[count].name) count++;
    return count;
}

void beginScreen() {
    if (!screenTable[game.currentScreen].name) {
        // A fire or jump press that ended the last screen must not leak into the game.
        game.gamestate = GS_RELEASE;
        game.space = 1;
        game.lastKey = 0;
        game.jump = 1;
        return;
    }
    game.gamestate = GS_SCREENS;
    game.lastKeyTyped = 0;
    screenTable[game.currentScreen].init();
    initFPS();
}

// A closed window, or the system asking the program to end (SIGTERM comes as the same request),
// ends the program from whatever state it is in: a desktop logout must not wait on a pause menu.
// Escape is the key that backs out of things; this is not.
bool closeRequested() {
    if (!game.windowClosed) return false;
    if (game.gamestate == GS_SCREENS) screenTable[game.currentScreen].shutdown();
    game.gamestate = GS_QUIT;
    return true;
}

void screensTicker() {
    const ScreenDef& s = screenTable[game.currentScreen];
    if (!s.update()) return;
    s.shutdown();
    game.currentScreen++;
    game.drawThisFrame = 0;  // an ended screen shows nothing more; the next starts with an update
    beginScreen();
}

// The key that ended the last screen is let go before the title reads keys, whichever key it
// was: its release would otherwise confirm "PRESS START". A run straight into a level ended no
// screen, and waits only for fire and jump.
void releaseTicker() {
    updateControls();
    if (game.done) game.escape = 1;
    game.drawThisFrame = 0;
    if (game.space || game.jump) return;
    if (!options.startLevel && keysHeld()) return;
    game.done = 0;
    run(options.testMode);
}

}  // namespace

void initFPS() {
    options.skipFrame = 0;
    pacerReset(pacer, set50HZMode ? 1000000000LL / 50 : 1000000000LL / 60, nowNs());
}

void controlFPS(int32_t presented) {
    if (options.unpaced || options.demoMode == DEMO_VALIDATE) return;
    int64_t sleep = pacerFrame(pacer, nowNs(), presented && vsyncGranted());
    if (sleep > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(sleep));
}

void G_StartScreens() {
    // test mode starts at a fixed index; a shorter table must not be read past its end
    game.currentScreen = options.testMode ? options.gameScreen : 0;
    if (options.startLevel) game.currentScreen = screenCount();  // a run straight into a level skips them all
    if (game.currentScreen > screenCount()) game.currentScreen = screenCount();
    beginScreen();
}

int32_t G_Ticker() {
    game.drawThisFrame = 1;
    if (game.notice.frames > 0) --game.notice.frames;
    if (closeRequested()) return 0;
    if (game.newGameRequest) {
        const int32_t lvl = game.newGameRequest;
        game.newGameRequest = 0;
        if (G_NewGameAt(lvl)) return 0;  // the new game's first frame is the next one
    }
    switch (game.gamestate) {
    case GS_SCREENS: screensTicker(); break;
    case GS_RELEASE: releaseTicker(); break;
    case GS_QUIT: break;
    default: G_FlowTicker(); break;
    }
    return game.drawThisFrame && game.gamestate != GS_QUIT;
}

void G_Drawer() {
    V_Pass pass;  // a frame's drawing changes no picture: each is looked at once
    switch (game.gamestate) {
    case GS_SCREENS: screenTable[game.currentScreen].render(screen); break;
    case GS_RELEASE:
    case GS_QUIT: break;
    default: G_FlowDrawer(); break;
    }
}

int32_t G_Frame() {
    checkInput();
    if (inputExhausted) return 0;  // a replay whose recording has run out
    G_DeviceNews();
    const int32_t draw = G_Ticker();
    if (game.gamestate == GS_QUIT) return 0;
    int32_t presented = 0;
    if (options.demoMode != DEMO_VALIDATE && draw && !options.skipFrame) {
        G_Drawer();
        if (!options.windowless) presented = flipScreen();
    }
    controlFPS(presented);
    ++game.gametic;
    G_DemoFrame();
    if (options.monkeyFrames) G_MonkeyFrame();
    // review and test runs can stop themselves after a given number of frames
    if (options.quitAfterFrames >= 0 && game.gametic >= options.quitAfterFrames) game.gamestate = GS_QUIT;
    return game.gamestate != GS_QUIT;
}

void G_DeviceNews() {
    static int32_t heard = 1;  // the focus the music last followed
    if (game.windowFocused != heard) {
        heard = game.windowFocused;
        MP_MuteMusic(!game.windowFocused);
    }
}

void G_Loop() {
    while (G_Frame()) {
    }
}
