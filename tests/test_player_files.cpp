// The player's files as the game keeps them: glutto.cfg, hiscores.dat and savegame.dat read only
// when they are regular files, and only as far as their format goes; a hiscore table that is
// there but cannot be read left alone; a save that fails said on standard error and on screen;
// no folder for them, nothing read or written; and the temporaries of a killed write tidied at
// start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "audio/s_audio.h"
#include "core/g_game.h"
#include "files_support.h"
#include "frontend/f_frontend.h"
#include "game_support.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "video/v_video.h"

namespace fsys = std::filesystem;

namespace {

using ftest::slurp;
using ftest::spit;

// A ten-row table of the player's own, as the file holds it.
std::string playerTableFile(int32_t topScore) {
    // Fills every row with scores falling by 100 from topScore (5000, 4900, …) and names MINE0,
    // MINE1 and so on.
    for (int32_t r = 0; r < HISCORE_ROWS; ++r) {
        game.hiscores[r] = HiscoreRec{"", ORIGIN_PLAYER, {}, topScore - 100 * r};
        std::snprintf(game.hiscores[r].name, sizeof game.hiscores[r].name, "MINE%d", r);
    }
    // Returns the bytes saveBuffer leaves in ./hiscores.dat, so a test can write or compare a
    // known table.
    saveBuffer();
    return slurp("./hiscores.dat");
}

// Every test works in a fresh working folder, where the player's files go.
class PlayerFiles : public testing::Test {
  protected:
    void SetUp() override {
        old_ = fsys::current_path();
        // Player files are opened by relative path, so moving into the temporary folder keeps each
        // test's files apart.
        fsys::current_path(dir_.path());
        configFolder = nullptr;
        noPlayerFolder = 0;
        filesFrozen = 0;
        hiscoresLeftAlone = 0;
        game.notice = {};
        set50HZMode = 0;
        // 80 is the volume a test expects when no settings file was read.
        _mus_volume_100_ = 80;
        game.level = 0;
        game.saved = 0;
        M_SeedRandom(3);
    }
    void TearDown() override {
        // Undoes protectFolder before leaving the folder.
        chmod(dir_.path().c_str(), 0755);
        fsys::current_path(old_);
        noPlayerFolder = 0;
        hiscoresLeftAlone = 0;
        game.notice = {};
        game.level = 0;
    }
    // True only when every entry is one of the names and the entry count equals the number of
    // names. A leftover temporary file, or a name missing from the folder, makes it false.
    bool folderHoldsOnly(std::initializer_list<const char*> names) const {
        size_t n = 0;
        for (const auto& e : fsys::directory_iterator(dir_.path())) {
            ++n;
            bool known = false;
            for (const char* k : names) known = known || e.path().filename() == k;
            if (!known) return false;
        }
        return n == names.size();
    }
    // 0555 still lets the folder be listed and entered, but no file can be made or removed in it.
    void protectFolder() { ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0); }

    wtest::TempDir dir_;
    fsys::path old_;
};

TEST_F(PlayerFiles, PipesInPlaceOfThePlayersFilesReadAsMissing) {
    ftest::NoHang guard;  // opened as they once were, each would wait for a writer forever
    // Both files are replaced by named pipes, so reading them must not block.
    for (const char* name : {"glutto.cfg", "savegame.dat"}) ftest::makeFifo(name);
    loadConfig();
    // Neither the volume nor a saved game comes from a pipe.
    EXPECT_EQ(_mus_volume_100_, 80);
    EXPECT_EQ(loadGame(), 0);
}

TEST_F(PlayerFiles, ASettingsFileIsReadOnlyAsFarAsSettingsCanGo) {
    // a first setting, then more than any settings file needs, then a setting that would win
    spit("glutto.cfg", "mus_volume=35\n" + std::string(CONFIG_FILE_MAX, ' ') + "mus_volume=20\n");
    loadConfig();
    EXPECT_EQ(_mus_volume_100_, 35) << "what lies past the bound is not read";
}

TEST_F(PlayerFiles, AHiscoreFileThatCannotBeReadIsLeftAloneForTheRun) {
    ftest::NoHang guard;
    const struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"no read permission",
         [] {
             // 0200 is write-only for the owner, so the file exists but cannot be read.
             playerTableFile(5000);
             chmod("hiscores.dat", 0200);
         }},
        {"a named pipe", [] { ftest::makeFifo("hiscores.dat"); }},
        {"a folder", [] { fsys::create_directory("hiscores.dat"); }},
    };
    for (const Case& c : cases) {
        // remove_all also clears the folder left by the previous case.
        fsys::remove_all("hiscores.dat");
        hiscoresLeftAlone = 0;
        game.notice = {};
        c.make();
        // Recorded so the later check can prove the game neither replaced the entry nor changed
        // its kind.
        const auto kind = fsys::symlink_status("hiscores.dat").type();
        ftest::Stderr err;
        {
            ftest::AsPlayer player;
            loadHiscores();
            EXPECT_EQ(saveHiscores(90000, "NEWBIE"), 0) << c.what << ": the table in memory takes the score";
            resetHiscores();
        }
        const std::string said = err.text();
        // Loading and saving together print one line, so the failure is not reported twice.
        EXPECT_EQ(ftest::lines(said), 1) << c.what << ": said once\n" << said;
        EXPECT_NE(said.find("./hiscores.dat cannot be read"), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(fsys::symlink_status("hiscores.dat").type(), kind) << c.what;
        EXPECT_EQ(game.notice.msg, MSG_HISCORES_NOT_SAVED) << c.what;
        EXPECT_TRUE(folderHoldsOnly({"hiscores.dat"})) << c.what;
        // Only a regular file can be read back, once its read permission is restored.
        if (kind != fsys::file_type::regular) continue;
        chmod("hiscores.dat", 0600);
        loadHiscores();
        EXPECT_STREQ(game.hiscores[0].name, "MINE0") << c.what << ": the player's table is still there";
        EXPECT_EQ(game.hiscores[0].score, 5000) << c.what;
    }
}

TEST_F(PlayerFiles, ADamagedTableThatIsWriteProtectedStaysAsItIs) {
    playerTableFile(5000);
    // A score above MAX_SCORE marks the table as damaged when it is loaded.
    game.hiscores[0].score = MAX_SCORE + 1;  // a row play cannot give
    saveBuffer();
    const std::string damaged = slurp("hiscores.dat");
    // Read-only for everyone, so the altered table in memory cannot be written back.
    ASSERT_EQ(chmod("hiscores.dat", 0444), 0);
    ftest::Stderr err;
    {
        ftest::AsPlayer player;
        loadHiscores();
    }
    EXPECT_STREQ(game.hiscores[0].name, "CHEATER") << "the check still turns the table in memory";
    EXPECT_EQ(slurp("hiscores.dat"), damaged);
    const std::string said = err.text();
    EXPECT_NE(said.find("./hiscores.dat was not saved: it is write-protected"), std::string::npos) << said;
}

// Each file is first saved into a writable folder, where it must say nothing. It is then removed
// and saved again into a write-protected folder.
TEST_F(PlayerFiles, AFailedSaveIsSaidOnStandardErrorAndOnScreen) {
    const struct Case {
        const char* file;
        std::function<void()> save;
        int32_t msg;
    } cases[] = {
        {"./glutto.cfg", [] { dumpConfig(); }, MSG_SETTINGS_NOT_SAVED},
        {"./hiscores.dat", [] { saveHiscores(90000, "NEWBIE"); }, MSG_HISCORES_NOT_SAVED},
        {"./savegame.dat",
         [] {
             game.level = 5;
             saveGame();
         },
         MSG_PROGRESS_NOT_SAVED},
    };
    for (const Case& c : cases) {
        game.notice = {};
        {
            ftest::Stderr err;
            c.save();
            EXPECT_EQ(err.text(), "") << c.file << ": a save that works says nothing";
            EXPECT_EQ(game.notice.frames, 0) << c.file;
        }
        // With the file gone, the second save has to create it inside the protected folder.
        fsys::remove(c.file);
        protectFolder();
        ftest::Stderr err;
        {
            ftest::AsPlayer player;
            c.save();
        }
        // "." is the test folder, which is writable again for the next case.
        chmod(".", 0755);
        const std::string said = err.text();
        EXPECT_EQ(ftest::lines(said), 1) << said;
        EXPECT_EQ(said.rfind(std::string("glutto: ") + c.file + " was not saved: ", 0), 0u) << said;
        EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
        EXPECT_EQ(game.notice.msg, c.msg) << c.file;
        EXPECT_EQ(game.notice.frames, 120) << c.file << ": two seconds";
        // A failed save leaves no file behind under the final name.
        EXPECT_FALSE(fsys::exists(c.file));
    }
    game.notice = {};
    filesFrozen = 1;  // a replay writes nothing, so nothing can fail
    protectFolder();
    ftest::Stderr err;
    dumpConfig();
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(game.notice.frames, 0);
    filesFrozen = 0;
}

TEST_F(PlayerFiles, WithNoFolderForThemNothingIsReadOrWrittenAndThatIsSaidOnce) {
    spit("glutto.cfg", "mus_volume=35\n");
    ftest::Stderr err;
    // The second argument is the reason, and it appears in the single line printed.
    G_UsePlayerFolder(nullptr, "no home");
    loadConfig();
    loadHiscores();
    game.level = 5;
    saveGame();
    dumpConfig();
    const std::string said = err.text();
    EXPECT_EQ(ftest::lines(said), 1) << said;
    EXPECT_NE(said.find("no folder for the player's files (no home)"), std::string::npos) << said;
    EXPECT_EQ(_mus_volume_100_, 80) << "the working folder is not the player's";
    // Nothing was written, and the working folder's settings file is untouched.
    EXPECT_TRUE(folderHoldsOnly({"glutto.cfg"}));
    EXPECT_EQ(slurp("glutto.cfg"), "mus_volume=35\n");
    EXPECT_EQ(game.notice.msg, MSG_SETTINGS_NOT_SAVED) << "the game says so too";

    // Naming a folder clears noPlayerFolder and makes configFolder that path; it is set back to
    // nullptr afterwards so no later test reads it.
    G_UsePlayerFolder(dir_.path().c_str(), "");
    EXPECT_EQ(noPlayerFolder, 0);
    EXPECT_STREQ(configFolder, dir_.path().c_str());
    configFolder = nullptr;
}

// --- the notice in the frame loop, and the tidying at start-up

class PlayerFilesInAGame : public gametest::GameRun {
  protected:
    void SetUp() override {
        GameRun::SetUp();
        filesFrozen = 0;
        noPlayerFolder = 0;
        game.notice = {};
        game.windowClosed = game.done = game.escape = 0;  // what another suite's close or Escape may have left
    }
    void TearDown() override {
        game.notice = {};
        GameRun::TearDown();
    }
};

TEST_F(PlayerFilesInAGame, StaleTemporariesGoAtStartUpAndTheNoticeCountsDownInTheTicker) {
    // The temporaries are given a write time an hour old, so start-up treats them as left behind
    // by a write that never finished.
    const auto longAgo = fsys::file_time_type::clock::now() - std::chrono::hours(1);
    // Each name is a player file's name followed by ".new-" and a suffix.
    for (const char* name : {"glutto.cfg.new-a1B2c3", "hiscores.dat.new-x9Y8z7", "savegame.dat.new-QwErTy"}) {
        spit(name, "half");
        fsys::last_write_time(name, longAgo);
    }
    lay(1, wtest::LevelBytes(40).ground(13));
    start(1, 5);
    for (const char* name : {"glutto.cfg.new-a1B2c3", "hiscores.dat.new-x9Y8z7", "savegame.dat.new-QwErTy"})
        EXPECT_FALSE(fsys::exists(name)) << name;

    // A notice starts at 120 frames and counts down one per frame: 1 is left after 119 frames, and
    // 0 after the 120th.
    showNotice(MSG_PROGRESS_NOT_SAVED);
    frames(119);
    EXPECT_EQ(game.notice.frames, 1);
    frames(1);
    EXPECT_EQ(game.notice.frames, 0);
}

TEST_F(PlayerFilesInAGame, TheNoticeShowsOnThePlayScreensBottomLineAndDrawingLeavesItBe) {
    lay(1, wtest::LevelBytes(40).ground(13));
    start(1, 5);
    openingOver();
    const auto row = [](int y) {
        // Copies one whole pixel row, pitch bytes long, padding included.
        const uint8_t* p = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        return std::string(reinterpret_cast<const char*>(p), size_t(screen->pitch));
    };
    const auto bottomLine = [&] {
        std::string rows;
        // Rows 232 to 239 are the bottom eight pixel rows of the 240-row play screen.
        for (int y = 232; y < 240; ++y) rows += row(y);
        return rows;
    };
    G_Drawer();
    const std::string without = bottomLine();
    // A notice with 50 frames left.
    game.notice = {MSG_PROGRESS_NOT_SAVED, 50};
    G_Drawer();
    const std::string with = bottomLine();
    // Drawing does not count the notice down; only frames do.
    EXPECT_EQ(game.notice.frames, 50) << "drawing changes nothing";
    EXPECT_NE(with, without);
    // the line is the text drawn over what was there
    game.notice = {};
    G_Drawer();
    // Drawing the notice's text centred at row 232 over a plain frame must give the same bottom
    // line as drawing with the notice.
    drawTextCenterAt(screen, message(MSG_PROGRESS_NOT_SAVED), 232, font);
    EXPECT_EQ(bottomLine(), with);
}

}  // namespace
