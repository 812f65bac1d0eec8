// Shared by the menu and set-up tests: frames of the title level's menu driven by real SDL events,
// polled and turned into controls the way the frame loop does it, with the sounds asked for and
// the settings files kept in a private folder.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "core/g_game.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "video/v_video.h"
#include "fresh_support.h"
#include "temp_support.h"

namespace mtest {

inline std::vector<int32_t> sounds;
inline int32_t heard(int32_t id) {
    sounds.push_back(id);
    return 0;
}

enum Kind { KEYDOWN, KEYUP, KEYREPEAT, BUTTONDOWN, BUTTONUP, CLICK };
struct Ev {
    Kind kind;
    int a = 0, b = 0, c = 0;  // scancode and keycode; button; x and y of a click
};

inline Ev keyDown(SDL_Scancode s) { return {KEYDOWN, s, SDL_GetKeyFromScancode(s)}; }
inline Ev keyUp(SDL_Scancode s) { return {KEYUP, s, SDL_GetKeyFromScancode(s)}; }
inline Ev keyRepeat(SDL_Scancode s) { return {KEYREPEAT, s, SDL_GetKeyFromScancode(s)}; }
inline Ev buttonDown(int b) { return {BUTTONDOWN, b}; }
inline Ev buttonUp(int b) { return {BUTTONUP, b}; }
inline Ev click(int x, int y) { return {CLICK, 1, x, y}; }

inline void push(const Ev& e) {
    SDL_Event ev{};
    switch (e.kind) {
    case KEYDOWN:
    case KEYREPEAT:
    case KEYUP:
        ev.type = e.kind == KEYUP ? SDL_KEYUP : SDL_KEYDOWN;
        ev.key.repeat = e.kind == KEYREPEAT;
        ev.key.keysym.scancode = SDL_Scancode(e.a);
        ev.key.keysym.sym = e.b;
        break;
    case BUTTONDOWN:
    case BUTTONUP:
        ev.type = e.kind == BUTTONDOWN ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        ev.jbutton.button = uint8_t(e.a);
        break;
    case CLICK:
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.button = uint8_t(e.a);
        ev.button.x = e.b;
        ev.button.y = e.c;
        break;
    }
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

class MenuTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        folder = ttest::makeTempFolder("menu");
        ASSERT_FALSE(folder.empty());
        home = std::filesystem::current_path();
        std::filesystem::current_path(folder);  // the settings files go to the working folder
        fresh::program();
        soundHooks = SoundHooks{heard, nullptr};
        sounds.clear();
        joystick = nullptr;
    }
    void TearDown() override {
        soundHooks = SoundHooks{};
        std::filesystem::current_path(home);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // One frame on the title level: the loop's poll, the flow's controls, the menu.
    int32_t frame(std::initializer_list<Ev> events = {}) {
        for (const Ev& e : events) push(e);
        checkInput();
        checkKey(0, 0);
        return checkMenuKeys();
    }
    void idle(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A key pressed and let go within one frame.
    int32_t tap(SDL_Scancode s) { return frame({keyDown(s), keyUp(s)}); }
    int32_t tapButton(int b) { return frame({buttonDown(b), buttonUp(b)}); }

    // The options page as the menu opens it, on the given row.
    void onOptions(int32_t row) {
        openOptions();
        game.cfgIndex = row;
    }
    std::string configPath() const { return folder + "/glutto.cfg"; }
    bool configWritten() const { return std::filesystem::exists(configPath()); }
    int count(int32_t sound) const {
        int n = 0;
        for (int32_t s : sounds) n += s == sound;
        return n;
    }

    std::string folder;
    std::filesystem::path home;
};

}  // namespace mtest
