// Level loading and the map queries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "misc/m_misc.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "test_world_support.h"

using wtest::blockAt;
using wtest::LevelBytes;
using wtest::phaseAt;
using wtest::World;

using LevelLoad = World;

// One column of 15 cells loads as a map of length 1. Each cell keeps its byte as the block and
// gets a phase in 0..31.
TEST_F(LevelLoad, OneColumnFileIsAOneColumnMap) {
    LevelBytes lv(1);
    for (int r = 0; r < 15; ++r) lv.at(0, r, uint8_t(100 + r));
    // 15 cell bytes plus two more make 17.
    ASSERT_EQ(lv.file().size(), 17u);
    loadLevel(dir.level("one", lv.file()).c_str());
    ASSERT_EQ(game.mapLength, 1);
    for (int r = 0; r < 15; ++r) {
        EXPECT_EQ(blockAt(0, r), 100 + r) << "row " << r;
        EXPECT_GE(phaseAt(0, r), 0);
        EXPECT_LE(phaseAt(0, r), 31);
    }
}

// The phases must be the game generator's sequence, one draw per cell in file order, whether or
// not the ground cheat rewrites blocks: recorded runs depend on it.
TEST_F(LevelLoad, PhasesAreOneRandPerCellAndTheGroundCheatKeepsThem) {
    LevelBytes lv(25);
    lv.ground(14).at(3, 13, BLOCK_SPIKES).at(4, 13, BLOCK_TRAP).at(5, 13, BLOCK_BOBBER).at(6, 13, BLOCK_LADDER).at(7, 13, BLOCK_PLATFORM_LIT);
    const std::string name = dir.level("cheat", lv.file());

    // Draws the expected phases from seed 77: one M_Random() per cell masked to 0..31. The next
    // draw is kept, so a loader that draws more or fewer numbers is caught.
    M_SeedRandom(77);
    std::vector<int32_t> expected;
    for (int i = 0; i < 25 * 15; ++i) expected.push_back(M_Random() & 31);
    const int32_t nextDraw = M_Random();

    // Reseeding before each load lets both runs be compared against the same sequence.
    for (int32_t cheat : {0, 1}) {
        SCOPED_TRACE(cheat ? "cheat on" : "cheat off");
        game.cheatStruct.word[CHEAT_NO_LETHAL] = cheat;
        M_SeedRandom(77);
        loadLevel(name.c_str());
        EXPECT_EQ(M_Random(), nextDraw) << "the loader drew a different number of phases";
        // mapData holds two values per cell, the block at the even index and the phase at the odd
        // one, with cells in file order: column by column, 15 rows each.
        for (int i = 0; i < 25 * 15; ++i) ASSERT_EQ(game.mapData[2 * i + 1], expected[size_t(i)]) << "cell " << i;
        // without the cheat the column scan at load takes out the markers: spikes 87 become
        // block 86 and the bobber leaves water
        EXPECT_EQ(blockAt(3, 13), cheat ? BLOCK_PLAIN : BLOCK_PLATFORM_LIT);
        // With the cheat on, the spikes, the trap and the bobber all become BLOCK_PLAIN.
        EXPECT_EQ(blockAt(4, 13), cheat ? BLOCK_PLAIN : BLOCK_TRAP);
        EXPECT_EQ(blockAt(5, 13), cheat ? BLOCK_PLAIN : BLOCK_WATER);
        EXPECT_EQ(blockAt(6, 13), BLOCK_LADDER);  // a ladder is not lethal
        EXPECT_EQ(blockAt(7, 13), BLOCK_PLATFORM_LIT);
    }
}

TEST_F(LevelLoad, EveryStartMarkerSetsTheStartAndLeavesAnEmptyCell) {
    // All ten values act as start markers; the start set beforehand shows that each one overwrites
    // it.
    for (uint8_t marker : {1, 2, 3, 4, 5, 6, 7, 8, 65, 68}) {
        SCOPED_TRACE(int(marker));
        setStart(16, 100, 0);
        LevelBytes lv(30);
        lv.ground(14).at(4, 11, marker);
        loadLevel(dir.level("start", lv.file()).c_str());
        // The start is the cell's top-left corner in pixels: column 4 times 16 gives 64, and row
        // 11 times 16 gives 176.
        EXPECT_EQ(game.startx, 64);
        EXPECT_EQ(game.starty, 176);
        EXPECT_EQ(blockAt(4, 11), 0);
    }
}

TEST_F(LevelLoad, LastStartMarkerInFileOrderWins) {
    LevelBytes lv(30);
    lv.at(9, 3, BLOCK_HERO_RIGHT).at(2, 12, 1).at(9, 2, BLOCK_HERO_LEFT);  // file order: (2,12), (9,2), (9,3)
    loadLevel(dir.level("starts", lv.file()).c_str());
    // (9,3) is read last, so 9*16 = 144 and 3*16 = 48 win.
    EXPECT_EQ(game.startx, 144);
    EXPECT_EQ(game.starty, 48);
    EXPECT_EQ(blockAt(2, 12) + blockAt(9, 2) + blockAt(9, 3), 0);
}

TEST_F(LevelLoad, WithoutStartMarkerThePreviousStartStays) {
    setStart(16, 100, 0);
    loadLevel(dir.level("nostart", LevelBytes(30).ground(14).file()).c_str());
    EXPECT_EQ(game.startx, 16);
    EXPECT_EQ(game.starty, 100);
    // step is the view's left edge: startx 16 minus 16 gives 0.
    EXPECT_EQ(game.step, 0);
}

TEST_F(LevelLoad, RestartOnCheckpointKeepsItAndRaisesTheFlag) {
    LevelBytes lv(60);
    lv.ground(14).at(2, 11, BLOCK_HERO_RIGHT).at(30, 12, BLOCK_CHECKPOINT).at(40, 12, BLOCK_CHECKPOINT);
    // Sets a restart at column 30, row 12 with the flag raised; the level's own marker at (2,11)
    // must not replace it.
    setStart(30 * 16, 12 * 16, 1);
    loadLevel(dir.level("checkpoint", lv.file()).c_str());
    EXPECT_EQ(game.startx, 480);
    EXPECT_EQ(game.starty, 192);
    EXPECT_EQ(game.startf, 1);
    EXPECT_EQ(blockAt(2, 11), 0) << "the level's own start marker is still emptied";
    EXPECT_EQ(blockAt(30, 12), BLOCK_CHECKPOINT_UP);
    EXPECT_EQ(blockAt(40, 12), BLOCK_CHECKPOINT) << "only the checkpoint under the restart rises";
    // The view follows the kept start: 480 minus 16 gives 464.
    EXPECT_EQ(game.step, 480 - 16);
}

// step is startx minus 16, held between 0 and the map width minus 320. With 40 columns and the
// start in column 38, 608-16 = 592 is cut to 640-320 = 320. With 20 columns and the start in
// column 19, 288 is cut to 0.
TEST_F(LevelLoad, ViewStopsAtTheMapsEnd) {
    struct Case {
        int columns, startColumn;
        int32_t step;
    } cases[] = {
        {60, 1, 0},                // hero 16 pixels in, view at the map's start
        {60, 0, 0},                // s is never negative
        {60, 30, 30 * 16 - 16},    // hero 16 pixels from the left edge
        {40, 38, 40 * 16 - 320},   // near the right end: the view stops at the end
        {20, 19, 0},               // a map exactly one screen wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, start in column " << c.startColumn);
        LevelBytes lv(c.columns);
        lv.ground(14).at(c.startColumn, 13, BLOCK_HERO_RIGHT);
        loadLevel(dir.level("view", lv.file()).c_str());
        EXPECT_EQ(game.step, c.step);
        // The hero's x on screen stays within 0..304, which is 320 minus 16.
        EXPECT_GE(game.startx - game.step, 0);
        EXPECT_LE(game.startx - game.step, 304);
    }
}

TEST_F(LevelLoad, FinishLineAndPlatformsAreTakenOut) {
    LevelBytes lv(40);
    lv.at(5, 3, BLOCK_PLATFORM).at(9, 10, BLOCK_FINISH).at(12, 7, BLOCK_PLATFORM).at(20, 1, BLOCK_FINISH);
    loadLevel(dir.level("markers", lv.file()).c_str());
    // Finish markers sit in columns 9 and 20; the later one in file order sets endx to 20*16.
    EXPECT_EQ(game.endx, 320) << "the last finish marker wins";
    ASSERT_EQ(game.pcount, 2);
    // Platforms are recorded in file order at their cell's pixel position, the first with dy 1 and
    // blink 0.
    EXPECT_EQ(game.platforms[0].x, 80);
    EXPECT_EQ(game.platforms[0].y, 48);
    EXPECT_EQ(game.platforms[0].dy, 1);
    EXPECT_EQ(game.platforms[0].blink, 0);
    EXPECT_EQ(game.platforms[1].x, 192);
    EXPECT_EQ(game.platforms[1].y, 112);
    EXPECT_EQ(blockAt(5, 3) + blockAt(9, 10) + blockAt(12, 7) + blockAt(20, 1), 0);

    // A level without markers resets endx to -1 and the platform count to 0 instead of keeping the
    // previous load's values.
    loadLevel(dir.level("plain", LevelBytes(40).file()).c_str());
    EXPECT_EQ(game.endx, -1);
    EXPECT_EQ(game.pcount, 0);
}

TEST_F(LevelLoad, MarkerScanStopsForGoodAtTheSixtyFourthPlatform) {
    LevelBytes lv(40);
    lv.at(0, 0, BLOCK_FINISH);
    // 70 platforms fill columns 1 to 5 from top to bottom, 15 per column, between finishes in
    // columns 0 and 30.
    for (int i = 0; i < 70; ++i) lv.at(1 + i / 15, i % 15, BLOCK_PLATFORM);
    lv.at(30, 5, BLOCK_FINISH);
    loadLevel(dir.level("many", lv.file()).c_str());
    EXPECT_EQ(game.pcount, 64);
    // Platform 63 is in column 1 + 63/15 = 5, row 63 % 15 = 3.
    EXPECT_EQ(game.platforms[63].x, (1 + 63 / 15) * 16);
    EXPECT_EQ(game.platforms[63].y, (63 % 15) * 16);
    EXPECT_EQ(game.endx, 0) << "the finish after the 64th platform is never seen";
    // The 65th platform, at column 5 row 4, stays in the map unchanged, as does the later finish.
    EXPECT_EQ(blockAt(1 + 64 / 15, 64 % 15), BLOCK_PLATFORM);
    EXPECT_EQ(blockAt(30, 5), BLOCK_FINISH);
}

// The detail of the message is the level's name; the death happens in a child process, whose
// standard output is sent to standard error so the message can be matched.
static void loadAndReport(const char* name) {
    // Death test messages are matched against standard error.
    dup2(2, 1);
    loadLevel(name);
}

TEST_F(LevelLoad, ShortMissingAndEmptyFilesAreFatal) {
    LevelBytes lv(10);
    tk::Bytes cut = lv.file();
    cut.pop_back();  // one cell short
    const std::string shortName = dir.level("short", cut);
    EXPECT_EXIT(loadAndReport(shortName.c_str()), testing::ExitedWithCode(1), "Can't load file: .*short");
    // A lone byte, an empty file and a path with no file behind it all fail the same way: exit
    // code 1, with the name in the message.
    const std::string header = dir.level("header", tk::Bytes{0x05});
    EXPECT_EXIT(loadAndReport(header.c_str()), testing::ExitedWithCode(1), "Can't load file: .*header");
    const std::string empty = dir.level("empty", tk::Bytes{});
    EXPECT_EXIT(loadAndReport(empty.c_str()), testing::ExitedWithCode(1), "Can't load file: .*empty");
    const std::string missing = dir.path() + "/missing";
    EXPECT_EXIT(loadAndReport(missing.c_str()), testing::ExitedWithCode(1), "Can't load file: .*missing");
}

TEST_F(LevelLoad, TestLevelComesOnlyFromMapsTestBin) {
    const auto old = std::filesystem::current_path();
    // Relative paths now resolve from the temporary directory; with no maps/test.bin there, a null
    // name fails with "unknown".
    std::filesystem::current_path(dir.path());
    EXPECT_EXIT(loadAndReport(nullptr), testing::ExitedWithCode(1), "Can't load file: unknown");
    std::filesystem::create_directory("maps");
    LevelBytes lv(20);
    lv.at(3, 4, 99);
    tk::writeFile("maps/test.bin", lv.file());
    loadLevel(nullptr);
    // The old directory is restored before the checks, so the change does not outlast this test.
    std::filesystem::current_path(old);
    EXPECT_EQ(game.mapLength, 20);
    EXPECT_EQ(blockAt(3, 4), 99);
}

TEST_F(LevelLoad, ArchiveMemberWhenNoLooseFile) {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::filesystem::create_directory("data");
    LevelBytes packed(22), loose(23);
    // The archive must exist before openArchives runs. The name level07 finds both the archive
    // member and, later, the loose file named level07.bin.
    tk::writeFile("data/maps.mxa", tk::packMXA({{"level07.bin", packed.at(1, 1, 44).file()}}));
    openArchives();
    loadLevel("level07");
    EXPECT_EQ(game.mapLength, 22);
    EXPECT_EQ(blockAt(1, 1), 44);
    tk::writeFile("level07.bin", loose.file());
    loadLevel("level07");
    EXPECT_EQ(game.mapLength, 23) << "a loose file comes before the archive";
    // The archives are closed before leaving the directory they were opened in.
    closeArchives();
    std::filesystem::current_path(old);
}

TEST_F(LevelLoad, LoadBINFileReportsSizeOrNull) {
    const std::string path = dir.path() + "/blob.bin";
    tk::writeFile(path, tk::Bytes{1, 2, 3, 4, 5});
    int32_t size = -1;
    // The buffer is released with std::free, and a null size pointer is accepted as well.
    uint8_t* data = loadBINFile(path.c_str(), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(data[4], 5);
    std::free(data);
    data = loadBINFile(path.c_str(), nullptr);
    EXPECT_NE(data, nullptr);
    std::free(data);

    tk::writeFile(dir.path() + "/none.bin", tk::Bytes{});
    size = -1;
    // An empty file gives null just as a missing one does, and size keeps its -1.
    EXPECT_EQ(loadBINFile((dir.path() + "/none.bin").c_str(), &size), nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(loadBINFile((dir.path() + "/absent.bin").c_str(), &size), nullptr);
    EXPECT_EQ(binfilesize(nullptr), 0);
}

TEST_F(LevelLoad, SetBlockIgnoresCellsOutsideTheMap) {
    loadLevel(dir.level("small", LevelBytes(3).file()).c_str());
    const struct {
        int column, row;
    } outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 15}};
    // Writes one cell past each side of a 3 by 15 map; none of them may land inside, while the
    // last inside cell (2,14) still takes a write.
    for (const auto& o : outside) setBlock(o.column, o.row, 55);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 15; ++r) EXPECT_EQ(blockAt(c, r), 0);
    setBlock(2, 14, 55);
    EXPECT_EQ(blockAt(2, 14), 55);
}

TEST(Background, FollowsTheLevelNumber) {
    SDL_Surface* pics[4];
    // One-byte allocations serve only as distinct pointers; the test compares which one
    // setBackground stores in backgrnd.
    for (auto*& p : pics) p = reinterpret_cast<SDL_Surface*>(new char[1]);
    bckground1 = pics[0];
    bckground2 = pics[1];
    bckground3 = pics[2];
    bckground4 = pics[3];
    // By level: 1-3 give picture 1, 4-6 picture 3, 7-10 picture 2, 11-13 picture 1, 14-17 picture
    // 2, 18-20 picture 3, 21-24 picture 2, 25-28 picture 1, 29-31 picture 2, and 32 and above
    // picture 4; level 0 gives 2 and -1 gives 1.
    const struct {
        int32_t level;
        int picture;
    } cases[] = {{0, 2},  {1, 1},  {3, 1},  {4, 3},  {6, 3},  {7, 2},  {10, 2}, {11, 1}, {13, 1},
                 {14, 2}, {17, 2}, {18, 3}, {20, 3}, {21, 2}, {24, 2}, {25, 1}, {28, 1}, {29, 2},
                 {31, 2}, {32, 4}, {34, 4}, {35, 4}, {-1, 1}};
    for (const auto& c : cases) {
        setBackground(c.level);
        EXPECT_EQ(backgrnd, pics[c.picture - 1]) << "level " << c.level;
    }
    // The globals are cleared before the allocations are deleted, so none is left pointing at
    // freed memory.
    backgrnd = bckground1 = bckground2 = bckground3 = bckground4 = nullptr;
    for (auto* p : pics) delete[] reinterpret_cast<char*>(p);
}

// --- queries

using MapQueries = World;

TEST_F(MapQueries, EdgesOfTheMap) {
    // Column 0: a wall in row 0, a ladder in row 5, spikes in row 7, block 596 in row 9.
    // Column 1: open top, water 168 in row 3, block 169 in row 4, 147 in row 5.
    LevelBytes lv(4);
    lv.at(0, 0, BLOCK_PLAIN).at(0, 5, BLOCK_LADDER).at(0, 7, BLOCK_TRAP).at(2, 14, BLOCK_PLAIN);
    lv.at(1, 3, 168).at(1, 4, BLOCK_TOILET).at(1, 5, 147).at(3, 2, 145);
    loadLevel(dir.level("edges", lv.file()).c_str());
    // Set in mapData directly because file cells are single bytes and 596 does not fit in one;
    // index 2*(column*15+row) is that cell's block.
    game.mapData[2 * (0 * 15 + 9)] = BLOCK_EXIT_FLASHING;
    game.mapData[2 * (3 * 15 + 6)] = 240;
    // W is the first pixel to the right of the map.
    const int32_t W = game.mapLength * 16;

    enum Q { BLOCK, SOLID0, SOLID1, LETHAL, LADDER };
    const struct {
        Q q;
        int32_t x, y, want;
        const char* why;
    } cases[] = {
        {SOLID0, -1, 100, 1, "left of the map is a wall"},
        {SOLID0, W, 100, 1, "right of the map is a wall"},
        {LETHAL, -1, 100, 0, "but not deadly"},
        {LETHAL, W, 100, 0, "but not deadly"},
        {BLOCK, -1, 100, 0, "and holds no block"},
        {BLOCK, W, 100, 0, "and holds no block"},
        {SOLID0, 5, -40, 1, "above the map repeats a solid top row"},
        {SOLID0, 20, -40, 0, "and an open one"},
        {SOLID0, 5, 240, 0, "below the map nothing holds"},
        {SOLID0, 40, 240, 0, "below a solid bottom cell too"},
        {BLOCK, 5, -1, 0, "no block above the map"},
        {BLOCK, 5, 240, 0, "no block below the map"},
        {BLOCK, 5, 0, 20, "row 0"},
        {SOLID0, 3, 85, 0, "a ladder is open sideways"},
        {SOLID1, 3, 85, 1, "and a floor when asked"},
        {LADDER, 3, 85, 1, ""},
        {LADDER, -1, 85, 0, ""},
        {LETHAL, 15, 127, 1, "spikes"},
        {LETHAL, 15, -1, 0, "outside rows are never deadly"},
        {SOLID0, 15, 127, 0, "spikes are not solid"},
        {SOLID0, 0, 150, 1, "596, the flashing exit block, is solid"},
        {LETHAL, 0, 150, 0, ""},
        {LADDER, 0, 150, 0, ""},
        {BLOCK, 0, 150, 596, ""},
        {SOLID1, 50, 100, 1, "240 is solid"},
        {LETHAL, 50, 100, 0, ""},
        {LADDER, 50, 100, 0, ""},
        {SOLID0, W - 1, 239, 0, "last pixel inside"},
    };
    // Pixel positions map to cells by dividing by 16: (3,85) is column 0 row 5, the ladder, and
    // (50,100) is column 3 row 6, the 240.
    for (const auto& c : cases) {
        int32_t got = 0;
        switch (c.q) {
        case BLOCK: got = getBlockAtPos(c.x, c.y); break;
        case SOLID0: got = isSolidPos(c.x, c.y, 0); break;
        case SOLID1: got = isSolidPos(c.x, c.y, 1); break;
        case LETHAL: got = isLeathalPos(c.x, c.y); break;
        case LADDER: got = isLadderBlock(c.x, c.y); break;
        }
        EXPECT_EQ(got, c.want) << "query " << c.q << " at (" << c.x << ", " << c.y << "): " << c.why;
    }
    // A ladder is solid only when the second argument is 1; 87 stays open even then.
    EXPECT_EQ(isSolidBlock(BLOCK_LADDER, 0), 0);
    EXPECT_EQ(isSolidBlock(BLOCK_LADDER, 1), 1);
    EXPECT_EQ(isSolidBlock(240, 0), 1);
    EXPECT_EQ(isSolidBlock(87, 1), 0);

    const struct {
        int32_t x, y, wet;
    } wet[] = {
        {16, 48, 1},   // centre in 168
        {16, 64, 0},   // 169
        {16, 80, 0},   // 147
        {48, 32, 1},   // 145
        {16, 40, 1},   // centre (24, 48) is the top-left pixel of the 168 cell
        {16, 39, 0},   // one pixel higher: the empty cell above
        {-9, 48, 0},   // centre left of the map
        {56, 32, 0},   // centre right of the map
        {16, -9, 0},   // centre above the map
    };
    // isWet checks the cell under the point 8 pixels right of and below x and y. (16,40) gives
    // (24,48), the top-left pixel of the 168 cell, and (56,32) gives (64,40), just right of the
    // 64-pixel-wide map.
    for (const auto& w : wet) {
        Figure f{};
        f.x = w.x;
        f.y = w.y;
        EXPECT_EQ(isWet(&f), w.wet) << "hero at (" << w.x << ", " << w.y << ")";
    }
}

TEST_F(MapQueries, ScrollingStaysInsideTheMap) {
    loadLevel(dir.level("scroll", LevelBytes(30).file()).c_str());
    ASSERT_EQ(game.step, 0);
    // Zero and negative amounts leave the view where it is.
    moveForward(0);
    moveForward(-3);
    EXPECT_EQ(game.step, 0);
    moveForward(100);
    EXPECT_EQ(game.step, 100);
    // Forward movement is capped at 30*16-320 = 160, and 160 minus 10 then gives 150.
    moveForward(1000);
    EXPECT_EQ(game.step, 30 * 16 - 320);
    moveBackward(10);
    EXPECT_EQ(game.step, 150);
    moveBackward(1000);
    EXPECT_EQ(game.step, 0);
}

TEST_F(MapQueries, OnLadderNeedsBothProbesInTheLadderColumn) {
    LevelBytes lv(5);
    // The ladder fills column 2, rows 5 to 9, which is pixels x 32..47 and y 80..159.
    for (int r = 5; r < 10; ++r) lv.at(2, r, BLOCK_LADDER);
    loadLevel(dir.level("ladder", lv.file()).c_str());
    const struct {
        int32_t x, y, dy, want;
    } cases[] = {
        {32, 80, 0, 1}, {36, 80, 0, 1}, {37, 80, 0, 0}, {28, 80, 0, 1}, {27, 80, 0, 0},
        {32, 68, 0, 1},   // feet probe in the ladder's top block
        {32, 67, 0, 0},   // both probes above it
        {32, 52, 16, 1},  // a ladder starts below the feet
        {32, 160, 0, 0},
    };
    // The passing and failing x values put the two probes 4 and 11 pixels right of x. The y cases
    // put the feet probe 12 pixels below y plus dy: 68+12 and 52+16+12 both reach row 5 at 80.
    for (const auto& c : cases) {
        Figure f{};
        f.x = c.x;
        f.y = c.y;
        EXPECT_EQ(onLadder(&f, c.dy), c.want) << c.x << ", " << c.y << " + " << c.dy;
    }
}
