// Entry point, command line, start-up order, frame pacing and the orderly exit.
#include "core/g_game.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <chrono>

#include "audio/s_audio.h"
#include "core/g_pace.h"
#include "input/i_input.h"
#include "resources/d_data.h"
#include "world/w_world.h"
#include "video/v_video.h"

namespace {

constexpr const char* HELP_LINES[] = {
    "-w : window mode (not fullscreen)",
    "-fs : fullscreen (-x2 automatically added)",
    "-x1 : no zoom",
    "-x2 : zoom with no antialiasing",
    "-s2x: zoom with Scale2X algorithm",
    "-sl2: zoom with Scanline algorithm",
    "-bl2: zoom with Bilinear algorithm",
    "-aa : zoom with antialiasing",
    "-50HZ: run at 50hz",
    "-b16 : 16 bits video mode",
    "-b24 : 24 bits video mode (may be useful if fade in/fade out looks crappy)",
    "-h : help",
};

FramePacer pacer;

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool vsyncGranted() {
    if (!sdl2 || !sdl2->renderer) return false;
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(sdl2->renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

// A whole non-negative number, or -1 for anything else (so "-seed banana" is refused, not misread).
int64_t parseCount(const char* text) {
    if (!text || !*text) return -1;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno || *end || v < 0) return -1;
    return v;
}

}  // namespace

void error(const char* message, const char* detail) {
    std::printf("%s: %s\n", message, detail ? detail : "unknown");
    std::fflush(stdout);
    std::exit(1);
}

void getConfigFolder() {}

// The logo and credits screens join this table when they are built.
const ScreenDef screens[] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

void runScreens(const ScreenDef* table) {
    // test mode starts at a fixed index; a shorter table must not be read past its end
    int32_t count = 0;
    while (table[count].name) count++;
    if (currentScreen > count) currentScreen = count;
    while (table[currentScreen].name) {
        const ScreenDef& s = table[currentScreen];
        lastKeyTyped = 0;
        s.init();
        initFPS();
        // update first, then draw and present, then poll: an update sees the previous frame's input
        while (!s.update()) {
            if (!skipFrame) {
                s.render(screen);
                flipScreen();
            }
            controlFPS();
            checkInput();
        }
        s.shutdown();
        currentScreen++;
    }
}

int parseCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        auto is = [a](const char* opt) { return std::strcmp(a, opt) == 0; };
        if (is("-fs")) fs = 1;
        else if (is("-w")) fs = 0;
        else if (is("-x1")) ScalingMethod = SCALE_NONE;
        else if (is("-x2")) ScalingMethod = SCALE_2X;
        else if (is("-aa")) ScalingMethod = SCALE_SMOOTH;
        else if (is("-s2x")) ScalingMethod = SCALE_SCALE2X;
        else if (is("-sl2")) ScalingMethod = SCALE_SCANLINE;
        else if (is("-bl2")) ScalingMethod = SCALE_BILINEAR;
        else if (is("-50HZ")) set50HZMode = 1;
        else if (is("-b16")) bpp = 16;
        else if (is("-b24")) bpp = 24;
        else if (is("-t")) {
            fs = 0;
            ScalingMethod = SCALE_NONE;
            bpp = 16;
            testMode = 1;
        } else if (is("-h")) {
            for (const char* line : HELP_LINES) std::puts(line);
            return 1;
        } else if ((is("-seed") || is("-frames")) && i + 1 < argc) {
            int64_t v = parseCount(argv[i + 1]);
            if (v < 0) {
                std::printf("%s: expects a whole number, got \"%s\"\n", a, argv[i + 1]);
                std::exit(2);
            }
            (is("-seed") ? fixedSeed : quitAfterFrames) = v;
            i++;
        } else if (is("-nopace")) unpaced = 1;
    }
    if (fs == 1 && ScalingMethod == SCALE_NONE) ScalingMethod = SCALE_2X;
    return 0;
}

void initFPS() {
    skipFrame = 0;
    pacerReset(pacer, set50HZMode ? 1000000000LL / 50 : 1000000000LL / 60, nowNs());
}

void controlFPS() {
    if (unpaced) return;
    int64_t sleep = pacerFrame(pacer, nowNs(), vsyncGranted());
    if (sleep > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(sleep));
}

int exitGame() {
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
    gfxShutdown();
    freeSurfaces();
    // the boss keeps its sheet for the whole run; give it back too, so nothing leaks at exit
    freeSurface(boss_surface);
    boss_surface = nullptr;
    freeLevel();
    closeArchives();
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}

static void startVideo() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) error("Unable to init SDL", SDL_GetError());
    screen = gfxSetVideoMode();
    if (!screen) error("Unable to set video mode", SDL_GetError());
    gfxInitColors();
}

static void startPadAndAudio() {
    if (SDL_Init(SDL_INIT_JOYSTICK) == 0) {
        joystick = SDL_NumJoysticks() > 0 ? SDL_JoystickOpen(0) : nullptr;
        SDL_JoystickEventState(SDL_ENABLE);
    }
    if (SDL_Init(SDL_INIT_AUDIO) == -1) error("SDL_Init", SDL_GetError());
    if (MP_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) == -1) error("Mix_OpenAudio", SDL_GetError());
    Mix_AllocateChannels(16);
}

static void applyVolumes() {
    _sfx_volume_ = _sfx_volume_100_ * 128 / 100;
    _mus_volume_ = _mus_volume_100_ * 128 / 100;
    Mix_Volume(-1, _sfx_volume_);
    MP_VolumeMusic(_mus_volume_);
}

// A fire or jump press that ended the last screen must not leak into the game.
static void waitForRelease() {
    space = 1;
    lastKey = 0;
    jump = 1;
    while (space || jump) checkKey();
}

int gluttoMain(int argc, char** argv) {
    getConfigFolder();
    if (parseCommandLine(argc, argv)) return 0;
    startVideo();
    startPadAndAudio();
    SDL_ShowCursor(SDL_DISABLE);
    std::srand(fixedSeed >= 0 ? unsigned(fixedSeed) : unsigned(std::time(nullptr)));
    openArchives();
    loadSurfaces();
    resetDefaultControls();
    applyVolumes();
    done = 0;
    currentScreen = testMode ? gameScreen : 0;
    runScreens(screens);
    waitForRelease();
    done = 0;
    run(testMode);
    return exitGame();
}
