// The runs a player keeps: every won level is written as runs/levelNN-TIME.rec, a recording that
// starts at the level's start and replays to the same state line; the fastest is kept as the
// level's best, whose hero track is the ghost. The ghost is drawn, and changes nothing in play.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fresh_support.h"
#include "files_support.h"
#include "game_support.h"
#include "render/r_render.h"
#include "video/v_video.h"

namespace {

namespace fs = std::filesystem;
using gametest::key;
using wtest::LevelBytes;


using ftest::Outcome;

// The real program, headless, in the test's folder (its data link and loose levels).
Outcome glutto(const std::string& args) {
    return ftest::runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " GLUTTO_BINARY " " + args + " 2>/dev/null");
}

// A flat floor in row 13, the start at column 2 and the finish at column `finish`.
LevelBytes withFinish(int finish) {
    LevelBytes lv(40);
    lv.ground(13).at(2, 12, BLOCK_HERO_RIGHT).at(finish, 3, BLOCK_FINISH);
    return lv;
}

std::vector<std::string> runFiles() {
    std::vector<std::string> names;
    if (fs::is_directory("runs"))
        for (const auto& e : fs::directory_iterator("runs")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Runs : public gametest::GameRun {
  protected:
    void SetUp() override {
        GameRun::SetUp();
        lay(1, withFinish(10));
        lay(2, withFinish(10));
    }
    // The program ended, to be started afresh in the same folder.
    void endProgram() {
        if (!started) return;
        exitGame();
        started = false;
        fresh::program();
    }
    // Walks right until the level is won and its tally shows: the state line at that moment.
    std::string walkToTheTally() {
        key(SDL_SCANCODE_RIGHT, true);
        for (int guard = 0; guard < 900 && game.gamestate == GS_LEVEL; ++guard) frames(1);
        key(SDL_SCANCODE_RIGHT, false);
        EXPECT_EQ(game.gamestate, GS_SCREEN) << "the tally";
        return G_StateLine();
    }
    // A game straight at level 1 (the program started afresh each time) that stands `wait`
    // frames after the opening and then walks right until the level is won.
    std::string playLevel1(int wait, int32_t ghost = GHOST_BEST_RUN) {
        endProgram();
        launch({"glutto", "-w", "-nopace", "-seed", "3", "-level", "1"});
        cfgGhost = ghost;  // as glutto.cfg would have it
        frames(2);
        openingOver();
        frames(wait);
        return walkToTheTally();
    }
};

TEST_F(Runs, AWonLevelIsKeptAsARunThatReplaysFromTheLevelsStart) {
    const std::string line = playLevel1(0);
    ASSERT_NE(line.find("result=finished"), std::string::npos) << line;
    char time[32];
    M_FormatTime(game.levelClock, 60, time, sizeof time, TIME_FILE);
    const std::string run = std::string("level01-") + time + ".rec";
    EXPECT_EQ(runFiles(), (std::vector<std::string>{"best-level01.rec", run})) << "the first finish is the best";
    EXPECT_EQ(ftest::slurpBytes("runs/" + run), ftest::slurpBytes("runs/best-level01.rec"));

    const Outcome val = glutto("-validate runs/" + run);
    EXPECT_EQ(val.status, 0) << val.out;
    EXPECT_EQ(val.out, line + "\n") << "the level replayed alone ends as the game did";

    // a run made from the level's start may not be renewed as a whole game's recording
    const Outcome renew = glutto("-validate runs/" + run + " -record again.rec");
    EXPECT_EQ(renew.status, 2) << renew.out;
    EXPECT_FALSE(fs::exists("again.rec"));
}

// A level reached after another begins with what the game carried there: the score, the
// lives, the frame count, the generator. Its run replays from that start alone.
TEST_F(Runs, ARunOfALevelReachedAfterAnotherReplaysFromItsStart) {
    playLevel1(0);
    frames(300);
    tap(SDL_SCANCODE_SPACE);
    frames(3);
    ASSERT_EQ(game.level, 2);
    openingOver();
    const std::string line = walkToTheTally();
    ASSERT_EQ(game.gamestate, GS_SCREEN) << "the tally";
    const std::vector<std::string> names = runFiles();
    const auto run = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("level02-", 0) == 0; });
    ASSERT_NE(run, names.end());
    const Outcome val = glutto("-validate runs/" + *run);
    EXPECT_EQ(val.status, 0) << val.out;
    EXPECT_EQ(val.out, line + "\n");
}

// A game begun from the title, through the menu and the story, reaches level 1 with the front
// end's records as those pages left them; its run replays all the same.
TEST_F(Runs, ARunOfAGameBegunFromTheMenuReplaysFromItsStart) {
    launch({"glutto", "-w", "-nopace", "-seed", "3"});
    for (int guard = 0; guard < 200 && !(game.level == 1 && game.gamestate == GS_LEVEL); ++guard) {
        tap(SDL_SCANCODE_RETURN);
        frames(20);
    }
    ASSERT_EQ(game.level, 1);
    ASSERT_EQ(game.gamestate, GS_LEVEL);
    openingOver();
    const std::string line = walkToTheTally();
    ASSERT_EQ(game.gamestate, GS_SCREEN) << "the tally";
    const std::vector<std::string> names = runFiles();
    ASSERT_FALSE(names.empty());
    const Outcome val = glutto("-validate runs/" + names.back());
    EXPECT_EQ(val.status, 0) << val.out;
    // the game goes on past the level; the run replayed alone ends there, "finished"
    const std::string state = line.substr(0, line.find(" result="));
    EXPECT_EQ(val.out, state + " result=finished\n");
}

TEST_F(Runs, TheBestRunIsReplacedByAFasterRunAndNotByASlowerOne) {
    playLevel1(60);
    const std::vector<uint8_t> slow = ftest::slurpBytes("runs/best-level01.rec");
    ASSERT_FALSE(slow.empty());
    playLevel1(0);
    const std::vector<uint8_t> fast = ftest::slurpBytes("runs/best-level01.rec");
    EXPECT_NE(fast, slow) << "a faster run is the new best";
    const int32_t fastClock = game.levelClock;
    playLevel1(30);
    EXPECT_EQ(ftest::slurpBytes("runs/best-level01.rec"), fast) << "a slower run leaves the best as it was";
    EXPECT_EQ(runFiles().size(), 4u) << "every won level is kept";
    EXPECT_EQ(bestTimeOf(1), fastClock);
    // the best is the fastest's own run, which replays as it was played
    EXPECT_EQ(glutto("-validate runs/best-level01.rec").status, 0);
}

TEST_F(Runs, ASecondRunOfTheSameTimeTakesAFreshName) {
    playLevel1(0);
    playLevel1(0);
    char time[32];
    M_FormatTime(game.levelClock, 60, time, sizeof time, TIME_FILE);
    const std::string base = std::string("level01-") + time;
    EXPECT_EQ(runFiles(), (std::vector<std::string>{"best-level01.rec", base + "-2.rec", base + ".rec"}));
}

TEST_F(Runs, ARunThatCannotBeWrittenIsSaidAndPlayGoesOn) {
    ftest::spitBytes("runs", {'x'});  // a file where the folder would go
    testing::internal::CaptureStderr();
    playLevel1(0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the level's run was not saved: runs is not a folder"), std::string::npos) << err;
    EXPECT_EQ(ftest::slurpBytes("runs"), std::vector<uint8_t>{'x'});
    frames(300);
    tap(SDL_SCANCODE_SPACE);
    frames(3);
    EXPECT_EQ(game.level, 2) << "the game went on";
}

TEST_F(Runs, NoRunIsKeptForASkippedLevelOrInAReplay) {
    start(1, 3);
    openingOver();
    game.cheatStruct.word[CHEAT_SKIP_REQUEST] = 1;
    for (int guard = 0; guard < 100 && game.gamestate == GS_LEVEL; ++guard) frames(1);
    ASSERT_EQ(game.player.madeIt, MADE_IT_SKIPPED);
    EXPECT_TRUE(runFiles().empty());

    playLevel1(0);
    ASSERT_EQ(runFiles().size(), 2u);
    const std::string run = runFiles()[1];
    fs::remove("runs/best-level01.rec");
    EXPECT_EQ(glutto("-replay runs/" + run + " -w -nopace").status, 0);
    EXPECT_EQ(runFiles(), std::vector<std::string>{run}) << "a replay keeps no run of its own";
}

// --- a run another player sent: its hash shows only that it came whole

// Where the game as the level began sits in a run's bytes: after the start tag and its size.
size_t startRecordAt(const std::vector<uint8_t>& run) {
    const uint32_t n = sizeof(GameRecord);
    const uint8_t tag[5] = {'S', uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    const auto at = std::search(run.begin(), run.end(), std::begin(tag), std::end(tag));
    return at == run.end() ? 0 : size_t(at - run.begin()) + sizeof tag;
}

// The run with its start record changed and the hash made again, as a forger would.
std::vector<uint8_t> forged(std::vector<uint8_t> run, void (*change)(GameRecord&)) {
    const size_t at = startRecordAt(run);
    GameRecord r;
    std::memcpy(&r, &run[at], sizeof r);
    change(r);
    std::memcpy(&run[at], &r, sizeof r);
    const uint64_t h = G_RecordHash(r);
    for (size_t i = 0; i < 8; ++i) run[at + sizeof r + 8 + i] = uint8_t(h >> (8 * i));  // after the generator's state
    return run;
}

// What the level itself decides is taken from the level the replay has just begun, so no value
// in the file can reach past a table; what a game carries from level to level is refused when
// the game could not have made it. Either way no crash, and the replay goes on or stops cleanly.
TEST_F(Runs, AForgedStartIsRefusedOrHarmless) {
    const std::string line = playLevel1(0);
    const std::vector<uint8_t> good = ftest::slurpBytes("runs/best-level01.rec");
    ASSERT_GT(startRecordAt(good), 0u);
    ASSERT_TRUE(G_DemoParse(good.data(), good.size()).empty());
    ASSERT_EQ(forged(good, [](GameRecord&) {}), good) << "the hash is made again as the game makes it";

    const struct {
        const char* what;
        void (*change)(GameRecord&);
        const char* refusal;  // "" when the level's own value is taken and the run replays as it was
    } cases[] = {
        {"another level than the header's", [](GameRecord& r) { r.level = 2; }, "another level"},
        {"an unterminated message", [](GameRecord& r) { std::memset(r.messageString, 'x', sizeof r.messageString); }, "the message"},
        {"a notice far past the texts", [](GameRecord& r) { r.notice = {1 << 30, 100}; }, "notice.msg"},
        {"a negative count of lives", [](GameRecord& r) { r.lives = -5; }, "lives"},
        {"a hiscore row past the table", [](GameRecord& r) { r.hsRank = 1000; }, "hsRank"},
        {"an options row past the page", [](GameRecord& r) { r.cfgIndex = -7; }, "cfgIndex"},
        {"a level select row past the list", [](GameRecord& r) { r.levelsRow = 1 << 20; }, "levelsRow"},
        {"a song past the list", [](GameRecord& r) { r.curMusic = 99; }, "curMusic"},
        {"a point past the boss's circuit", [](GameRecord& r) { r.bossCircleIndex = 77; }, "bossCircleIndex"},
        {"a flow step past the steps", [](GameRecord& r) { r.afterScreen = -3; }, "afterScreen"},
        {"a flow screen past the screens", [](GameRecord& r) { r.flowScreen = 40; }, "flowScreen"},
        {"an unterminated hiscore name", [](GameRecord& r) { std::memset(r.hiscores[3].name, 'A', sizeof r.hiscores[3].name); }, "hiscore row"},
        {"a negative credits position", [](GameRecord& r) { r.scrollidx = -100; }, "scrollidx"},
        {"a free monster slot's pose past the pictures", [](GameRecord& r) { r.monst[MAX_MONSTERS - 1] = MonsterRec{}, r.monst[MAX_MONSTERS - 1].pose = 5000; }, "a free monster slot"},
        {"a negative gametic", [](GameRecord& r) { r.gametic = -1; }, "gametic"},
        {"a negative platform count", [](GameRecord& r) { r.pcount = -4; }, ""},
        {"a platform count past the records", [](GameRecord& r) { r.pcount = MAX_PLATFORMS * 100; }, ""},
        {"the hero on a platform far past them", [](GameRecord& r) { r.player.platform = 1 << 28; }, ""},
        {"a start-up screen past the table", [](GameRecord& r) { r.currentScreen = 1 << 20; }, ""},
        {"a loop state of no loop", [](GameRecord& r) { r.gamestate = -9; }, ""},
        {"a monster of no kind at large", [](GameRecord& r) { r.monst[0] = MonsterRec{1 << 20, -1 << 20, 0, 9999, 0, 0, 0, -7, 1 << 30, 1, 1, 0}; }, ""},
        {"a map wider than the map", [](GameRecord& r) { r.mapLength = 1 << 30; }, ""},
        {"a hero picture past the pictures", [](GameRecord& r) { r.player.sprite = -12345; }, ""},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bad = forged(good, c.change);
        ftest::spitBytes("forged.rec", bad);
        const std::string parsed = G_DemoParse(bad.data(), bad.size());
        const Outcome val = glutto("-validate forged.rec");
        if (*c.refusal) {
            EXPECT_NE(parsed.find("damaged recording (the level's start"), std::string::npos) << c.what << ": " << parsed;
            EXPECT_NE(parsed.find(c.refusal), std::string::npos) << c.what << ": " << parsed;
            EXPECT_EQ(val.status, 2) << c.what << ": refused, not crashed";
        } else {
            EXPECT_EQ(parsed, "") << c.what;
            EXPECT_EQ(val.status, 0) << c.what << ": " << val.out;
            EXPECT_EQ(val.out, line + "\n") << c.what << ": the level's own value was played";
        }
    }
}

// --- the ghost

// The game surface's pixels as they stand.
std::vector<uint8_t> picture() {
    const auto* p = static_cast<const uint8_t*>(screen->pixels);
    return std::vector<uint8_t>(p, p + size_t(screen->pitch) * size_t(screen->h));
}

TEST_F(Runs, TheGhostIsDrawnHalfOverTheSceneAndNowhereElse) {
    start(1, 3);
    openingOver();
    frames(5);
    const int32_t gx = game.player.x + 64, gy = game.player.y;
    R_SetGhostTrack(std::vector<GhostPose>(size_t(game.levelClock) + 1, GhostPose{gx, gy, game.player.sprite}));
    G_Drawer();
    const std::vector<uint8_t> shown = picture();
    R_SetGhostTrack({});
    G_Drawer();
    const std::vector<uint8_t> hidden = picture();
    ASSERT_EQ(shown.size(), hidden.size());
    const int32_t bpp = screen->format->BytesPerPixel, left = gx - game.step;
    int inside = 0;
    for (int32_t y = 0; y < screen->h; ++y)
        for (int32_t x = 0; x < screen->w; ++x) {
            const size_t at = size_t(y * screen->pitch + x * bpp);
            const bool differs = std::memcmp(&shown[at], &hidden[at], size_t(bpp)) != 0;
            const bool inBox = x >= left && x < left + 16 && y >= gy && y < gy + 16;
            if (!inBox) {
                ASSERT_FALSE(differs) << "a pixel outside the ghost changed at " << x << "," << y;
            }
            inside += differs;
        }
    EXPECT_GT(inside, 40) << "the ghost shows";
    EXPECT_LT(inside, 16 * 16) << "through its keyed pixels the scene shows as it was";
}

// Two games of the same inputs, the ghost of the best run shown in one and hidden in the
// other, play alike: the same hashes, line and track in the runs they leave.
TEST_F(Runs, TheGhostChangesNothingInPlay) {
    playLevel1(40);  // the best run, whose ghost the next shows
    // both games begin with the same best times, which are part of the game's state
    const std::vector<uint8_t> bestTimes = ftest::slurpBytes("besttimes.dat");
    const std::string shownLine = playLevel1(0, GHOST_BEST_RUN);
    ASSERT_FALSE(R_GhostTrack().empty()) << "the ghost was there";
    const uint64_t shownHash = G_StateHash();
    ftest::spitBytes("besttimes.dat", bestTimes);
    const std::string hiddenLine = playLevel1(0, GHOST_OFF);
    EXPECT_TRUE(R_GhostTrack().empty());
    EXPECT_EQ(hiddenLine, shownLine);
    EXPECT_EQ(G_StateHash(), shownHash);
    char time[32];
    M_FormatTime(game.levelClock, 60, time, sizeof time, TIME_FILE);
    const std::string base = std::string("runs/level01-") + time;
    const std::vector<uint8_t> shown = ftest::slurpBytes(base + ".rec"), hidden = ftest::slurpBytes(base + "-2.rec");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, hidden) << "the same hashes every second, the same line and the same track";
}

// A best run that is damaged, of another version, of another level or of a whole game gives no
// ghost, and no crash.
TEST_F(Runs, OnlyARunOfThisLevelAndVersionGivesAGhost) {
    playLevel1(0);
    const std::vector<uint8_t> good = ftest::slurpBytes("runs/best-level01.rec");
    ASSERT_FALSE(G_GhostTrackOf(good.data(), good.size(), 1).empty());
    std::vector<uint8_t> otherVersion = good;
    otherVersion[16] ^= 0x20;  // a character of the version's name
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 3] ^= 0x40;
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 3 -frames 100 -record whole.rec").status, 0);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t level;
    } cases[] = {
        {"another level", good, 2},
        {"another version", otherVersion, 1},
        {"a damaged byte", flipped, 1},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), 1},
        {"garbage", {'G', 'L', 'U', 'T'}, 1},
        {"a whole game's recording", ftest::slurpBytes("whole.rec"), 1},
    };
    for (const auto& c : cases) EXPECT_TRUE(G_GhostTrackOf(c.bytes.data(), c.bytes.size(), c.level).empty()) << c.what;

    ftest::spitBytes("runs/best-level01.rec", flipped);
    endProgram();
    testing::internal::CaptureStderr();
    start(1, 3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(R_GhostTrack().empty());
    EXPECT_NE(err.find("no ghost"), std::string::npos) << err;
    openingOver();
    frames(30);
    EXPECT_EQ(game.gamestate, GS_LEVEL);
}

}  // namespace
