// The game flow, driven frame by frame through the real frame loop with pushed key events, on
// small levels of its own laid as loose files beside the game's data.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "core/g_game.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "test_world_support.h"
#include "world/w_world.h"

namespace {

using wtest::LevelBytes;

// A flat floor in row 13 with the start at column 2.
LevelBytes flat(int columns) {
    LevelBytes lv(columns);
    lv.ground(13).at(2, 12, BLOCK_HERO_RIGHT);
    return lv;
}

class Flow : public testing::Test {
  protected:
    void SetUp() override {
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directory_symlink(std::string(GLUTTO_SOURCE_DIR) + "/data", "data");
    }
    void TearDown() override {
        if (started) exitGame();
        std::filesystem::current_path(old);
        gamestate = GS_SCREENS;
        gametic = 0;
        startLevel = 0;
        testMode = 0;
        quitAfterFrames = -1;
        fixedSeed = -1;
        unpaced = 0;
        runFinished = runGameOver = 0;
        lastKey = lastKeyTyped = 0;
    }
    // Lays a fixture as the loose file of level n.
    void lay(int n, const LevelBytes& lv) const { tk::writeFile(std::string(levelNames[size_t(n)]) + ".bin", lv.file()); }
    // The whole program, headless and unpaced, straight into level n.
    void start(int n) {
        const std::string lvl = std::to_string(n);
        std::vector<std::string> args = {"glutto", "-w", "-nopace", "-seed", "3", "-level", lvl};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        int status = 0;
        ASSERT_EQ(G_Init(int(argv.size()), argv.data(), &status), 1);
        started = true;
        frames(2);  // the release wait, then the level starts
    }
    void frames(int n) {
        for (int i = 0; i < n && gamestate != GS_QUIT; ++i) G_Frame();
    }
    static void key(SDL_Scancode code, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.scancode = code;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&ev);
    }
    // A key pressed and let go over two frames: the release is what menus act on.
    void tap(SDL_Scancode code) {
        key(code, true);
        frames(1);
        key(code, false);
        frames(1);
    }
    void openingOver() { frames(82 - levelTime); }

    wtest::TempDir dir;
    std::filesystem::path old;
    bool started = false;
};

TEST_F(Flow, TheOpeningIgnoresInputAndHidesTheHero) {
    lay(1, flat(40));
    start(1);
    const int32_t x = player.x;
    key(SDL_SCANCODE_RIGHT, true);
    frames(60);
    EXPECT_EQ(player.x, x) << "nothing moves in the opening";
    EXPECT_EQ(lastKey, 0) << "and input is thrown away";
    key(SDL_SCANCODE_RIGHT, false);
    openingOver();
    key(SDL_SCANCODE_RIGHT, true);
    frames(30);
    EXPECT_GT(player.x, x + 20) << "then the hero walks";
}

TEST_F(Flow, StartOverCostsALifeAndNeedsOneToSpare) {
    lay(1, flat(40));
    start(1);
    openingOver();
    ASSERT_EQ(lives, 3);
    tap(SDL_SCANCODE_RETURN);  // pause: "GO ON" is chosen
    ASSERT_EQ(paused, 1);
    ASSERT_EQ(workflow, PAUSE_GO_ON);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(workflow, PAUSE_START_OVER);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(player.dying, DEATH_RISING);
    frames(400);
    EXPECT_EQ(lives, 2) << "the level restarts with a life less";
    EXPECT_EQ(player.active, 1);

    lives = 1;
    openingOver();
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(workflow, PAUSE_EXIT) << "up from GO ON skips START OVER with one life";
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(workflow, PAUSE_GO_ON) << "and down wraps past it too";
}

TEST_F(Flow, ExitReturnsToTheMenuWithoutAHiscoreCheck) {
    lay(1, flat(40));
    start(1);
    openingOver();
    score = 5000;  // a score that would make the table
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(workflow, PAUSE_EXIT);
    tap(SDL_SCANCODE_RETURN);
    frames(5);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(gamestate, GS_LEVEL);
    EXPECT_EQ(workflow, MENU_TITLE);
    EXPECT_EQ(hsRank, -1);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(lives, 3);
}

TEST_F(Flow, TheLastLifeLostGivesGameOverThenYesRestartsTheLevel) {
    // spikes right under the start: every life ends at once
    LevelBytes lv = flat(40);
    lv.at(2, 13, BLOCK_TRAP);
    lay(3, lv);
    start(3);
    score = 1234;
    for (int guard = 0; guard < 2000 && gamestate == GS_LEVEL; ++guard) frames(1);
    EXPECT_EQ(gamestate, GS_GAMEOVER);
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(runGameOver, 1);
    tap(SDL_SCANCODE_RETURN);  // past game over; the score makes no table (it is below row 9)
    frames(3);
    ASSERT_EQ(gamestate, GS_CONTINUE);
    tap(SDL_SCANCODE_LEFT);  // "YES"
    frames(3);
    EXPECT_EQ(gamestate, GS_LEVEL);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(score, 0);
}

TEST_F(Flow, BreathFallsInWaterAndComesBackOnAir) {
    // a pool: the start stands in water 160 deep
    LevelBytes lv = flat(40);
    for (int r = 0; r < 13; ++r) lv.at(2, r, BLOCK_WATER);
    lay(4, lv);
    start(4);
    openingOver();
    frames(1);
    ASSERT_EQ(flagInWater, 1);
    const int32_t a = airLeft;
    frames(100);
    EXPECT_EQ(airLeft, a - 100) << "one a frame under water";
    airLeft = 1;
    frames(1);
    EXPECT_EQ(player.dying, DEATH_DROWNED);
}

TEST_F(Flow, TheBossLevelWakesTheBoss) {
    lay(34, flat(24));
    start(34);
    EXPECT_EQ(boss_state, BOSS_WAITING);
    EXPECT_EQ(level, 34);
}

TEST_F(Flow, AWonLevelIsTalliedThenTheNextOneStarts) {
    LevelBytes lv = flat(40);
    lv.at(6, 3, BLOCK_FINISH);
    lay(1, lv);
    lay(2, flat(40));
    start(1);
    openingOver();
    key(SDL_SCANCODE_RIGHT, true);
    for (int guard = 0; guard < 600 && gamestate == GS_LEVEL; ++guard) frames(1);
    key(SDL_SCANCODE_RIGHT, false);
    ASSERT_EQ(gamestate, GS_SCREEN) << "the tally";
    EXPECT_EQ(runFinished, 1);
    const int32_t before = score;
    frames(201);
    EXPECT_EQ(score, before + energyLeft / 744 + 20 * lives) << "food and life bonuses";
    tap(SDL_SCANCODE_SPACE);
    frames(3);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(gamestate, GS_LEVEL);
    EXPECT_EQ(saved, 1) << "completing level 1 saves the game";
}

}  // namespace
