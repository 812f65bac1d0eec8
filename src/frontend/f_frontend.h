// Front end: the menu over the live title level, the options and the pad and key set-up, the
// hiscore table and its name entry, the start-up and story screens, the saved game, the cheat
// codes and the configuration file.
//
// Like every area above the frame loop, the front end never polls input and never presents a
// frame: the loop polls once per frame before the update and presents after the drawing.
#pragma once
#include <cstdint>

struct SDL_Surface;

// A screen with frames of its own (the logo, the credits page, the name entry, the story):
// init, then per frame update (non-zero ends it) and render, then shutdown. The frame loop
// runs it: render only draws.
struct ScreenDef {
    const char* name;
    int32_t (*init)();
    int32_t (*shutdown)();
    int32_t (*update)();
    int32_t (*render)(SDL_Surface* surface);
};
