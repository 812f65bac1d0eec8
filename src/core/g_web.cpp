// The browser's entry point. A page may not block: instead of the desktop's loop, the browser
// calls us once per display refresh and we run the frames that fell due since the last call,
// each the very G_Frame the desktop runs. The player's files live in the browser's own store,
// which is read in before start-up and written back after every save.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <libmodplug/modplug.h>

#include <sys/stat.h>

#include <cstdio>

#include "audio/s_audio.h"
#include "core/g_game.h"
#include "core/g_pace.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "video/v_video.h"

namespace {

constexpr const char* PLAYER_FOLDER = "/player";
// A validating run owes the display nothing: it plays as many frames as fit in this much of
// each refresh, so the page stays responsive while a long recording runs.
constexpr double VALIDATE_SLICE_MS = 12.0;

enum : int32_t { WEB_LOADING = 0, WEB_RUNNING, WEB_ENDED };

int32_t webPhase = WEB_LOADING;
int webArgc = 0;
char** webArgv = nullptr;
FramePacer pace;
int32_t exitStatus = 0;
// the work of the frames run since the page last asked, for its figures
double frameWorkMs = 0;
int32_t framesWorked = 0;

// The store is read once, asynchronously; the loop waits for it before the game starts, so
// the settings and hiscores are those the player left last time.
EM_JS(void, readPlayerStore, (const char* folder), {
    var path = UTF8ToString(folder);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    Module.playerStoreReady = false;
    FS.syncfs(true, function(err) {
        if (err) console.error('glutto: the saved settings could not be read: ' + err);
        Module.playerStoreReady = true;
    });
});

EM_JS(int, playerStoreReady, (), { return Module.playerStoreReady ? 1 : 0; });

// Writes can come faster than the store takes them; one write-back runs at a time and a later
// request folds into one more run after it.
EM_JS(void, writePlayerStore, (), {
    if (Module.playerStoreBusy) {
        Module.playerStoreAgain = true;
        return;
    }
    Module.playerStoreBusy = true;
    function done(err) {
        if (err) console.error('glutto: the settings could not be stored: ' + err);
        if (Module.playerStoreAgain) {
            Module.playerStoreAgain = false;
            FS.syncfs(false, done);
            return;
        }
        Module.playerStoreBusy = false;
        Module.playerStoreWrites = (Module.playerStoreWrites || 0) + 1;
    }
    FS.syncfs(false, done);
});

EM_JS(void, tellPage, (const char* what, int status), {
    if (Module.onGameEvent) Module.onGameEvent(UTF8ToString(what), status);
});

void storeCommitted(const char*) { writePlayerStore(); }

}  // namespace

extern "C" void webSdlHelpers();  // dist/web/library.js: what SDL's scripts need from emscripten's

namespace {

void endRun() {
    const int monkeyResult = options.monkeyFrames ? G_MonkeyFinish() : 0;
    exitStatus = options.demoMode != DEMO_NONE ? G_DemoFinish() : monkeyResult;
    std::fflush(stdout);
    exitGame();
    webPhase = WEB_ENDED;
    emscripten_cancel_main_loop();
    tellPage("ended", exitStatus);
}

EM_BOOL pageVisibility(int, const EmscriptenVisibilityChangeEvent* change, void*);

void startRun() {
    G_UsePlayerFolder(PLAYER_FOLDER, "");
    fileCommitted = storeCommitted;
    // the browser's refresh paces the frames; nothing in the loop may wait
    options.unpaced = 1;
    if (!G_Init(webArgc, webArgv, &exitStatus)) {
        webPhase = WEB_ENDED;
        emscripten_cancel_main_loop();
        tellPage("ended", exitStatus);
        return;
    }
    pacerReset(pace, set50HZMode ? 1000000000LL / 50 : 1000000000LL / 60, int64_t(emscripten_get_now() * 1e6));
    // SDL's renderer, made without vsync since nothing here may wait, hands the loop to a timer
    // (a swap interval of 0 does that in the browser): called off the display's beat, the page
    // came late and unevenly under load. The display's refresh drives it, as it was set up.
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_set_visibilitychange_callback(nullptr, 0, pageVisibility);
    webPhase = WEB_RUNNING;
    tellPage("started", 0);
}

bool timedFrame() {
    const double start = emscripten_get_now();
    const int32_t more = G_Frame();
    frameWorkMs += emscripten_get_now() - start;
    framesWorked++;
    return more;
}

// The page's test checks the pace against the pacing rule itself: while it watches, every
// refresh tells it when it came and the game's frame count after it, and the watch starts with
// the pacer's own state and that count so the rule can be played forward from there.
int32_t watchingPace = 0;

EM_JS(void, paceWatchStarts, (double deadlineNs, double periodNs, int maxBurst, double gametic), {
    Module.paceLog = { deadline: deadlineNs, period: periodNs, maxBurst: maxBurst, gametic: gametic, refreshes: [] };
});

EM_JS(void, paceRefreshed, (double nowNs, double gametic), {
    if (Module.paceLog) Module.paceLog.refreshes.push([nowNs, gametic]);
});

void webFrame() {
    if (webPhase == WEB_LOADING) {
        if (playerStoreReady()) startRun();
        return;
    }
    if (webPhase != WEB_RUNNING) return;
    if (options.demoMode == DEMO_VALIDATE) {
        const double until = emscripten_get_now() + VALIDATE_SLICE_MS;
        while (emscripten_get_now() < until)
            if (!timedFrame()) return endRun();
        return;
    }
    const int64_t now = int64_t(emscripten_get_now() * 1e6);
    const int32_t due = pacerFramesDue(pace, now);
    for (int32_t ran = 0; ran < due; ran++) {
        // Only the refresh's last frame is ever seen. Drawing the ones before it too made a
        // refresh that catches up cost as many draws as frames, so the next refresh came later
        // still, until the count passed its cap and started afresh at one frame a refresh.
        // Drawing changes no game state, so skipping it is safe.
        options.skipFrame = ran + 1 < due;
        const bool more = timedFrame();
        options.skipFrame = 0;
        if (!more) return endRun();
    }
    if (watchingPace) paceRefreshed(double(now), double(game.gametic));
}

// A hidden page gets no refreshes, so leaving the tab and coming back would hand the game the
// focus lost and found again in one frame, where the two cancel and play goes on as if the
// player had never left. Leaving is made a frame of its own, not drawn, as the desktop's loop
// runs one while its window is away. Not every way of hiding a page blurs the window first:
// SDL is then told of the loss (and of the focus on return) the way the browser tells it.
EM_JS(void, tellWindowFocus, (int gained), { window.dispatchEvent(new FocusEvent(gained ? 'focus' : 'blur')); });
EM_JS(int, pageHasFocus, (), { return document.hasFocus() ? 1 : 0; });

EM_BOOL pageVisibility(int, const EmscriptenVisibilityChangeEvent* change, void*) {
    if (webPhase != WEB_RUNNING || options.demoMode == DEMO_VALIDATE) return 0;
    if (!change->hidden) {
        if (!SDL_GetKeyboardFocus() && pageHasFocus()) tellWindowFocus(1);
        return 0;
    }
    if (SDL_GetKeyboardFocus()) tellWindowFocus(0);
    options.skipFrame = 1;
    const bool more = timedFrame();
    options.skipFrame = 0;
    if (!more) endRun();
    return 0;
}

}  // namespace

// What the page's own scripts (its test among them) may ask of the running game: they read it, never change it.
enum : int32_t { SHOWING_STARTING = 0, SHOWING_MENU, SHOWING_PLAYING, SHOWING_OTHER, SHOWING_NOTHING = -1 };
extern "C" {
EMSCRIPTEN_KEEPALIVE int32_t webShowing() {
    if (webPhase != WEB_RUNNING) return SHOWING_NOTHING;
    if (game.gamestate == GS_SCREENS || game.gamestate == GS_RELEASE) return SHOWING_STARTING;
    if (game.gamestate != GS_LEVEL) return SHOWING_OTHER;
    return game.level == 0 ? SHOWING_MENU : SHOWING_PLAYING;
}
EMSCRIPTEN_KEEPALIVE int32_t webLevel() { return game.level; }
EMSCRIPTEN_KEEPALIVE int32_t webGametic() { return game.gametic; }
EMSCRIPTEN_KEEPALIVE int32_t webMenu() { return game.workflow; }
EMSCRIPTEN_KEEPALIVE int32_t webOptionRow() { return game.cfgIndex; }
EMSCRIPTEN_KEEPALIVE int32_t webMusicVolume() { return _mus_volume_100_; }
EMSCRIPTEN_KEEPALIVE int32_t webPaused() { return game.paused; }
// where the song the game has hooked has got to: its order times 256 plus its row, -1 for none
EMSCRIPTEN_KEEPALIVE int32_t webMusicAt() {
    ModPlugFile* const mod = mp_music;
    return mod ? ModPlug_GetCurrentOrder(mod) * 256 + ModPlug_GetCurrentRow(mod) : -1;
}
EMSCRIPTEN_KEEPALIVE void webWatchPace(int32_t on) {
    watchingPace = on;
    if (on) paceWatchStarts(double(pace.deadline), double(pace.period), PACE_MAX_BURST, double(game.gametic));
}
// microseconds of work per frame, averaged over the frames since the last call
EMSCRIPTEN_KEEPALIVE int32_t webFrameCost() {
    const int32_t us = framesWorked ? int32_t(frameWorkMs * 1000 / framesWorked) : 0;
    frameWorkMs = 0;
    framesWorked = 0;
    return us;
}
}

int main(int argc, char** argv) {
    webArgc = argc;
    webArgv = argv;
    webSdlHelpers();
    // the page's files start with a mask that takes every permission from a new file, so a saved
    // file could not be read back after a reload: give them a desktop's
    umask(022);
    readPlayerStore(PLAYER_FOLDER);
    emscripten_set_main_loop(webFrame, 0, 0);
    return 0;
}
