// Entry point, command line, start-up order, frame pacing and the orderly exit.
#include "core/g_game.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "audio/s_audio.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "world/w_world.h"

// The installed data folder seen from the installed executable's folder (set by the build).
#ifndef GLUTTO_DATA_FROM_BIN
#define GLUTTO_DATA_FROM_BIN "../share/glutto"
#endif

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

// The data is looked for in ./data (a checkout, or a folder of the player's own), then in data
// beside the executable, then where it was installed. An installed game may not write into its
// own folder: its settings, hiscores and saved game go to the player's data folder instead, and
// when that cannot be made it keeps none of them (and says so once).
void getConfigFolder() {
    char* base = SDL_GetBasePath();
    const std::string exeDir = base ? base : "";
    SDL_free(base);
    const std::string beside = exeDir.empty() ? "" : exeDir + "data";
    const std::string installed = exeDir.empty() ? "" : exeDir + GLUTTO_DATA_FROM_BIN;
    const int32_t found = G_FindData(ARCHIVE_FOLDER, beside.c_str(), installed.c_str());
    if (found == DATA_BESIDE) archiveFolder = beside;
    if (found != DATA_INSTALLED) return;
    archiveFolder = installed;
    char* pref = SDL_GetPrefPath("", "glutto");
    G_UsePlayerFolder(pref, SDL_GetError());
    SDL_free(pref);
}

void G_UsePlayerFolder(const char* folder, const char* why) {
    static std::string prefs;
    if (!folder) {
        configFolder = nullptr;
        noPlayerFolder = 1;
        std::fprintf(stderr, "glutto: no folder for the player's files (%s): settings, hiscores and progress are not kept\n",
                     why && *why ? why : "unknown");
        return;
    }
    prefs = folder;
    while (prefs.size() > 1 && prefs.back() == '/') prefs.pop_back();
    configFolder = prefs.c_str();
    noPlayerFolder = 0;
}

int32_t G_FindData(const char* working, const char* beside, const char* installed) {
    auto holdsData = [](const char* folder) {
        if (!folder || !*folder) return false;
        const std::string probe = std::string(folder) + "/" + archives[ARCH_GFX] + ".mxa";
        std::FILE* f = std::fopen(probe.c_str(), "rb");
        if (f) std::fclose(f);
        return f != nullptr;
    };
    if (holdsData(working)) return DATA_WORKING;
    if (holdsData(beside)) return DATA_BESIDE;
    if (holdsData(installed)) return DATA_INSTALLED;
    return DATA_WORKING;  // none: the archives' own errors tell what is missing
}

const ScreenDef screens[] = {
    {"moxo", moxoInit, moxoShutdown, moxoUpdate, moxoRender},
    {"opensource", opensourceInit, opensourceShutdown, opensourceUpdate, opensourceRender},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

// The options that take a value; a missing or malformed value ends the program with status 2.
int32_t valueOption(const char* opt, const char* value, int* exitStatus) {
    auto fail = [&](const std::string& why) {
        std::printf("%s: %s\n", opt, why.c_str());
        *exitStatus = 2;
        return 1;
    };
    if (!value) return fail("expects a value");
    const bool isFile = !std::strcmp(opt, "-record") || !std::strcmp(opt, "-replay") || !std::strcmp(opt, "-validate");
    if (isFile) {
        if (!std::strcmp(opt, "-record")) {
            options.recordPath = value;
            if (options.demoMode == DEMO_NONE) options.demoMode = DEMO_RECORD;
        } else {
            options.demoMode = !std::strcmp(opt, "-replay") ? DEMO_REPLAY : DEMO_VALIDATE;
            options.demoPath = value;
        }
        return 0;
    }
    const int64_t v = parseCount(value);
    if (v < 0) {
        std::printf("%s: expects a whole number, got \"%s\"\n", opt, value);
        *exitStatus = 2;
        return 1;
    }
    if (!std::strcmp(opt, "-seed")) options.fixedSeed = v;
    else if (!std::strcmp(opt, "-frames")) options.quitAfterFrames = v;
    else if (!std::strcmp(opt, "-monkey")) {
        if (v < 1) return fail("expects a number of frames above 0");
        options.monkeyFrames = v;
    }
    else if (v >= 1 && v <= PLAY_LEVELS) options.startLevel = int32_t(v);
    else return fail("expects a level from 1 to " + std::to_string(PLAY_LEVELS));
    return 0;
}

bool takesValue(const char* a) {
    for (const char* opt : {"-seed", "-frames", "-level", "-record", "-replay", "-validate", "-monkey"})
        if (!std::strcmp(a, opt)) return true;
    return false;
}

}  // namespace

int parseCommandLine(int argc, char** argv, int* exitStatus) {
    *exitStatus = 0;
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
            options.testMode = 1;
        } else if (is("-h")) {
            for (const char* line : HELP_LINES) std::puts(line);
            return 1;
        } else if (takesValue(a)) {
            if (valueOption(a, i + 1 < argc ? argv[i + 1] : nullptr, exitStatus)) return 1;
            i++;
        } else if (is("-nopace")) options.unpaced = 1;
    }
    return 0;
}

static_assert(SFX_COUNT == SOUND_COUNT, "the rules' effect numbers and the audio layer's names must agree");

int exitGame() {
    closePad();
    gfxShutdown();
    freeSurfaces();
    for (int32_t i = 0; i < SOUND_COUNT; i++) freeSFX(i);
    stopMusic(music);
    freeLevel();
    closeArchives();
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}

// A validating run shows nothing: the game surface exists for the pictures, no window does.
static void startVideo() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) error("Unable to init SDL", SDL_GetError());
    useVsync = options.unpaced ? 0 : 1;
    screen = options.demoMode == DEMO_VALIDATE || options.windowless ? gfxCreateOffscreen() : gfxSetVideoMode();
    if (!screen) error("Unable to set video mode", SDL_GetError());
    gfxInitColors();
}

// A run that nobody hears or plays by hand (validating a recording, the monkey player) opens
// no sound device and no pad: sound never changes play, and its input comes from elsewhere.
static void startPadAndAudio() {
    soundSilent = options.demoMode == DEMO_VALIDATE || options.monkeyFrames;
    if (soundSilent) return;
    // the game-controller layer brings the joystick one with it, and the pads SDL knows
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) == 0) openFirstPad();
    S_Init();
}

int G_Init(int argc, char** argv, int* exitStatus) {
    getConfigFolder();
    if (parseCommandLine(argc, argv, exitStatus)) return 0;
    if (options.monkeyFrames && !G_MonkeyStart()) {
        *exitStatus = 2;
        return 0;
    }
    // a recording keeps its seed; a replay takes the seed and settings it was made with
    if (options.fixedSeed < 0 && options.demoMode == DEMO_RECORD) options.fixedSeed = int64_t(std::time(nullptr)) & 0xffffffff;
    if (options.demoMode != DEMO_NONE && !G_DemoStart()) {
        *exitStatus = 2;
        return 0;
    }
    removeStaleTemps();
    startVideo();
    startPadAndAudio();
    SDL_ShowCursor(SDL_DISABLE);
    M_SeedRandom(options.fixedSeed >= 0 ? uint32_t(options.fixedSeed) : uint32_t(std::time(nullptr)));
    openArchives();
    if (options.demoMode == DEMO_VALIDATE) skipSurfaces();
    else loadSurfaces();
    setBackground(game.level);
    A_PlugIntoWorld();
    resetDefaultControls();
    loadConfig();
    if (options.demoMode != DEMO_NONE) G_DemoSettings();
    S_SetSfxVolume(_sfx_volume_100_);
    S_SetMusicVolume(_mus_volume_100_);
    game.done = 0;
    G_StartScreens();
    return 1;
}

int gluttoMain(int argc, char** argv) {
    int status = 0;
    if (!G_Init(argc, argv, &status)) return status;
    G_Loop();
    const int monkeyResult = options.monkeyFrames ? G_MonkeyFinish() : 0;
    const int result = options.demoMode != DEMO_NONE ? G_DemoFinish() : monkeyResult;
    exitGame();
    return result;
}
