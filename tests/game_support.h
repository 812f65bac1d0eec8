// Shared by the flow, device and snapshot tests: the whole program, headless and unpaced, run
// in a private folder beside a link to the game's data, straight into a level of the test's own
// laid there as a loose file, and driven by pushed SDL events through the real frame loop.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/g_game.h"
#include "input/i_input.h"
#include "misc/m_state.h"
#include "test_world_support.h"
#include "world/w_world.h"

namespace gametest {

inline void key(SDL_Scancode code, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.scancode = code;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&ev);
}

class GameRun : public testing::Test {
  protected:
    void SetUp() override {
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directory_symlink(std::string(GLUTTO_SOURCE_DIR) + "/data", "data");
    }
    // The game state and the run's options start afresh for every test (the test program's own
    // doing); what the program holds outside them goes here.
    void TearDown() override {
        if (started) exitGame();
        std::filesystem::current_path(old);
    }
    // Lays a fixture as the loose file of level n.
    static void lay(int n, const wtest::LevelBytes& lv) { tk::writeFile(std::string(levelNames[size_t(n)]) + ".bin", lv.file()); }
    // Starts the program with the seed given, straight into level n: after the release wait the
    // level has begun its opening.
    void start(int n, int seed) {
        launch({"glutto", "-w", "-nopace", "-seed", std::to_string(seed), "-level", std::to_string(n)});
        if (started) frames(2);
    }
    // Starts the program windowless with this command line.
    void launch(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        int status = 0;
        options.windowless = 1;
        ASSERT_EQ(G_Init(int(argv.size()), argv.data(), &status), 1);
        started = true;
    }
    void frames(int n) {
        for (int i = 0; i < n && game.gamestate != GS_QUIT; ++i) G_Frame();
    }
    // A key pressed and let go over two frames: the release is what menus act on.
    void tap(SDL_Scancode code) {
        key(code, true);
        frames(1);
        key(code, false);
        frames(1);
    }
    void openingOver() { frames(82 - game.levelTime); }

    wtest::TempDir dir;
    std::filesystem::path old;
    bool started = false;
};

}  // namespace gametest
