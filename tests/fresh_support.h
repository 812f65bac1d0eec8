// A program just started: the game state, the run's options, the bindings and settings, the
// devices and the pending events as they are before anything has run. The test program does it
// before every test; a test that plays a table of cases does it before each case.
#pragma once
#include <SDL.h>

#include "audio/s_audio.h"
#include "core/g_game.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "video/v_blit.h"
#include "video/v_video.h"

namespace fresh {

inline void program() {
    game = GameState{};
    options = RunOptions{};
    resetDefaultControls();
    cfgUp2Jump = 0;
    cfgLevelTime = 0;
    cfgGhost = GHOST_BEST_RUN;
    R_SetGhostTrack({});
    G_DemoForgetLevelRun();
    I_ReleaseDevices();
    inputTap = InputTap{};
    inputExhausted = 0;
    filesFrozen = 0;
    configFolder = nullptr;
    noPlayerFolder = 0;
    hiscoresLeftAlone = 0;
    bestLeftAlone = 0;
    set50HZMode = 0;
    V_UseBlitPath(V_PATH_BEST);
    _mus_volume_100_ = DEFAULT_MUSIC_VOLUME;
    _sfx_volume_100_ = DEFAULT_SFX_VOLUME;
    soundSilent = 0;
    mpFlags = 3;
    mpResamplingMode = 1;
    mpReverbDepth = mpReverbDelay = mpBassAmount = mpBassRange = mpSurroundDepth = mpSurroundDelay = 0;
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace fresh
