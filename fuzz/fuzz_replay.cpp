// A recording: read as -validate reads it, its settings taken as the game takes them, then played
// for a few hundred frames through the real frame loop, headless, from the start-up screens or
// straight into the level it names. The game is started once (video, sound, archives, pictures)
// and every input begins from the state a fresh start leaves. Run from the top of the checkout,
// where data/ lies.
#include <SDL.h>

#include "audio/s_audio.h"
#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "video/v_video.h"

namespace {

constexpr int32_t FRAMES = 300;  // past the level's opening, and past the first hash check

// What a program start leaves in the game and the settings a run changes, as the command line
// left them.
void freshStart() {
    game = GameState{};
    I_ReleaseDevices();
    options.fixedSeed = -1;
    options.quitAfterFrames = -1;
    options.startLevel = 0;
    options.testMode = 0;
    set50HZMode = 0;
    cfgUp2Jump = 0;
    resetDefaultControls();
    inputExhausted = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) error("Unable to init SDL", SDL_GetError());
    screen = gfxCreateOffscreen();
    if (!screen) error("Unable to make the game surface", SDL_GetError());
    gfxInitColors();
    S_Init();
    openArchives();
    loadSurfaces();
    A_PlugIntoWorld();
    options.demoMode = DEMO_VALIDATE;  // nothing drawn, nothing paced
    options.unpaced = options.windowless = 1;
    filesFrozen = 1;  // the player's files stay as they are
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    if (!G_DemoParse(data, size).empty()) return 0;
    freshStart();
    G_DemoTakeSettings();
    M_SeedRandom(uint32_t(options.fixedSeed >= 0 ? options.fixedSeed : 0));
    G_DemoSettings();
    inputTap.replay = G_DemoReplayControls;
    G_StartScreens();
    for (int32_t i = 0; i < FRAMES && G_Frame(); ++i) {
    }
    inputTap.replay = nullptr;
    // what a run cut short holds: the start-up screen it was on (the logo's pictures and jingle),
    // and its song; each run starts its own, as a program start does. A run stopped by its frame
    // count leaves the screen live under the quit; a closed window has let it go already, and a
    // second shutdown finds nothing to free.
    const bool onScreen = game.gamestate == GS_SCREENS || game.gamestate == GS_QUIT;
    if (onScreen && screenTable[game.currentScreen].name) screenTable[game.currentScreen].shutdown();
    stopMusic(music);
    return 0;
}
