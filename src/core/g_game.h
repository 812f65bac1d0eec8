// Program frame: start-up settings, the quit request and the frame pacing.
#pragma once
#include <cstdint>

struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;
struct SDL_Surface;

inline int32_t set50HZMode = 0;
inline int32_t gameScreen = 1;
inline int32_t _mus_volume_100_ = 80;
inline int32_t _sfx_volume_100_ = 60;
inline int32_t _mus_volume_ = 0;
inline int32_t _sfx_volume_ = 0;
inline const char* configFolder = nullptr;
inline SDL_Joystick* joystick = nullptr;
inline int32_t done = 0;
inline int32_t currentScreen = 0;
inline int32_t skipFrame = 0;
inline int32_t testMode = 0;

// game-flow state shared with input and the world
inline int32_t level = 0;
inline int32_t workflow = 0;
inline int32_t paused = 0;

// Options for testing and review, not in the "-h" text.
inline int64_t fixedSeed = -1;     // "-seed N": srand(N) instead of the clock
inline int64_t quitAfterFrames = -1;  // "-frames N": quit after N presented frames
inline int64_t framesPresented = 0;
inline int32_t unpaced = 0;       // "-nopace": no frame pacing (headless runs)

// A start-up screen: init, then per frame update (non-zero ends it) and render, then shutdown.
struct ScreenDef {
    const char* name;
    int32_t (*init)();
    int32_t (*shutdown)();
    int32_t (*update)();
    int32_t (*render)(SDL_Surface* surface);
};
// The start-up screens in order, ended by a record whose name is null.
extern const ScreenDef screens[];
// Runs the screens of `table` from `currentScreen` on.
void runScreens(const ScreenDef* table);

[[noreturn]] void error(const char* message, const char* detail);
void getConfigFolder();
// Parses the command line; returns 1 when "-h" was given (the help lines were printed).
int parseCommandLine(int argc, char** argv);
void initFPS();
void controlFPS();
void initStuff();
// The game-flow loop; returns when the player quits.
void run(int32_t test);
int exitGame();
int gluttoMain(int argc, char** argv);
