// The monkey player: an hour of play in minutes, with nobody at the keys. It presses the bound
// keys at random (mostly running and jumping), now and then clicks, fiddles with a pad, loses
// and regains the window's focus or unplugs the pad, and asks for a new game at a random level
// whenever the game is at the menu, over or at its end. Everything it does is a device event,
// made into the frame's controls as the devices' events are, so a monkey run records and replays
// like any other; its chance comes from a generator of its own, so play draws exactly what it
// would draw anyway.
#include <SDL.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "world/w_world.h"

namespace {

constexpr int64_t MEMORY_MARK = 10000;  // where resident memory should have settled
constexpr int32_t MENU_FRAMES = 300;    // at most this long on the menu before a new game

RandomStream rng{};

// The keys it plays with, by their binding: how often each is picked, and for how many frames
// it is held at most.
struct MonkeyKey {
    int32_t* binding;
    int32_t weight;
    int32_t longest;
};
const std::array<MonkeyKey, 7> KEYS = {{
    {&RIGHT_KEY, 30, 90},
    {&LEFT_KEY, 14, 60},
    {&JUMP_KEY, 26, 30},
    {&UP_KEY, 8, 40},
    {&DOWN_KEY, 8, 40},
    {&START_KEY, 2, 4},
    {&PAUSE_KEY, 1, 4},
}};

struct Held {
    int32_t scancode;  // as it was bound when pressed, so the release matches the press
    int32_t framesLeft;
};
std::array<Held, KEYS.size()> held{};
InputDevices devices;  // its keyboard, mouse and pad

int32_t menuWait = 0;
int64_t residentAtMark = -1;
int32_t gamesStarted = 0;
int32_t highestLevel = 0;

int32_t chance(int32_t n) { return rng.next() % n; }

int64_t residentKb() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    const bool ok = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return ok ? int64_t(resident) * 4 : -1;
}

// Where a game may begin anew, it asks for one at a random level that exists.
bool wantsNewGame() {
    if (game.gamestate == GS_GAMEOVER || game.gamestate == GS_CONTINUE || game.gamestate == GS_ENDING) return true;
    if (game.gamestate != GS_LEVEL || game.level != 0) {
        menuWait = 1 + chance(MENU_FRAMES);
        return false;
    }
    return --menuWait <= 0;
}

int32_t randomLevel() {
    int32_t lvl = 1 + chance(PLAY_LEVELS);
    for (int32_t tries = 0; tries < PLAY_LEVELS && !levelAvailable(lvl); ++tries) lvl = lvl % PLAY_LEVELS + 1;
    return lvl;
}

// Escape ends the program on the menu, and leaves the game wherever the hero cannot pause; it
// is pressed only where it pauses.
bool inPlay() { return game.gamestate == GS_LEVEL && game.level > 0 && game.player.active && !game.player.dying; }

int32_t pickKey() {
    int32_t total = 0;
    for (const MonkeyKey& k : KEYS) total += k.weight;
    int32_t r = chance(total);
    for (size_t i = 0; i < KEYS.size(); ++i) {
        if (r < KEYS[i].weight) return int32_t(i);
        r -= KEYS[i].weight;
    }
    return 0;
}

// The menu's EXIT would end the run: there the monkey presses, clicks and pushes nothing.
bool onMenu() { return game.gamestate == GS_LEVEL && game.level == 0; }

// The rarer things a player does, each an event of its own.
int32_t oddEvent(InputEvent& e) {
    const int32_t what = chance(8);
    if (onMenu() && what != 5 && what != 6) return 0;
    switch (what) {
    case 0: e = {IE_MOUSEDOWN, SDL_BUTTON_LEFT, chance(SCREEN_WIDTH), chance(SCREEN_HEIGHT)}; return 1;
    case 1: e = {IE_JOYAXIS, chance(2), chance(65536) - 32768, 0}; return 1;
    case 2: e = {IE_JOYHAT, 1 << chance(4), 0, 0}; return 1;
    case 3: {
        const int32_t b = chance(SDL_CONTROLLER_BUTTON_MAX);
        e = {IE_PADBUTTONDOWN, b, b, 0};
        return 1;
    }
    case 4: e = {IE_PADAXIS, chance(2), chance(65536) - 32768, 0}; return 1;
    case 5: e = {IE_FOCUS, game.windowFocused ? 0 : 1, 0, 0}; return 1;
    case 6: e = {IE_PADREMOVED, 0, 0, 0}; return 1;
    default:
        if (!inPlay()) return 0;
        e = {IE_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0};
        return 1;
    }
}

// A poll's worth of events, made into the frame's controls as the devices' would be.
int32_t monkeyControls(Controls* c) {
    std::array<InputEvent, 16> out;
    int32_t n = 0;
    auto put = [&](const InputEvent& e) {
        if (n < int32_t(out.size())) out[size_t(n++)] = e;
    };
    // A key let go on the menu would act there (a jump released confirms EXIT as well as
    // anything): keys held into the menu stay down until the new game is asked for, and are
    // let go in the same poll, which the request overtakes.
    if (!onMenu())
        for (Held& h : held)
            if (h.framesLeft > 0 && --h.framesLeft == 0) put({IE_KEYUP, h.scancode, 0, 0});
    if (wantsNewGame()) {
        for (Held& h : held)
            if (h.framesLeft > 0) {
                put({IE_KEYUP, h.scancode, 0, 0});
                h.framesLeft = 0;
            }
        put({IE_NEWGAME, randomLevel(), 0, 0});
        *c = I_ControlsOf(devices, out.data(), n);
        return 1;
    }
    if (!onMenu() && chance(6) == 0) {
        const int32_t k = pickKey();
        if (held[size_t(k)].framesLeft == 0) {
            const int32_t scancode = *KEYS[size_t(k)].binding;
            held[size_t(k)] = {scancode, 1 + chance(KEYS[size_t(k)].longest)};
            put({IE_KEYDOWN, scancode, int32_t(SDL_GetKeyFromScancode(SDL_Scancode(scancode))), 0});
        }
    }
    InputEvent e{};
    if (chance(400) == 0 && oddEvent(e)) put(e);
    if (e.type == IE_KEYDOWN) put({IE_KEYUP, e.a, 0, 0});
    if (e.type == IE_PADBUTTONDOWN) put({IE_PADBUTTONUP, e.a, e.b, 0});
    *c = I_ControlsOf(devices, out.data(), n);
    return 1;
}

}  // namespace

int32_t G_MonkeyStart() {
    if (options.demoMode == DEMO_REPLAY || options.demoMode == DEMO_VALIDATE) {
        std::puts("-monkey: plays by itself; it cannot play a recording back");
        return 0;
    }
    if (options.fixedSeed < 0) options.fixedSeed = int64_t(std::time(nullptr)) & 0xffffffff;
    rng.seed(uint32_t(options.fixedSeed) ^ 0x6d6f6e6bu);  // its own draws, apart from play's
    options.quitAfterFrames = options.monkeyFrames;
    options.unpaced = 1;
    options.windowless = 1;
    filesFrozen = 1;  // the player's settings, hiscores and saved game stay as they were
    inputTap.replay = monkeyControls;
    std::printf("monkey: %lld frames, seed %lld\n", (long long)options.monkeyFrames, (long long)options.fixedSeed);
    return 1;
}

void G_MonkeyFrame() {
    if (game.gametic == MEMORY_MARK) residentAtMark = residentKb();
    if (game.newGameRequest == 0 && game.gamestate == GS_LEVEL && game.levelTime == 0 && game.level > 0) {
        ++gamesStarted;
        if (game.level > highestLevel) highestLevel = game.level;
    }
}

int32_t G_MonkeyFinish() {
    inputTap.replay = nullptr;
    std::printf("monkey: %lld frames played, %d level starts, highest level %d\n", (long long)game.gametic, gamesStarted,
                highestLevel);
    if (residentAtMark >= 0)
        std::printf("monkey: resident memory %lld kB at frame %lld, %lld kB at the end\n", (long long)residentAtMark,
                    (long long)MEMORY_MARK, (long long)residentKb());
    std::fflush(stdout);
    if (game.gametic >= options.monkeyFrames) return 0;
    // nothing the monkey does should end the program: something let it quit
    std::printf("monkey: the game ended itself at frame %lld (state %d, level %d)\n", (long long)game.gametic, game.gamestate,
                game.level);
    return 1;
}
