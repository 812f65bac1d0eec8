// The hiscore table and its file, the name entry frame by frame, the saved game, and what a
// failed write leaves behind.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "files_support.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "input_support.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "temp_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file into bytes; a missing file opens nothing and gives an empty vector, which
// several tests use to mean "nothing was written".
Bytes slurp(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Truncates before writing, so an empty vector leaves an empty file rather than the old contents.
void spit(const char* path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The running XOR written out the long way, independent of the game's own functions.
Bytes encodeByHand(const Bytes& plain) {
    // Each coded byte is the plain byte XORed with the coded byte before it, and the first uses
    // HISCORE_KEY instead. For plain {p0, p1} that is c0 = p0 ^ K and c1 = p1 ^ c0, so decoding
    // byte i needs only c[i] and c[i-1].
    Bytes c(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) c[i] = uint8_t(plain[i] ^ (i ? c[i - 1] : HISCORE_KEY));
    return c;
}

Bytes plainTable() {
    Bytes b(HISCORE_FILE_SIZE);
    // The table is copied as raw memory, so the file's rows are the struct's bytes; the short-file
    // test below treats each row as 16 bytes.
    std::memcpy(b.data(), game.hiscores, b.size());  // the memory layout is the file's on this machine
    return b;
}

// Every test works in a fresh folder, on a table in its state before any file was read.
class InFolder : public testing::Test {
  protected:
    // Moves into a new temporary folder so the "./" names from filename() land there. It then
    // resets the table to unnamed default rows and clears the cheat, notice, rank and saved state
    // left by earlier tests.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = ttest::makeTempFolder("hs");
        // An empty path means the folder could not be made; stopping here keeps the test from
        // changing into, and later removing, a bad path.
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
        // Row r scores 1000 - 100 * r, so row 0 holds 1000 and row 9 holds 100, best first.
        for (int32_t r = 0; r < HISCORE_ROWS; ++r) game.hiscores[r] = HiscoreRec{"", ORIGIN_DEFAULT, {}, 1000 - 100 * r};
        game.cheatStruct = {};
        filesFrozen = 0;
        hiscoresLeftAlone = 0;
        game.notice = {};
        game.hsRank = -1;
        game.saved = 0;
        // A fixed seed makes generated names and scores the same on every run.
        M_SeedRandom(7);
    }
    void TearDown() override {
        // The old working folder is restored before the temporary one is removed, so later tests
        // do not run inside a deleted folder; the error code keeps a failed removal from throwing.
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A table of ten player rows with the given scores, best first.
    static void playerTable(std::initializer_list<int32_t> scores) {
        // Only as many rows as scores are given are replaced; each gets the name ROW followed by
        // its index, cut by snprintf to the name field's size.
        int32_t r = 0;
        for (int32_t s : scores) {
            game.hiscores[r] = HiscoreRec{"", ORIGIN_PLAYER, {}, s};
            std::snprintf(game.hiscores[r].name, sizeof game.hiscores[r].name, "ROW%d", r);
            ++r;
        }
    }

  private:
    std::filesystem::path old_;
    std::string dir_;
};

}  // namespace

// --- names and files

TEST(SettingsFiles, NamesLieInTheWorkingFolder) {
    // With no folder the name is "./name.ext", and with one it is "./folder/name.ext", both
    // relative to the working folder.
    EXPECT_STREQ(filename(nullptr, "hiscores", "dat"), "./hiscores.dat");
    EXPECT_STREQ(filename("cfg", "savegame", "dat"), "./cfg/savegame.dat");
}

// Each default name must be 3 to 8 upper-case letters or digits and must not be a cheat word. The
// set's size equal to HISCORE_DEFAULT_NAMES proves there are no duplicates.
TEST(DefaultNames, ThirtySixDistinctHandles) {
    std::set<std::string> seen;
    for (const char* n : score_names) {
        const std::string s = n;
        EXPECT_GE(s.size(), 3u) << s;
        EXPECT_LE(s.size(), 8u) << s;
        for (char c : s) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << s;
        EXPECT_NE(s, "DERIVO") << "a generated row must not unlock a cheat";
        EXPECT_NE(s, "CHEATER");
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), size_t(HISCORE_DEFAULT_NAMES));
}

// The input includes 0x00 and 0xFF bytes so the chain is tested across both extremes. A length of
// zero or a negative length must leave the buffer untouched.
TEST(HiscoreCoding, RunningXorBothWays) {
    Bytes plain = {0x00, 0x5D, 0xFF, 'A', 'B', 0x00, 0x01};
    Bytes coded = plain;
    codebuf(coded.data(), int32_t(coded.size()), HISCORE_KEY);
    EXPECT_EQ(coded, encodeByHand(plain));
    decodebuf(coded.data(), int32_t(coded.size()), HISCORE_KEY);
    EXPECT_EQ(coded, plain);
    codebuf(coded.data(), 0, HISCORE_KEY);  // nothing to do
    codebuf(coded.data(), -3, HISCORE_KEY);
    EXPECT_EQ(coded, plain);
}

// resetHiscores writes the table at once; the file must be exactly the memory image coded by hand,
// and decoding then coding again must give back the same bytes.
TEST_F(InFolder, TheFileIsTheTableEncodedInOneHundredSixtyBytes) {
    resetHiscores();
    const Bytes file = slurp("./hiscores.dat");
    ASSERT_EQ(file.size(), size_t(HISCORE_FILE_SIZE));
    EXPECT_EQ(file, encodeByHand(plainTable()));
    Bytes again = file;  // decoding and encoding again gives the same bytes
    decodebuf(again.data(), HISCORE_FILE_SIZE, HISCORE_KEY);
    EXPECT_EQ(again, plainTable());
    codebuf(again.data(), HISCORE_FILE_SIZE, HISCORE_KEY);
    EXPECT_EQ(again, file);
}

TEST_F(InFolder, AGeneratedTableHasDistinctNamesAndScoresInEachRowsBand) {
    // With no file, loading builds a table and writes it immediately, so the file exists
    // afterwards.
    loadHiscores();  // no file yet: a generated table, written at once
    EXPECT_EQ(slurp("./hiscores.dat").size(), size_t(HISCORE_FILE_SIZE));
    std::set<std::string> names;
    for (int32_t k = 0; k < HISCORE_ROWS; ++k) {
        EXPECT_EQ(game.hiscores[k].origin, ORIGIN_DEFAULT);
        // Row k must score from 1000 - 100k to 1099 - 100k, so row 3 lies between 700 and 799; the
        // bands never overlap, so the table stays in order.
        EXPECT_GE(game.hiscores[k].score, 1000 - 100 * k);
        EXPECT_LE(game.hiscores[k].score, 1099 - 100 * k);
        names.insert(game.hiscores[k].name);
    }
    EXPECT_EQ(names.size(), size_t(HISCORE_ROWS));
}

// --- insertion

TEST_F(InFolder, InsertionKeepsOlderEqualScoresAbove) {
    // Each case pairs a score with the row it should take, or -1 when it stays out of the table.
    struct Case {
        int32_t score, row;
    } cases[] = {
        {100, -1},   // equal to row 9: not in the table
        {99, -1},
        {101, 9},
        {500, 6},    // equal to row 5: just below it
        {1000, 1},
        {1001, 0},
    };
    for (const Case& c : cases) {
        playerTable({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
        // The file is deleted first so that a score left out can be seen to write nothing at all.
        std::remove("./hiscores.dat");
        const Bytes before = plainTable();
        // An equal score goes below the older row. For example, 500 meets row 5's 500 and lands at
        // row 6, and the old 100 in row 9 falls off.
        EXPECT_EQ(saveHiscores(c.score, "NEWBIE"), c.row) << c.score;
        if (c.row < 0) {
            EXPECT_EQ(plainTable(), before) << c.score;
            EXPECT_TRUE(slurp("./hiscores.dat").empty()) << "nothing changed, nothing written";
            continue;
        }
        EXPECT_STREQ(game.hiscores[c.row].name, "NEWBIE");
        EXPECT_EQ(game.hiscores[c.row].origin, ORIGIN_PLAYER);
        EXPECT_EQ(game.hiscores[c.row].score, c.score);
        for (int32_t r = 0; r < HISCORE_ROWS; ++r) {  // rows above stay, rows below move down one
            if (r == c.row) continue;
            // Rows below the new one hold the score of the row above them. With 1000 entering at
            // row 1, row 2 must hold 900, which is was = 1.
            const int32_t was = r < c.row ? r : r - 1;
            EXPECT_EQ(game.hiscores[r].score, 1000 - 100 * was) << c.score << " row " << r;
        }
        // A score that enters is written straight away, and the file matches the new table coded
        // by hand.
        EXPECT_EQ(slurp("./hiscores.dat"), encodeByHand(plainTable()));
    }
}

TEST_F(InFolder, LongNamesAreCutToEightAndDerivoUnlocksTheSkip) {
    // The score 5000 beats every row, so it takes row 0, and the ten-letter name is kept to its
    // first eight letters.
    EXPECT_EQ(saveHiscores(5000, "ABCDEFGHIJ"), 0);
    EXPECT_STREQ(game.hiscores[0].name, "ABCDEFGH");
    EXPECT_EQ(game.cheatStruct.word[CHEAT_SKIP_OPTION], 0);
    // Entering the name DERIVO sets the skip cheat, which was still clear after the ordinary name.
    saveHiscores(4000, "DERIVO");
    EXPECT_EQ(game.cheatStruct.word[CHEAT_SKIP_OPTION], 1);
}

// --- loading and its check

TEST_F(InFolder, TheLoadCheckTurnsATamperedTableIntoCheaters) {
    // The tamper function changes row 6, and the case states whether loading should accept the
    // table. The cases show the rule: scores from 0 to MAX_SCORE, a terminated name, and an origin
    // up to ORIGIN_CHEATER.
    struct Case {
        const char* what;
        void (*tamper)(HiscoreRec&);
        bool passes;
    } cases[] = {
        {"50000", [](HiscoreRec& r) { r.score = 50000; }, true},
        {"above 50000, which play can reach", [](HiscoreRec& r) { r.score = 50001; }, true},
        {"the best score play can give", [](HiscoreRec& r) { r.score = MAX_SCORE; }, true},
        {"above the best play can give", [](HiscoreRec& r) { r.score = MAX_SCORE + 1; }, false},
        {"negative", [](HiscoreRec& r) { r.score = -1; }, false},
        {"most negative", [](HiscoreRec& r) { r.score = INT32_MIN; }, false},
        {"unterminated name", [](HiscoreRec& r) { std::memcpy(r.name, "ABCDEFGHI", 9); }, false},
        {"origin 2", [](HiscoreRec& r) { r.origin = ORIGIN_CHEATER; }, true},
        {"origin 3", [](HiscoreRec& r) { r.origin = 3; }, false},
    };
    for (const Case& c : cases) {
        playerTable({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
        c.tamper(game.hiscores[6]);
        // saveBuffer writes the tampered table as it stands; only loading applies the check.
        saveBuffer();
        const Bytes written = slurp("./hiscores.dat");
        // Memory is overwritten with scores of 1, so a table that passes must visibly have come
        // from the file.
        playerTable({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        loadHiscores();
        if (c.passes) {
            EXPECT_STREQ(game.hiscores[0].name, "ROW0") << c.what;
            EXPECT_EQ(game.hiscores[9].score, 100) << c.what;
            // A table that passes is not written back, so the file stays byte for byte the same.
            EXPECT_EQ(slurp("./hiscores.dat"), written) << c.what << ": a table that passes is not written";
            continue;
        }
        // If any one row fails, every row becomes CHEATER with ORIGIN_CHEATER and
        // HISCORE_CHEATER_SCORE, not just the bad row.
        for (const HiscoreRec& r : game.hiscores) {
            EXPECT_STREQ(r.name, "CHEATER") << c.what;
            EXPECT_EQ(r.origin, ORIGIN_CHEATER) << c.what;
            EXPECT_EQ(r.score, HISCORE_CHEATER_SCORE) << c.what;
        }
        EXPECT_EQ(slurp("./hiscores.dat"), encodeByHand(plainTable())) << c.what << ": written back at once";
    }
}

// On load, default rows and nameless rows get fresh names from score_names and keep their scores
// and origins, while named player rows stay as they are. None of this renaming writes the file.
TEST_F(InFolder, GeneratedRowsGetFreshNamesButKeepTheirScores) {
    playerTable({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
    game.hiscores[2] = HiscoreRec{"OLDNAME", ORIGIN_DEFAULT, {}, 777};
    game.hiscores[5] = HiscoreRec{"", ORIGIN_PLAYER, {}, 555};  // a nameless row gets a name too
    game.hiscores[7] = HiscoreRec{"DERIVO", ORIGIN_PLAYER, {}, 333};
    saveBuffer();
    const Bytes written = slurp("./hiscores.dat");
    loadHiscores();
    EXPECT_STRNE(game.hiscores[2].name, "OLDNAME");
    // A count of exactly one shows that the new name is one of the default names.
    EXPECT_EQ(std::count(std::begin(score_names), std::end(score_names), std::string(game.hiscores[2].name)), 1);
    EXPECT_EQ(game.hiscores[2].score, 777);
    EXPECT_EQ(game.hiscores[2].origin, ORIGIN_DEFAULT);
    EXPECT_STRNE(game.hiscores[5].name, "");
    EXPECT_STRNE(game.hiscores[5].name, game.hiscores[2].name);
    EXPECT_EQ(game.hiscores[5].origin, ORIGIN_PLAYER);
    EXPECT_STREQ(game.hiscores[4].name, "ROW4");
    EXPECT_EQ(game.cheatStruct.word[CHEAT_SKIP_OPTION], 1) << "DERIVO in the table unlocks the skip";
    EXPECT_EQ(slurp("./hiscores.dat"), written);
}

TEST_F(InFolder, AShortFileIsReadAsFarAsItGoes) {
    playerTable({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
    saveBuffer();
    Bytes file = slurp("./hiscores.dat");
    // The file is cut to 40 bytes, so rows 0 and 1 are whole and row 2 is only half there.
    file.resize(2 * 16 + 8);  // two rows and the first half of the third's name
    spit("./hiscores.dat", file);
    // These scores of 10 down to 1 are in range, so the rows left over from memory pass the check.
    for (int32_t r = 0; r < HISCORE_ROWS; ++r) game.hiscores[r] = HiscoreRec{"", ORIGIN_DEFAULT, {}, 10 - r};
    loadHiscores();
    EXPECT_STREQ(game.hiscores[0].name, "ROW0");
    EXPECT_EQ(game.hiscores[1].score, 900);
    // the rest keeps what the table held: generated rows, which get names
    for (int32_t r = 2; r < HISCORE_ROWS; ++r) {
        // From row 2 on, each row keeps the score and origin from memory, and being default rows
        // they still get names.
        EXPECT_EQ(game.hiscores[r].score, 10 - r) << r;
        EXPECT_EQ(game.hiscores[r].origin, ORIGIN_DEFAULT) << r;
        EXPECT_NE(game.hiscores[r].name[0], 0) << r;
    }
    EXPECT_EQ(slurp("./hiscores.dat"), file) << "the check passed, so nothing was written";
}

TEST_F(InFolder, AnEmptyFileKeepsTheTableItFinds) {
    // An empty file replaces nothing: the scores stay those set by SetUp, and the unnamed default
    // rows are given names.
    spit("./hiscores.dat", {});
    loadHiscores();
    EXPECT_EQ(game.hiscores[0].score, 1000);
    EXPECT_EQ(game.hiscores[9].score, 100);
    EXPECT_NE(game.hiscores[9].name[0], 0);
}

// --- the name entry, frame by frame

namespace {

// Key events carry scancode then keycode; a click carries the button, then x and y.
InputEvent keyDown(int32_t scancode, int32_t keycode) { return {IE_KEYDOWN, scancode, keycode, 0}; }
InputEvent keyUp(int32_t scancode) { return {IE_KEYUP, scancode, 0, 0}; }
InputEvent click(int32_t x, int32_t y) { return {IE_MOUSEDOWN, SDL_BUTTON_LEFT, x, y}; }
// SDL's letter scancodes run from A to Z in order and its letter keycodes are the lower-case ASCII
// characters, so only 'a' to 'z' may be passed here.
InputEvent letterDown(char c) { return keyDown(SDL_SCANCODE_A + (c - 'a'), c); }
InputEvent letterUp(char c) { return keyUp(SDL_SCANCODE_A + (c - 'a')); }

class NameEntry : public InFolder {
  protected:
    // With rows 1000 to 100 in steps of 100, the score 650 falls between 700 and 600 and takes row
    // 4. The input and flag state is cleared so no key seems held.
    void SetUp() override {
        InFolder::SetUp();
        playerTable({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
        game.score = 650;
        game.lastKey = game.lastKeyTyped = game.lastKeySym = game.lastMouse = 0;
        game.jump = game.space = game.escape = game.done = 0;
    }
    // One frame as the loop runs it: the poll, then the screen's update; 1 when it ended.
    int32_t frame(std::initializer_list<InputEvent> events = {}) {
        // The events are fed in before update runs, as in the game loop, and frames counts the
        // frames since start().
        inputtest::poll(events);
        ++frames;
        return nameEntryScreen.update();
    }
    // Frames with no input until the entry reads input again (or ends).
    int32_t idle(int32_t n) {
        // Returns 1 as soon as any frame ends the entry, so a caller can tell an early end from a
        // full wait.
        for (int32_t i = 0; i < n; ++i)
            if (frame()) return 1;
        return 0;
    }
    int32_t start() {
        frames = 0;
        nameEntryScreen.init();
        // With no key held, this first frame must return 0, because the entry runs until a name is
        // confirmed.
        return frame();  // nothing held: the entry starts at once
    }
    int32_t type(char c) {
        // Press, release and nine idle frames make eleven frames in all, the same spacing as a
        // held key's repeat, so the next key is read.
        if (frame({letterDown(c)})) return 1;
        if (frame({letterUp(c)})) return 1;
        return idle(9);
    }
    // hsRank is -1 when the score did not enter the table, and the placeholder text makes that
    // case visible in failure messages.
    std::string stored() const { return game.hsRank >= 0 ? game.hiscores[game.hsRank].name : "(none)"; }
    int32_t frames = 0;
};

}  // namespace

// A score of 100 only ties row 9, so the first update returns 1, no rank is given and the table is
// left as it was.
TEST_F(NameEntry, AScoreThatDoesNotMakeTheTableEndsAtOnce) {
    game.score = 100;
    nameEntryScreen.init();
    EXPECT_EQ(nameEntryScreen.update(), 1);
    EXPECT_EQ(game.hsRank, -1);
    EXPECT_EQ(game.hiscores[9].score, 100);
}

TEST_F(NameEntry, TypingAAndBGivesAB) {
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(type('a'), 0);
    ASSERT_EQ(type('b'), 0);
    // A pressed confirm key does nothing until it is released: the press and a held frame both
    // return 0.
    EXPECT_EQ(frame({keyDown(SDL_SCANCODE_SPACE, SDLK_SPACE)}), 0) << "jump ends the entry once it is let go";
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(frame({keyUp(SDL_SCANCODE_SPACE)}), 1);
    EXPECT_EQ(stored(), "AB");
    // Typed letters are stored in upper case, and the entry sits in the row where 650 was placed.
    EXPECT_EQ(game.hsRank, 4);
    EXPECT_EQ(game.hiscores[4].score, 650);
}

// The name starts as a single dot, so confirming at once stores just ".".
TEST_F(NameEntry, ConfirmingAtOnceStoresTheSingleDot) {
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(frame({keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)}), 0);
    EXPECT_EQ(frame({keyUp(SDL_SCANCODE_RETURN)}), 1);
    EXPECT_EQ(stored(), ".");
}

TEST_F(NameEntry, NineLettersStoreEightAndEnd) {
    ASSERT_EQ(start(), 0);
    for (char c : std::string("abcdefgh")) ASSERT_EQ(type(c), 0) << c;
    // Unlike confirm, the ninth letter ends the entry on its press, and only eight letters are
    // kept.
    EXPECT_EQ(frame({letterDown('i')}), 1) << "the ninth letter ends the entry";
    frame({letterUp('i')});
    EXPECT_EQ(stored(), "ABCDEFGH");
}

TEST_F(NameEntry, HoldingRightPastTheLastPlaceEndsWithTheDotsKept) {
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(frame({keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT)}), 0);  // to place 1
    // a held direction repeats every 11 frames: six more moves, then the step past place 7
    EXPECT_EQ(idle(6 * 11 + 10), 0);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(frames, 1 + 1 + 7 * 11);
    frame({keyUp(SDL_SCANCODE_RIGHT)});
    // Each place the cursor reached holds A, while place 0 still holds the dot it started with.
    EXPECT_EQ(stored(), ".AAAAAAA") << "the first place was never touched";
}

// The trace shows the letter order: down from the dot goes to Z; up from Z goes to a space and
// then to A. The dot appears only as the starting value.
TEST_F(NameEntry, UpAndDownWalkTheAlphabetThroughTheSpace) {
    ASSERT_EQ(start(), 0);
    frame({keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN)});  // "." -> "Z"
    idle(10);
    frame();                                         // "Z" -> "Y"
    frame({keyUp(SDL_SCANCODE_DOWN)});
    idle(9);
    frame({keyDown(SDL_SCANCODE_UP, SDLK_UP)});      // "Y" -> "Z"
    idle(10);
    frame();                                         // "Z" -> " "
    idle(10);
    frame();                                         // " " -> "A"
    idle(10);
    frame();                                         // "A" -> "B"
    frame({keyUp(SDL_SCANCODE_UP)});
    idle(9);
    frame({keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)});
    EXPECT_EQ(frame({keyUp(SDL_SCANCODE_RETURN)}), 1);
    EXPECT_EQ(stored(), "B");
}

TEST_F(NameEntry, TheMouseColumnRule) {
    // The name starts at x 96 in 16-pixel letters; the column is rounded toward zero, so the
    // 15 pixels left of the name still count as its first letter.
    struct Case {
        int32_t x, y;
        const char* name;  // the name stored when confirmed right after
    } cases[] = {
        {96 + 3 * 16 + 5, 120, "...A"},  // another column: the cursor goes there
        {96 + 7 * 16 + 15, 120, ".......A"},
        {96 + 8 * 16, 120, "."},         // right of the name: ignored
        {80, 120, "."},                  // a full letter left of it: ignored
        {81, 150, "Z"},                  // the letter under the cursor, lower half: back
        {100, 143, "A"},                 // upper half (143 is not below the middle): forward
        {100, 144, "Z"},
    };
    // (x - 96) / 16 gives the column: x 81 gives -15 / 16 = 0, still the first letter, while x 80
    // gives -1 and is ignored, as is column 8. On the current column, y 143 or less steps forward
    // and 144 or more steps back.
    for (const Case& c : cases) {
        // The previous case wrote the table, so the file is removed and the rows are rebuilt
        // before each start().
        std::remove("./hiscores.dat");
        playerTable({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
        ASSERT_EQ(start(), 0);
        frame({click(c.x, c.y)});
        EXPECT_EQ(idle(10), 0);
        // Ten idle frames and then one more reach the point where a held key would repeat; here
        // nothing happens, because a click makes only one step.
        EXPECT_EQ(frame(), 0) << "a click stands for one step, not a held direction";
        frame({keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)});
        EXPECT_EQ(frame({keyUp(SDL_SCANCODE_RETURN)}), 1);
        EXPECT_EQ(stored(), c.name) << c.x << "," << c.y;
    }
}

TEST_F(NameEntry, AKeyStillHeldFromPlayIsLetGoFirst) {
    // The key is pressed before init, as if held from play; neither it nor its release may confirm
    // the name.
    inputtest::poll({keyDown(SDL_SCANCODE_SPACE, SDLK_SPACE)});  // jump held when the game ended
    nameEntryScreen.init();
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(frame(), 0) << "the held jump does not confirm the entry";
    EXPECT_EQ(frame({keyUp(SDL_SCANCODE_SPACE)}), 0);
    EXPECT_EQ(type('z'), 0);
    frame({keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)});
    EXPECT_EQ(frame({keyUp(SDL_SCANCODE_RETURN)}), 1);
    EXPECT_EQ(stored(), "Z");
}

TEST_F(NameEntry, EscapeDoesNotCancel) {
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(frame({keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}), 0);
    EXPECT_EQ(frame({keyUp(SDL_SCANCODE_ESCAPE)}), 0);
    // Both flags are cleared by hand so the frames that follow start with neither set, whatever
    // the escape key left behind.
    game.done = 0;
    game.escape = 0;
    ASSERT_EQ(type('q'), 0);
    frame({keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)});
    EXPECT_EQ(frame({keyUp(SDL_SCANCODE_RETURN)}), 1);
    EXPECT_EQ(stored(), "Q");
}

// --- the saved game

TEST_F(InFolder, SavedGameRecordsAreAcceptedOnlyWhenConsistent) {
    // The record has four bytes: b0 and b2 form a 16-bit mask, b1 = b2 ^ level and b3 = b0 ^
    // level. For the first case, mask 0x1234 and level 1 give 12 35 34 13. Only levels 1 to 34 are
    // accepted, and masks 0 and 0xFFFF are refused.
    struct Case {
        Bytes bytes;
        int32_t level;
    } cases[] = {
        {{0x12, 0x34 ^ 1, 0x34, 0x12 ^ 1}, 1},
        {{0x00, 0x01 ^ 7, 0x01, 0x00 ^ 7}, 7},       // mask 0x0001
        {{0xFF, 0xFE ^ 34, 0xFE, 0xFF ^ 34}, 34},    // mask 0xFFFE
        {{0x00, 0x01, 0x00, 0x01}, 0},               // mask 0
        {{0xFF, 0xFF ^ 5, 0xFF, 0xFF ^ 5}, 0},       // mask 0xFFFF
        {{0x12, 0x34 ^ 0, 0x34, 0x12 ^ 0}, 0},       // level 0
        {{0x12, 0x34 ^ 35, 0x34, 0x12 ^ 35}, 0},     // level 35
        {{0x12, 0x34 ^ 3, 0x34, 0x12 ^ 4}, 0},       // byte 3 does not match
        {{0x12, 0x34 ^ 3, 0x34}, 0},                 // short
        {{}, 0},                                     // empty
        {{0x12, 0x34 ^ 3, 0x34, 0x12 ^ 3, 0x99}, 3}, // only the first four bytes count
    };
    for (const Case& c : cases) {
        spit("./savegame.dat", c.bytes);
        // loadGame returns 0 for any record it refuses, including short and empty files.
        EXPECT_EQ(loadGame(), c.level) << testing::PrintToString(c.bytes);
    }
    std::remove("./savegame.dat");
    EXPECT_EQ(loadGame(), 0) << "missing";
}

TEST_F(InFolder, EveryCompletedLevelSurvivesTheRoundTrip) {
    for (int32_t completed = 1; completed <= 34; ++completed) {
        // A save stores the level before the current one, so level 2 records 1 completed level.
        game.level = completed + 1;  // the flow has moved on when it saves
        saveGame();
        EXPECT_EQ(game.saved, completed);
        const Bytes b = slurp("./savegame.dat");
        ASSERT_EQ(b.size(), 4u);
        // The mask read back from b0 and b2 must never be one of the two values that loading
        // refuses.
        EXPECT_NE(b[0] << 8 | b[2], 0);
        EXPECT_NE(b[0] << 8 | b[2], 0xFFFF);
        EXPECT_EQ(loadGame(), completed);
    }
    // The level is reset so later tests do not start with it set.
    game.level = 0;
}

namespace {
std::vector<int32_t> draws;
size_t drawn = 0;
// Hands out the prepared values in order and counts how many saveMask used.
int32_t scripted() { return draws[drawn++]; }
}  // namespace

// Only the low 16 bits of each draw are used, and 0 and 0xFFFF are refused. In the second case, 0,
// 0xFFFF, 0x10000 and 0x1FFFF all reduce to a refused value, and 0x20001 gives 1 on the fifth
// draw. After ten refused draws the fallback is returned and an eleventh draw is never made.
TEST(SaveMask, DrawsUpToTenTimesThenFallsBack) {
    struct Case {
        std::vector<int32_t> draws;
        int32_t mask;
        size_t used;
    } cases[] = {
        {{0x1234}, 0x1234, 1},
        {{0, 0xFFFF, 0x10000, 0x1FFFF, 0x20001}, 0x0001, 5},  // only the low 16 bits count
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFE}, 0xFFFE, 10},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0x1234}, SAVE_FALLBACK_MASK, 10},
    };
    for (const Case& c : cases) {
        draws = c.draws;
        drawn = 0;
        EXPECT_EQ(saveMask(scripted), c.mask);
        EXPECT_EQ(drawn, c.used);
    }
    EXPECT_NE(SAVE_FALLBACK_MASK, 0);
    EXPECT_NE(SAVE_FALLBACK_MASK, 0xFFFF);
}

// --- failed writes leave the old files as they were

namespace {

// Files may grow to `bytes` at most while it lives; a longer write fails as on a full disk.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered. SIGXFSZ is ignored so that a write past the limit fails with
    // an error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    // Puts back the old limit before the old handler, so the signal cannot arrive while it is
    // still set to be ignored.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace

TEST_F(InFolder, AFailedWriteLeavesTheOldFilesByteForByte) {
    struct Case {
        const char* what;
        void (*breakWrites)();
    } cases[] = {
        {"no room for a new file beside them", [] { chmod(".", 0555); }},
        {"replaying a recording", [] { filesFrozen = 1; }},
    };
    for (const Case& c : cases) {
        ftest::Stderr quiet;  // a failed save says so: not the point here
        playerTable({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
        saveBuffer();
        game.level = 6;
        saveGame();
        const Bytes oldTable = slurp("./hiscores.dat"), oldSave = slurp("./savegame.dat");
        // Writes are broken only after the old files exist, so they can be compared byte for byte.
        c.breakWrites();
        {
            ftest::AsPlayer player;
            // 750 goes between 800 and 700 to row 3, and the table in memory changes even though
            // nothing reaches the disk.
            EXPECT_EQ(saveHiscores(750, "KEEPME"), 3) << c.what;
            game.level = 9;
            saveGame();
        }
        // Both are undone before checking, so the next case can write and TearDown can remove the
        // folder.
        filesFrozen = 0;
        chmod(".", 0755);
        EXPECT_EQ(slurp("./hiscores.dat"), oldTable) << c.what;
        EXPECT_EQ(slurp("./savegame.dat"), oldSave) << c.what;
        EXPECT_STREQ(game.hiscores[3].name, "KEEPME") << c.what << ": the table in memory stays plain and valid";
        EXPECT_EQ(game.hiscores[4].score, 700) << c.what;
        // Level 9 means 8 levels completed, but the file still holds the earlier save of level 6,
        // so it loads as 5.
        EXPECT_EQ(game.saved, 8) << c.what << ": the run still knows the level";
        EXPECT_EQ(loadGame(), 5) << c.what;
    }
    game.level = 0;
}

TEST_F(InFolder, AWriteThatFailsHalfWayLeavesTheOldFile) {
    playerTable({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
    saveBuffer();
    game.level = 6;
    saveGame();
    const Bytes oldTable = slurp("./hiscores.dat"), oldSave = slurp("./savegame.dat");
    {
        ftest::Stderr quiet;
        // The limit lives only in this block, so the saves inside it fail after two bytes and the
        // checks after it run without a limit.
        FileSizeLimit limit(2);  // the disk fills up two bytes into each new file
        saveHiscores(750, "KEEPME");
        game.level = 9;
        saveGame();
    }
    game.level = 0;
    EXPECT_EQ(slurp("./hiscores.dat"), oldTable);
    EXPECT_EQ(slurp("./savegame.dat"), oldSave);
    // Exactly two entries, hiscores.dat and savegame.dat, show that no partly written file was
    // left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator{}), 2)
        << "the half-written files are removed";
    // once there is room again the next write goes through whole
    saveHiscores(760, "ROOMY");
    // Once the limit is gone the whole table is written again, and the file matches the memory
    // table coded by hand.
    EXPECT_EQ(slurp("./hiscores.dat"), encodeByHand(plainTable()));
}
