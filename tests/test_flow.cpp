// The game flow, driven frame by frame through the real frame loop with pushed key events, on
// small levels of its own laid as loose files beside the game's data.
#include <gtest/gtest.h>

#include <SDL.h>
#include <libmodplug/modplug.h>

#include <csignal>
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
#include "fresh_support.h"
#include "game_support.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

using gametest::key;
using wtest::LevelBytes;

// A flat floor in row 13 with the start at column 2.
LevelBytes flat(int columns) {
    LevelBytes lv(columns);
    lv.ground(13).at(2, 12, BLOCK_HERO_RIGHT);
    return lv;
}

class Flow : public gametest::GameRun {
  protected:
    void start(int n) { GameRun::start(n, 3); }
    // The program as a player starts it, past the maker's logo: the credits page is up.
    void startAtTheCredits() {
        launch({"glutto", "-w", "-nopace", "-seed", "3"});
        if (!started) return;
        for (int guard = 0; guard < 2000 && game.gamestate == GS_SCREENS && game.currentScreen == 0; ++guard) tap(SDL_SCANCODE_RETURN);
    }
    // The song sets its own tempo in its first row, which the audio thread plays in real time,
    // while unpaced frames race ahead: a busy machine can finish the opening before that row.
    static int32_t songTempo() {
        for (int waited = 0; waited < 5000 && ModPlug_GetCurrentRow(music) < 1; waited += 5) SDL_Delay(5);
        return MP_GetTempo(music);
    }
    // Level 5 with a power-up block right above the start and any more at the columns given, at
    // the same height; the hero bumps the first at once. The song's own tempo, read before.
    int32_t bumpPowerUp(std::initializer_list<int> moreColumns = {}) {
        LevelBytes lv = flat(60);
        lv.at(2, 9, BLOCK_BONUS_POWER);
        for (int c : moreColumns) lv.at(c, 9, BLOCK_BONUS_POWER);
        lay(5, lv);
        start(5);
        openingOver();
        const int32_t tempo = songTempo();
        tap(SDL_SCANCODE_SPACE);  // the head bumps the block; it pays out after 16 frames
        frames(40);
        return tempo;
    }
};

TEST_F(Flow, TheOpeningIgnoresInputAndHidesTheHero) {
    lay(1, flat(40));
    start(1);
    const int32_t x = game.player.x;
    key(SDL_SCANCODE_RIGHT, true);
    frames(60);
    EXPECT_EQ(game.player.x, x) << "nothing moves in the opening";
    EXPECT_EQ(game.lastKey, 0) << "and input is thrown away";
    key(SDL_SCANCODE_RIGHT, false);
    openingOver();
    key(SDL_SCANCODE_RIGHT, true);
    frames(30);
    EXPECT_GT(game.player.x, x + 20) << "then the hero walks";
}

TEST_F(Flow, StartOverCostsALifeAndNeedsOneToSpare) {
    lay(1, flat(40));
    start(1);
    openingOver();
    ASSERT_EQ(game.lives, 3);
    tap(SDL_SCANCODE_RETURN);  // pause: "GO ON" is chosen
    ASSERT_EQ(game.paused, 1);
    ASSERT_EQ(game.workflow, PAUSE_GO_ON);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(game.workflow, PAUSE_START_OVER);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game.player.dying, DEATH_RISING);
    frames(400);
    EXPECT_EQ(game.lives, 2) << "the level restarts with a life less";
    EXPECT_EQ(game.player.active, 1);

    game.lives = 1;
    openingOver();
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(game.workflow, PAUSE_GO_ON);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(game.workflow, PAUSE_EXIT) << "up from GO ON skips START OVER with one life";
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(game.workflow, PAUSE_GO_ON) << "and down wraps past it too";
}

// Under the pause menu the scene stands still, though its water and monsters go on turning over
// their pictures in the game state: the picture changes only where the chosen line blinks.
TEST_F(Flow, APausedLevelShowsAStillPicture) {
    LevelBytes lv = flat(40);
    lv.at(12, 12, BLOCK_WALKER).at(14, 8, BLOCK_BAT);
    for (int c = 5; c <= 10; ++c) lv.at(c, 10, BLOCK_WATER_SURFACE + (c & 1)).at(c, 11, BLOCK_WATER);
    lay(1, lv);
    start(1);
    openingOver();
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(game.paused, 1);
    auto picture = [] {
        const auto* p = static_cast<const uint8_t*>(screen->pixels);
        return std::vector<uint8_t>(p, p + size_t(screen->pitch) * size_t(screen->h));
    };
    std::vector<uint8_t> last = picture();
    int changes = 0;
    for (int i = 0; i < 31; ++i) {  // the blink turns every 32 frames
        frames(1);
        const std::vector<uint8_t> now = picture();
        changes += now != last;
        last = now;
    }
    EXPECT_LE(changes, 1);
}

TEST_F(Flow, ExitReturnsToTheMenuWithoutAHiscoreCheck) {
    lay(1, flat(40));
    start(1);
    openingOver();
    game.score = 5000;  // a score that would make the table
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(game.workflow, PAUSE_EXIT);
    tap(SDL_SCANCODE_RETURN);
    frames(5);
    EXPECT_EQ(game.level, 0);
    EXPECT_EQ(game.gamestate, GS_LEVEL);
    EXPECT_EQ(game.workflow, MENU_TITLE);
    EXPECT_EQ(game.hsRank, -1);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.lives, 3);
}

// Tab, Escape and the pad's pause (the same control as Tab) close the pause menu they opened,
// as GO ON: play goes on where it stood.
TEST_F(Flow, ThePauseKeyClosesThePauseMenuItOpened) {
    lay(1, flat(40));
    start(1);
    openingOver();
    for (const SDL_Scancode k : {SDL_SCANCODE_TAB, SDL_SCANCODE_ESCAPE}) {
        const std::string name = SDL_GetScancodeName(k);
        tap(k);
        ASSERT_EQ(game.paused, 1) << name << " opens it";
        tap(k);
        EXPECT_EQ(game.paused, 0) << name << " closes it";
        EXPECT_EQ(game.workflow, PAUSE_NONE) << name;
        EXPECT_EQ(game.level, 1) << name << " is not EXIT";
        EXPECT_EQ(game.lives, 3) << name << " is not START OVER";
        EXPECT_EQ(game.gamestate, GS_LEVEL) << name;
        const int32_t x = game.player.x;
        key(SDL_SCANCODE_RIGHT, true);
        frames(20);
        key(SDL_SCANCODE_RIGHT, false);
        frames(10);
        EXPECT_GT(game.player.x, x) << name << ": play runs again";
    }
}

// A closed window or SIGTERM (which SDL turns into the same request) ends the program from
// play, from the pause menu and from the menu's options page, where Escape only steps back.
TEST_F(Flow, ACloseRequestEndsTheProgramFromEveryState) {
    struct sigaction term {};
    const auto closeWindow = [] {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
    };
    const auto sigterm = [] { std::raise(SIGTERM); };
    const struct {
        const char* what;
        void (*request)();
        int paused;     // the pause menu is open when the request comes
        bool options;   // on the menu's options page instead of in play
    } cases[] = {
        {"window closed in play", closeWindow, 0, false},
        {"window closed in the pause menu", closeWindow, 1, false},
        {"SIGTERM in play", sigterm, 0, false},
        {"window closed on the options page", closeWindow, 0, true},
    };
    lay(1, flat(40));
    for (const auto& c : cases) {
        start(1);
        ASSERT_EQ(sigaction(SIGTERM, nullptr, &term), 0);
        ASSERT_NE(term.sa_handler, SIG_DFL) << "SDL takes SIGTERM as a quit request";
        openingOver();
        if (c.paused) tap(SDL_SCANCODE_TAB);
        if (c.options) {  // EXIT from the pause menu, then the options page
            tap(SDL_SCANCODE_RETURN);
            tap(SDL_SCANCODE_DOWN);
            tap(SDL_SCANCODE_RETURN);
            frames(5);
            ASSERT_EQ(game.level, 0);
            openOptions();
            frames(3);
            ASSERT_EQ(game.workflow, MENU_SHOW_OPTIONS);
        }
        ASSERT_EQ(game.paused, c.paused) << c.what;
        c.request();
        frames(3);
        EXPECT_EQ(game.gamestate, GS_QUIT) << c.what;
        exitGame();
        started = false;
        fresh::program();
    }
}

// The key that leaves the credits page is let go before the title reads keys: its release
// must not also pass "PRESS START".
TEST_F(Flow, TheKeyThatEndsTheCreditsDoesNotPassThePressStart) {
    for (const SDL_Scancode k : {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE}) {
        const std::string name = SDL_GetScancodeName(k);
        startAtTheCredits();
        ASSERT_EQ(game.gamestate, GS_SCREENS) << name;
        ASSERT_EQ(game.currentScreen, 1) << name << ": the credits page";
        frames(5);
        key(k, true);
        frames(10);  // held while the credits end
        EXPECT_NE(game.gamestate, GS_LEVEL) << name << ": the title waits for the key to be let go";
        key(k, false);
        frames(10);
        ASSERT_EQ(game.gamestate, GS_LEVEL) << name;
        ASSERT_EQ(game.level, 0) << name;
        EXPECT_EQ(game.workflow, MENU_TITLE) << name << ": still PRESS START";
        EXPECT_EQ(game.menuTitleHeld, 0) << name;
        tap(SDL_SCANCODE_RETURN);
        frames(3);
        EXPECT_EQ(game.workflow, MENU_NEW_GAME) << name << ": a fresh press opens the menu";
        exitGame();
        started = false;
        fresh::program();
    }
}

// The title's own level shows beside the menu: its village stands clear of the credits strip
// (at y 198) and of the menu's items, and its monsters pace and fly there.
TEST_F(Flow, TheTitleVillageLivesWhereTheMenuLeavesItShowing) {
    startAtTheCredits();
    tap(SDL_SCANCODE_RETURN);
    frames(5);
    ASSERT_EQ(game.gamestate, GS_LEVEL);
    ASSERT_EQ(game.level, 0);
    constexpr int STRIP_TOP = 198, ITEMS_LEFT = 90, ITEMS_RIGHT = 230;
    int seen = 0, kinds = 0;
    bool walker = false, flier = false;
    for (int f = 0; f < 1200; ++f) {
        frames(1);
        for (const MonsterRec& m : game.monst) {
            const int x = m.x - game.step;
            const bool clear = m.active && m.y >= 0 && m.y + 16 <= STRIP_TOP && x >= 0 && x + 16 <= 320 &&
                               (x + 16 <= ITEMS_LEFT || x >= ITEMS_RIGHT);
            if (!clear) continue;
            ++seen;
            walker = walker || m.kind == KIND_BLOB || m.kind == KIND_WALKER;
            flier = flier || m.kind == KIND_BAT;
        }
    }
    kinds = int(walker) + int(flier);
    EXPECT_GT(seen, 100) << "monster frames in sight beside the menu";
    EXPECT_EQ(kinds, 2) << "a walker pacing and a bat flying";
    EXPECT_EQ(game.workflow, MENU_TITLE) << "nothing but time went by";
}

TEST_F(Flow, TheLastLifeLostGivesGameOverThenYesRestartsTheLevel) {
    // spikes right under the start: every life ends at once
    LevelBytes lv = flat(40);
    lv.at(2, 13, BLOCK_TRAP);
    lay(3, lv);
    start(3);
    game.score = 50;  // below every row of the table: no name entry
    for (int guard = 0; guard < 2000 && game.gamestate == GS_LEVEL; ++guard) frames(1);
    EXPECT_EQ(game.gamestate, GS_GAMEOVER);
    EXPECT_EQ(game.lives, 0);
    EXPECT_EQ(game.runGameOver, 1);
    tap(SDL_SCANCODE_RETURN);  // past game over
    frames(3);
    ASSERT_EQ(game.gamestate, GS_CONTINUE);
    tap(SDL_SCANCODE_LEFT);  // "YES"
    frames(3);
    EXPECT_EQ(game.gamestate, GS_LEVEL);
    EXPECT_EQ(game.level, 3);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.score, 0);
}

TEST_F(Flow, BreathFallsInWaterAndComesBackOnAir) {
    // a pool eight blocks deep; the start at its top, the hero sinks to its floor
    LevelBytes lv = flat(40);
    for (int c = 1; c <= 4; ++c)
        for (int r = 5; r < 13; ++r) lv.at(c, r, BLOCK_WATER);
    lv.at(2, 12, BLOCK_WATER).at(2, 5, BLOCK_HERO_RIGHT);
    lay(4, lv);
    start(4);
    openingOver();
    frames(1);
    ASSERT_EQ(game.flagInWater, 1);
    const int32_t a = game.airLeft;
    frames(100);
    EXPECT_EQ(game.airLeft, a - 100) << "one a frame under water";
    game.player.x = 160;  // out on the floor beside the pool
    game.player.xHalf = 320;
    frames(10);
    EXPECT_EQ(game.flagInWater, 0);
    EXPECT_EQ(game.airLeft, a - 100 + 20) << "two a frame on air";
    game.airLeft = 1497;
    frames(5);
    EXPECT_EQ(game.airLeft, 1499) << "refilling stops short of full";
    game.player.x = 32;
    game.player.xHalf = 64;
    game.airLeft = 1;
    frames(1);
    EXPECT_EQ(game.player.dying, DEATH_DROWNED);
    EXPECT_EQ(game.airLeft, 0);
}

TEST_F(Flow, APowerUpSpeedsTheHeroAndTheSongUntilItEnds) {
    const int32_t tempo = bumpPowerUp();
    ASSERT_GT(tempo, 0) << "the level's song plays";
    EXPECT_GT(game.player.powerTime, 500);
    const int32_t x = game.player.x;
    key(SDL_SCANCODE_RIGHT, true);
    frames(20);
    key(SDL_SCANCODE_RIGHT, false);
    EXPECT_GE(game.player.x - x, 38) << "two pixels a frame on the ground, not one and a half";
    EXPECT_EQ(game.savedTempo, tempo);
    EXPECT_EQ(MP_GetTempo(music), (tempo * 3) >> 1);
    frames(600);
    EXPECT_EQ(game.player.powerTime, 0);
    EXPECT_EQ(MP_GetTempo(music), tempo) << "the song's own tempo comes back";
}

TEST_F(Flow, ASecondPowerUpDuringTheFirstOnlyLengthensIt) {
    const int32_t tempo = bumpPowerUp({5});
    ASSERT_GT(game.player.powerTime, 500);
    key(SDL_SCANCODE_RIGHT, true);
    for (int guard = 0; guard < 60 && game.player.x < 5 * 16; ++guard) frames(1);
    key(SDL_SCANCODE_RIGHT, false);
    const int32_t firstLeft = game.player.powerTime;
    tap(SDL_SCANCODE_SPACE);
    frames(40);
    ASSERT_GT(game.player.powerTime, firstLeft) << "the second block pays out";
    EXPECT_EQ(MP_GetTempo(music), (tempo * 3) >> 1) << "no faster than one power-up";
    frames(600);
    ASSERT_EQ(game.player.powerTime, 0);
    EXPECT_EQ(MP_GetTempo(music), tempo) << "and the song's own tempo comes back";
}

TEST_F(Flow, ADeathDuringAPowerUpRestoresTheTempoAtTheRestart) {
    const int32_t tempo = bumpPowerUp();
    ASSERT_EQ(MP_GetTempo(music), (tempo * 3) >> 1);
    killFigure(&game.player, CAUSE_HUNGER);
    for (int guard = 0; guard < 400 && game.lives == 3; ++guard) frames(1);
    frames(2);
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(MP_GetTempo(music), tempo);
}

TEST_F(Flow, TheBossLevelWakesTheBoss) {
    lay(34, flat(24));
    start(34);
    EXPECT_EQ(game.boss_state, BOSS_WAITING);
    EXPECT_EQ(game.level, 34);
}

TEST_F(Flow, AWonLevelIsTalliedThenTheNextOneStarts) {
    LevelBytes lv = flat(40);
    lv.at(6, 3, BLOCK_FINISH);
    lay(1, lv);
    lay(2, flat(40));
    start(1);
    openingOver();
    key(SDL_SCANCODE_RIGHT, true);
    for (int guard = 0; guard < 600 && game.gamestate == GS_LEVEL; ++guard) frames(1);
    key(SDL_SCANCODE_RIGHT, false);
    ASSERT_EQ(game.gamestate, GS_SCREEN) << "the tally";
    EXPECT_EQ(game.runFinished, 1);
    const int32_t before = game.score;
    frames(201);
    EXPECT_EQ(game.score, before + game.energyLeft / 744 + 20 * game.lives) << "food and life bonuses";
    tap(SDL_SCANCODE_SPACE);
    frames(3);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(game.gamestate, GS_LEVEL);
    EXPECT_EQ(game.saved, 1) << "completing level 1 saves the game";
}

// The tally on its own, in a running game: bonuses from the state at its start.
class Tally : public Flow {
  protected:
    void SetUp() override {
        Flow::SetUp();
        lay(1, flat(40));
        start(1);
        openingOver();
    }
    // Runs the tally for the hero as he is; returns the score at its end.
    int32_t tally(int32_t lvl, int32_t madeIt) {
        game.level = lvl;
        game.player.madeIt = madeIt;
        tallyScreen.init();
        for (int f = 0; f < 200; ++f) tallyScreen.update();
        tallyScreen.shutdown();
        return game.score;
    }
};

TEST_F(Tally, BonusesAreCountedIntoTheScoreWithinItsLimit) {
    const struct {
        int32_t energy, lives, madeIt, before, after;
        const char* what;
    } cases[] = {
        {ENERGY_FULL, 3, MADE_IT_EXIT, 100, 100 + 200 + 60, "full hunger and three lives"},
        {744 * 5 + 743, 9, MADE_IT_EXIT, 0, 5 + 180, "nine lives"},
        {0, 10, MADE_IT_EXIT, 0, 199, "ten lives or more give 199"},
        {0, 1, MADE_IT_WARP, 0, 20 + 100, "a warp"},
        {ENERGY_FULL, 3, MADE_IT_EXIT, 99998, 99999, "the score's limit"},
        {ENERGY_FULL, 3, MADE_IT_EXIT, 99999, 99999, "nothing at the limit"},
        {ENERGY_FULL, 3, MADE_IT_SKIPPED, 500, 500, "a skipped level is not tallied"},
    };
    for (const auto& c : cases) {
        game.energyLeft = c.energy;
        game.lives = c.lives;
        game.score = c.before;
        EXPECT_EQ(tally(2, c.madeIt), c.after) << c.what;
    }
}

TEST_F(Tally, TheWarpBonusCountsOnlyBelowLevelThirtyThree) {
    game.energyLeft = 0;
    game.lives = 1;
    game.score = 0;
    EXPECT_EQ(tally(33, MADE_IT_WARP), 20 + 100) << "added, though its line is not shown";
}

}  // namespace
