// Times of play: how a time is written, the level clock, the best-times file and what the tally
// keeps in it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "core/g_game.h"
#include "files_support.h"
#include "fresh_support.h"
#include "frontend/f_frontend.h"
#include "game_support.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "temp_support.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

using Bytes = std::vector<uint8_t>;


std::string shown(int32_t frames, int32_t hz, int32_t style = TIME_SHOWN) {
    char out[32];
    M_FormatTime(frames, hz, out, sizeof out, style);
    return out;
}

// Each case gives a frame count, a frame rate and a style; hundredths are cut, not rounded: 59
// frames at 60 Hz are 98.3 hundredths and show as 98, and (60 + 23) * 60 + 27 frames are 83
// seconds and 27/60 = 0.45 s, shown as 1:23.45.
TEST(TimeFormat, MinutesSecondsAndHundredthsRoundedDown) {
    const struct {
        int32_t frames, hz, style;
        const char* want;
    } cases[] = {
        {0, 60, TIME_SHOWN, "0:00.00"},
        {59, 60, TIME_SHOWN, "0:00.98"},  // 98.3 hundredths
        {60, 60, TIME_SHOWN, "0:01.00"},
        {(60 + 23) * 60 + 27, 60, TIME_SHOWN, "1:23.45"},
        {(60 + 23) * 60 + 27, 60, TIME_FILE, "1m23s45"},
        {(60 + 23) * 50 + 27, 50, TIME_SHOWN, "1:23.54"},  // 50 Hz: a frame is two hundredths
        {LEVEL_CLOCK_MAX, 60, TIME_SHOWN, "99:59.98"},
        {-5, 60, TIME_SHOWN, "0:00.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.frames, c.hz, c.style), c.want) << c.frames << " at " << c.hz;
}

// The size given is 5, so at most four characters and the terminator are written: "1:23" fits and
// the sixth byte keeps its 'x'.
TEST(TimeFormat, ASmallBufferIsCutNotOverrun) {
    char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    M_FormatTime(5027, 60, out, 5, TIME_SHOWN);
    EXPECT_STREQ(out, "1:23");
    EXPECT_EQ(out[5], 'x');
}

// Every test works in a fresh folder with no best time yet.
class BestFile : public testing::Test {
  protected:
    // Each test runs in its own new temporary folder, so the best-times file it reads or writes
    // starts out absent.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = ttest::makeTempFolder("best");
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
    }
    // The old working folder is restored before the temporary one is removed, so the removal never
    // deletes the current folder; the error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static std::string path() { return playerFile(FILE_BEST); }
    std::filesystem::path old_, dir_;
};

// Time and score are kept apart: a slower finish with more score raises only the score and does
// not count as a new best, and a time of 0 frames changes nothing.
TEST_F(BestFile, AFasterFinishReplacesTheTimeAHigherScoreTheScore) {
    const struct {
        int32_t frames, score, isNew, bestFrames, bestScore;
        const char* what;
    } finishes[] = {
        {3000, 500, 1, 3000, 500, "the first finish"},
        {2500, 400, 1, 2500, 500, "faster, with less score"},
        {2800, 900, 0, 2500, 900, "slower, with more score"},
        {2500, 100, 0, 2500, 900, "as fast is no new best"},
        {0, 5000, 0, 2500, 900, "no time is no finish"},
    };
    // The finishes run in order against level 3, so each row's expected best follows from the rows
    // above it.
    for (const auto& f : finishes) {
        EXPECT_EQ(noteLevelFinished(3, f.frames, f.score), f.isNew) << f.what;
        EXPECT_EQ(bestTimeOf(3), f.bestFrames) << f.what;
        EXPECT_EQ(bestScoreOf(3), f.bestScore) << f.what;
    }
    EXPECT_EQ(bestTimeOf(2), 0) << "the other levels keep nothing";
    EXPECT_EQ(noteLevelFinished(0, 100, 10), 0) << "the title level is no level to finish";
    EXPECT_EQ(noteLevelFinished(-1, 100, 10), 0) << "nor the test level";
    EXPECT_EQ(noteLevelFinished(PLAY_LEVELS + 1, 100, 10), 0);
}

TEST_F(BestFile, WhatIsKeptIsReadBackNextTime) {
    // The second finish is past both limits, so it is stored as LEVEL_CLOCK_MAX and MAX_SCORE.
    noteLevelFinished(1, 1234, 777);
    noteLevelFinished(PLAY_LEVELS, LEVEL_CLOCK_MAX + 50, MAX_SCORE + 1);  // held at their limits
    // Memory is cleared so that whatever bestTimeOf returns afterwards can only have come from the
    // file.
    game.best = {};
    loadBestTimes();
    EXPECT_EQ(bestTimeOf(1), 1234);
    EXPECT_EQ(bestScoreOf(1), 777);
    EXPECT_EQ(bestTimeOf(PLAY_LEVELS), LEVEL_CLOCK_MAX);
    EXPECT_EQ(bestScoreOf(PLAY_LEVELS), MAX_SCORE);
    EXPECT_EQ(bestTimeOf(2), 0);
}

TEST_F(BestFile, NoFileMeansNoBestAndNothingWritten) {
    // Loading with no file on disk clears what memory held for the level and does not create a
    // file.
    game.best[5] = {100, 100};
    loadBestTimes();
    EXPECT_EQ(bestTimeOf(5), 0);
    EXPECT_FALSE(std::filesystem::exists(path()));
}

// The file's layout written out the long way, independent of the game's own packing.
Bytes byHand(uint32_t version, uint32_t levels, const std::vector<std::pair<uint32_t, uint32_t>>& rows) {
    // Magic, then version and level count, then a frames and a score word per level, all
    // little-endian, and last a 32-bit FNV-1a hash of every byte before it.
    Bytes b = {'G', 'L', 'B', 'T'};
    auto word = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    word(version);
    word(levels);
    for (const auto& [frames, score] : rows) word(frames), word(score);
    uint32_t h = 2166136261u;
    // The hash covers the magic and header as well as the rows, so changing any earlier byte
    // changes the last word.
    for (uint8_t c : b) h = (h ^ c) * 16777619u;
    word(h);
    return b;
}

TEST_F(BestFile, TheGameReadsTheLayoutItWrites) {
    // Two rows are written: level 1 empty and level 2 at 4321 frames and score 55.
    ftest::spitBytes(path(), byHand(1, 2, {{0, 0}, {4321, 55}}));
    loadBestTimes();
    EXPECT_EQ(bestTimeOf(2), 4321) << "a file of fewer levels than the game has is read";
    EXPECT_EQ(bestScoreOf(2), 55);
    game.best = {};
    game.best[2] = {4321, 55};
    Bytes all(size_t(PLAY_LEVELS), 0);
    std::vector<std::pair<uint32_t, uint32_t>> rows(size_t(PLAY_LEVELS), {0, 0});
    // Row index 1 is level 2, because level 1 sits in the first row.
    rows[1] = {4321, 55};
    EXPECT_EQ(packBestTimes(), byHand(1, uint32_t(PLAY_LEVELS), rows));
}

TEST_F(BestFile, ADamagedFileIsIgnoredAndTheNextBestReplacesIt) {
    noteLevelFinished(1, 1000, 100);
    noteLevelFinished(2, 2000, 200);
    const Bytes good = ftest::slurpBytes(path());
    // The file is the header, eight bytes a level (frames and score) and a four-byte checksum.
    ASSERT_EQ(good.size(), size_t(BEST_HEADER + 8 * PLAY_LEVELS + 4));
    auto patched = [&good](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    // One trailing byte too many has to be rejected, not merely skipped.
    Bytes longer = good;
    longer.push_back(0);
    const struct {
        Bytes bytes;
        const char* what;
    } cases[] = {
        {Bytes(good.begin(), good.begin() + 40), "truncated"},
        {Bytes(good.begin(), good.begin() + 6), "shorter than its header"},
        {Bytes(), "empty"},
        {longer, "a byte too long"},
        {patched(good.size() - 1, uint8_t(good.back() ^ 1)), "bad checksum"},
        {patched(BEST_HEADER + 1, uint8_t(good[BEST_HEADER + 1] ^ 4)), "a time changed under its checksum"},
        {patched(0, 'X'), "wrong magic"},
        {byHand(2, 2, {{10, 0}, {20, 0}}), "another version"},
        {byHand(1, uint32_t(PLAY_LEVELS + 1), std::vector<std::pair<uint32_t, uint32_t>>(size_t(PLAY_LEVELS + 1))), "more levels than the game has"},
        {byHand(1, 0, {}), "no levels"},
        {byHand(1, 1, {{uint32_t(LEVEL_CLOCK_MAX + 1), 0}}), "a time out of range"},
        {byHand(1, 1, {{0xFFFFFFFFu, 0}}), "a negative time"},
        {byHand(1, 1, {{100, uint32_t(MAX_SCORE + 1)}}), "a score out of range"},
        {byHand(1, 1, {{0, 500}}), "a score without a time"},
    };
    // Before each load level 7 gets a value, so the test also shows that rejecting a file wipes
    // memory rather than keeping what was there.
    for (const auto& c : cases) {
        ftest::spitBytes(path(), c.bytes);
        game.best[7] = {1, 1};  // whatever was in memory goes
        ftest::Stderr err;
        loadBestTimes();
        const std::string said = err.text();
        EXPECT_EQ(bestTimeOf(1), 0) << c.what;
        EXPECT_EQ(bestTimeOf(7), 0) << c.what;
        EXPECT_NE(said.find("besttimes.dat is ignored"), std::string::npos) << c.what << ": " << said;
    }
    // The last case written leaves a damaged file behind; a finish after it counts as a best and
    // writes a whole file over it, which the reload then reads.
    EXPECT_EQ(noteLevelFinished(1, 1500, 10), 1) << "after a damaged file any finish is a best";
    game.best = {};
    loadBestTimes();
    EXPECT_EQ(bestTimeOf(1), 1500) << "and the file is whole again";
}

TEST_F(BestFile, AFileThatCannotBeReadIsLeftAlone) {
    // A folder at the file's path makes the read fail in a way that differs from a missing file.
    std::filesystem::create_directory(path());
    ftest::Stderr err;
    loadBestTimes();
    EXPECT_NE(err.text().find("cannot be read"), std::string::npos);
    EXPECT_EQ(noteLevelFinished(1, 100, 10), 1) << "the finish still counts for this run";
    EXPECT_TRUE(std::filesystem::is_directory(path())) << "but nothing replaces what is there";
}

TEST_F(BestFile, AReplayLeavesTheFileAlone) {
    noteLevelFinished(1, 1000, 100);
    const Bytes before = ftest::slurpBytes(path());
    // With files frozen no write happens, yet the call still reports the 500-frame finish as a new
    // best for this run.
    filesFrozen = 1;
    EXPECT_EQ(noteLevelFinished(1, 500, 100), 1) << "the replayed run's own tally still knows";
    filesFrozen = 0;
    EXPECT_EQ(ftest::slurpBytes(path()), before);
}

// A recording carries the best times its run began with: replayed where another best-times file
// lies (one that no finish can beat), its tally decides as the recorded one did, so its hashes
// agree, and the file there is left as it was.
TEST_F(BestFile, AReplayJudgesANewBestByTheRecordedBestTimes) {
    // The binary runs in the temporary folder, so the game data is linked in and the recording
    // copied there.
    std::filesystem::create_directory_symlink(std::string(GLUTTO_SOURCE_DIR) + "/data", "data");
    std::filesystem::copy_file(std::string(GLUTTO_SOURCE_DIR) + "/assets/replays/level01.rec", "run.rec");
    // A level 1 time of one frame is one that no recorded finish can beat.
    game.best[1] = {1, 0};
    const std::vector<uint8_t> unbeatable = packBestTimes();
    ftest::spitBytes(path(), unbeatable);
    // timeout stops a hung replay after 120 seconds instead of stalling the test.
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " GLUTTO_BINARY " -validate run.rec 2>&1";
    const ftest::Outcome run = ftest::runCommand(cmd);
    const std::string& out = run.out;
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_NE(out.find("result=finished"), std::string::npos) << out;
    EXPECT_EQ(out.find("diverged"), std::string::npos) << out;
    // The validated run leaves the unbeatable file exactly as it was.
    EXPECT_EQ(ftest::slurpBytes(path()), unbeatable);
}

// --- the level clock and the tally, through the real frame loop

using gametest::key;
using wtest::LevelBytes;

// A 40-column level with ground on row 13, the hero at column 2 facing right, and the finish block
// at the column asked for.
LevelBytes finishAt(int column) {
    LevelBytes lv(40);
    lv.ground(13).at(2, 12, BLOCK_HERO_RIGHT);
    lv.at(column, 3, BLOCK_FINISH);
    return lv;
}

class LevelClock : public gametest::GameRun {
  protected:
    void start(int n) { GameRun::start(n, 3); }
    // Walks right until the level is won; true when the tally came.
    bool walkToTheTally() {
        // The key is released after the loop even when 600 frames pass without a win, so a failed
        // walk leaves no key held down.
        key(SDL_SCANCODE_RIGHT, true);
        for (int guard = 0; guard < 600 && game.gamestate == GS_LEVEL; ++guard) frames(1);
        key(SDL_SCANCODE_RIGHT, false);
        return game.gamestate == GS_SCREEN && game.flowScreen == FLOW_TALLY;
    }
};

TEST_F(LevelClock, CountsPlayNotTheOpeningNorThePause) {
    lay(1, finishAt(30));
    start(1);
    // During the opening's frames the clock stays at zero.
    frames(40);
    EXPECT_EQ(game.levelClock, 0) << "the opening";
    openingOver();
    const int32_t first = game.levelClock;
    EXPECT_LE(first, 1) << "the opening's last frame at most";
    frames(30);
    EXPECT_EQ(game.levelClock, first + 30);
    tap(SDL_SCANCODE_RETURN);  // pause
    ASSERT_EQ(game.paused, 1);
    frames(50);
    tap(SDL_SCANCODE_RETURN);  // go on
    ASSERT_EQ(game.paused, 0);
    // The clock may be two frames past first + 30 to allow for the two taps; the 50 paused frames
    // are not in it.
    EXPECT_LE(game.levelClock, first + 32) << "paused frames are not counted";
}

TEST_F(LevelClock, ADeathKeepsItRunningANewLevelStartsItAgain) {
    lay(1, finishAt(30));
    lay(2, finishAt(30));
    start(1);
    openingOver();
    frames(20);
    // From the pause menu UP and RETURN choose START OVER, which costs a life; the loop waits for
    // that life to go.
    tap(SDL_SCANCODE_RETURN);  // pause, then START OVER
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RETURN);
    for (int guard = 0; guard < 600 && game.lives == 3; ++guard) frames(1);
    ASSERT_EQ(game.lives, 2);
    const int32_t afterDeath = game.levelClock;
    EXPECT_GT(afterDeath, 20) << "the death's frames count";
    // Half an opening later the clock has not moved, because the restart's opening is not counted.
    frames(OPENING_FRAMES / 2);
    EXPECT_EQ(game.levelClock, afterDeath) << "the restart's opening does not";
    openingOver();
    ASSERT_TRUE(walkToTheTally());
    const int32_t total = game.levelClock;
    EXPECT_GT(total, afterDeath);
    EXPECT_EQ(game.tally.newBest, 1) << "the first finish is a best";
    EXPECT_EQ(bestTimeOf(1), total);
    // The tally is given time to finish before Space leaves it for level 2.
    frames(201);
    tap(SDL_SCANCODE_SPACE);
    frames(3);
    ASSERT_EQ(game.level, 2);
    EXPECT_EQ(game.levelClock, 0) << "level 2 starts from nothing";
}

// Whether the line is on screen as the tally drew it: drawing it again over the picture changes
// no pixel, where over the picture of a frame without it, it would.
bool tallyShows(const std::string& line) {
    // The copy spans pitch times height bytes, so the row padding is compared too.
    auto pixels = [] {
        const auto* p = static_cast<const uint8_t*>(screen->pixels);
        return Bytes(p, p + size_t(screen->pitch) * size_t(screen->h));
    };
    // The tally is drawn afresh first, so drawn is its current picture before the line is drawn
    // over it.
    tallyScreen.render(screen);
    const Bytes drawn = pixels();
    drawTextCenterAt(screen, line.c_str(), 144, font);
    return pixels() == drawn;
}

TEST_F(LevelClock, TheTallyShowsTheTimeBesideTheBestOrTheNews) {
    lay(1, finishAt(30));
    start(1);
    openingOver();
    ASSERT_TRUE(walkToTheTally());
    char now[16];
    M_FormatTime(game.levelClock, 60, now, sizeof now, TIME_SHOWN);
    const std::string news = std::string("TIME ") + now + "   NEW BEST!";
    const std::string beside = std::string("TIME ") + now + "   BEST 0:10.00";
    EXPECT_FALSE(tallyShows(news)) << "not while the bonuses are counted";
    while (game.tally.frame < 342) tallyScreen.update();
    EXPECT_TRUE(tallyShows(news));
    // With no new best, the tally shows the stored best beside the time: 600 frames at 60 Hz is
    // ten seconds, written 0:10.00.
    game.tally.newBest = 0;
    game.best[1].frames = 600;
    EXPECT_TRUE(tallyShows(beside));
    EXPECT_FALSE(tallyShows(news));
}

// A player finishes level 1 in three programs one after the other: the second run is faster and
// its time is kept; the third is slower and leaves the file as it was.
TEST_F(LevelClock, AFasterSecondFinishIsKeptASlowerThirdIsNot) {
    lay(1, finishAt(30));
    // Frames waited before walking: the second run waits least and so finishes fastest, and the
    // third falls between.
    const int waits[3] = {90, 0, 45};
    int32_t times[3] = {}, news[3] = {};
    Bytes files[3];
    for (int run = 0; run < 3; ++run) {
        // Each run after the first ends the game and starts the program afresh, so the best time
        // has to come back from the file, not from memory.
        if (run) {
            exitGame();
            started = false;
            fresh::program();
        }
        start(1);
        openingOver();
        frames(waits[run]);
        ASSERT_TRUE(walkToTheTally()) << "run " << run;
        times[run] = game.levelClock;
        news[run] = game.tally.newBest;
        // The file is read after each run so that the runs can be compared byte for byte.
        files[run] = ftest::slurpBytes(playerFile(FILE_BEST));
    }
    EXPECT_LT(times[1], times[0]);
    EXPECT_GT(times[2], times[1]);
    EXPECT_EQ(news[0], 1);
    EXPECT_EQ(news[1], 1);
    EXPECT_EQ(news[2], 0);
    EXPECT_NE(files[1], files[0]) << "the faster run was written";
    EXPECT_EQ(files[2], files[1]) << "the slower one was not";
    // After the three runs, a load from the file alone gives the faster second time.
    game.best = {};
    loadBestTimes();
    EXPECT_EQ(bestTimeOf(1), times[1]);
}

// --- the level select and practice, from the title, through the real frame loop

class Practice : public LevelClock {
  protected:
    // The program as a player starts it, on the title's menu with the saved game given.
    void toTheMenu(int32_t saved) {
        // RETURN is tapped until the title level, level 0, is running; the guard stops after 100
        // taps.
        launch({"glutto", "-w", "-nopace", "-seed", "3"});
        for (int guard = 0; guard < 100 && !(game.gamestate == GS_LEVEL && game.level == 0); ++guard) tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(game.level, 0);
        game.saved = saved;
        frames(5);
        tap(SDL_SCANCODE_RETURN);  // the items
        frames(3);
        ASSERT_GT(game.workflow, MENU_TITLE);
    }
    // From the items: LEVELS, then the level `steps` rows above the cursor's first place.
    void practise(int steps) {
        // The cursor is set on CONTINUE so that one DOWN lands on LEVELS.
        game.workflow = MENU_CONTINUE;
        tap(SDL_SCANCODE_DOWN);
        ASSERT_EQ(game.workflow, MENU_LEVELS);
        tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(game.workflow, MENU_SHOW_LEVELS);
        for (int i = 0; i < steps; ++i) tap(SDL_SCANCODE_UP);
        tap(SDL_SCANCODE_RETURN);
        frames(3);
    }
};

TEST_F(Practice, ALevelChosenOnTheListIsPlayedAndTheListComesBack) {
    // A saved game of 2 lists levels 1 to 3, and the cursor starts on 3, so one UP picks level 2.
    for (int n = 1; n <= 3; ++n) lay(n, finishAt(30));
    toTheMenu(2);
    int32_t listed[BEST_SLOTS];
    ASSERT_EQ(levelsReached(listed, BEST_SLOTS), 3) << "levels 1 and 2 finished, 3 reached";
    practise(1);  // the cursor starts on level 3
    ASSERT_EQ(game.gamestate, GS_LEVEL);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(game.practice, 1);
    EXPECT_EQ(game.lives, 3);
    openingOver();
    ASSERT_TRUE(walkToTheTally());
    EXPECT_EQ(game.tally.newBest, 1) << "a practice finish is a real finish";
    EXPECT_GT(bestTimeOf(2), 0);
    // Once the tally has run, Space leaves it, and a practice returns to the list rather than
    // moving the game on.
    frames(201);
    tap(SDL_SCANCODE_SPACE);
    frames(5);
    EXPECT_EQ(game.level, 0) << "back on the title level";
    EXPECT_EQ(game.workflow, MENU_SHOW_LEVELS) << "on the list";
    EXPECT_EQ(levelsChosen(), 2) << "with the cursor where it was";
    EXPECT_EQ(game.practice, 0);
    EXPECT_EQ(game.saved, 2) << "the saved game neither moved on nor back";
    EXPECT_EQ(loadGame(), 0) << "and no saved game was written";
    tap(SDL_SCANCODE_ESCAPE);
    frames(3);
    EXPECT_EQ(game.workflow, MENU_LEVELS) << "Escape goes back to the items";
}

TEST_F(Practice, APracticeGameOverMakesNoHiscoreEntry) {
    LevelBytes lv = finishAt(30);
    // Spikes right under the start end every life, so the practice soon reaches game over.
    lv.at(2, 13, BLOCK_TRAP);  // spikes under the start: every life ends at once
    lay(1, lv);
    toTheMenu(1);
    practise(1);  // level 1, one above the saved game's next
    ASSERT_EQ(game.level, 1);
    ASSERT_EQ(game.practice, 1);
    // The score would top the hiscore table, but a practice game over asks for no name and adds no
    // row.
    game.score = 99000;  // would top the table
    for (int guard = 0; guard < 3000 && game.gamestate == GS_LEVEL; ++guard) frames(1);
    ASSERT_EQ(game.gamestate, GS_GAMEOVER);
    tap(SDL_SCANCODE_RETURN);
    frames(3);
    EXPECT_EQ(game.gamestate, GS_CONTINUE) << "straight to the continue prompt: no name asked for";
    EXPECT_EQ(game.hsRank, -1);
    for (const HiscoreRec& row : game.hiscores) EXPECT_LT(row.score, 99000);
    // Choosing YES at the continue prompt goes on with the same practice level.
    tap(SDL_SCANCODE_LEFT);  // "YES": the practice goes on
    frames(3);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.practice, 1);
}

TEST_F(Practice, NothingReachedListsNothingButABestTimeReachesALevel) {
    // With a saved game of 0 nothing is reached, the list is empty and the cursor stands on the
    // way back.
    toTheMenu(0);
    int32_t listed[BEST_SLOTS];
    EXPECT_EQ(levelsReached(listed, BEST_SLOTS), 0);
    game.workflow = MENU_CONTINUE;
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(game.workflow, MENU_SHOW_LEVELS);
    EXPECT_EQ(levelsChosen(), 0) << "the cursor stands on the way back";
    // RETURN on the way back returns to the items and stays on the title level.
    tap(SDL_SCANCODE_RETURN);
    frames(3);
    EXPECT_EQ(game.workflow, MENU_LEVELS);
    EXPECT_EQ(game.level, 0);
    // A stored best time makes level 5 reached on its own, and it is the only level listed.
    game.best[5] = {100, 10};
    ASSERT_EQ(levelsReached(listed, BEST_SLOTS), 1);
    EXPECT_EQ(listed[0], 5);
}

}  // namespace
