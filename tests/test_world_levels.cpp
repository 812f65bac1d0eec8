// Level sources: the text form, its compiler and decompiler, and the game's own levels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "levelsrc.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "test_world_support.h"
#include "video/v_video.h"

namespace {

using wtest::blockAt;

// Root of the map sources: every level and legend.txt that these tests read is taken from the
// source tree here.
const std::string MAPS = std::string(GLUTTO_SOURCE_DIR) + "/assets/maps";

// Copies the file's bytes into the string unchanged, with no line-ending translation.
std::string readText(const std::string& path) {
    const tk::Bytes b = tk::readFile(path);
    return std::string(b.begin(), b.end());
}

const lv::Legend& shared() {
    // A function-local static, so legend.txt is parsed once, on the first call, and every later
    // call returns that same legend; a broken legend throws out of that first call.
    static const lv::Legend legend = lv::parseLegend(readText(MAPS + "/legend.txt"), "legend.txt");
    return legend;
}

tk::Bytes randomLevel(int columns, int distinct, unsigned seed) {
    std::mt19937 rng(seed);
    // Two-byte little-endian header holding the column count minus one: 300 columns gives 299 =
    // 0x012B, stored as 0x2B, 0x01; 65536 columns gives 0xFF, 0xFF, the most the header can hold.
    tk::Bytes b{uint8_t((columns - 1) & 0xff), uint8_t((columns - 1) >> 8)};
    // Fifteen cells per column, spread evenly over 0..255: with distinct 8 the step is 32, so
    // cells take 0, 32, ..., 224; with distinct 256 every block number can appear.
    for (int i = 0; i < columns * 15; ++i) b.push_back(uint8_t(rng() % unsigned(distinct) * (256 / distinct)));
    return b;
}

TEST(LevelSource, AnyBinFileRoundTrips) {
    const struct {
        int columns, distinct;
        const char* what;
    } cases[] = {
        {1, 2, "a single column"},
        {64, 8, "exactly one section"},
        {65, 8, "one column into a second section"},
        {300, 64, "many blocks without a character in the shared legend"},
        {40, 128, "more blocks than free characters: hex cells"},
        {256, 256, "every block number"},
        {65536, 4, "the longest map"},
    };
    for (const auto& c : cases) {
        // The column count doubles as the seed, so each case is different but repeatable.
        const tk::Bytes bin = randomLevel(c.columns, c.distinct, unsigned(c.columns));
        const std::string text = lv::decompileLevel(bin, shared());
        EXPECT_EQ(lv::compileLevel(text, shared(), "round"), bin) << c.what;
        EXPECT_EQ(lv::decompileLevel(lv::compileLevel(text, shared(), "again"), shared()), text) << c.what;
    }
}

// A file must be exactly 2 + 15 × (header + 1) bytes: here 10 columns make 152, so 153 is refused,
// then 151, and a lone byte cannot even hold the header.
TEST(LevelSource, DecompilerRefusesFilesOfTheWrongLength) {
    tk::Bytes bin = randomLevel(10, 4, 1);
    bin.push_back(0);
    EXPECT_THROW(lv::decompileLevel(bin, shared()), std::runtime_error) << "a byte after the map";
    bin.resize(bin.size() - 2);
    EXPECT_THROW(lv::decompileLevel(bin, shared()), std::runtime_error) << "a byte short";
    EXPECT_THROW(lv::decompileLevel(tk::Bytes{0}, shared()), std::runtime_error) << "half a header";
}

// Builds n copies of row, each ending in a newline; the default of 15 is the map's height.
std::string rows(const std::string& row, int n = 15) {
    std::string s;
    for (int i = 0; i < n; ++i) s += row + "\n";
    return s;
}

TEST(LevelSource, SectionsJoinAndLevelLegendOverrides) {
    lv::Legend legend = lv::parseLegend("a 1\nb 2 two words\n", "shared");
    EXPECT_EQ(legend.words['b'], "two words");
    // Two sections: the first is two columns wide ("ab"), the second one column of c whose first
    // row is replaced by a, so the map joins to three columns and the header holds 2. The level's
    // own b (9) replaces the shared one (2), and c is added.
    const std::string text = "# two sections\nlegend b 9 the level's own b\nlegend c 200\nmap\n" + rows("ab") +
                             "\n# comment between\nmap\n" + rows("c").replace(0, 1, "a");
    const tk::Bytes bin = lv::compileLevel(text, legend, "t");
    // Cells are stored column by column, so cell (column, row) sits at 2 + 15 × column + row.
    ASSERT_EQ(bin.size(), 2u + 3 * 15);
    EXPECT_EQ(bin[0], 2);
    EXPECT_EQ(bin[1], 0);
    EXPECT_EQ(bin[2], 1) << "column 0 row 0";
    EXPECT_EQ(bin[2 + 15], 9) << "column 1: b as this level defines it";
    EXPECT_EQ(bin[2 + 30], 1) << "column 2 row 0 of the second section";
    EXPECT_EQ(bin[2 + 31], 200);
}

TEST(LevelSource, CompilerFaultsNameTheirLine) {
    const lv::Legend legend = lv::parseLegend(". 0\nX 20\n", "shared");
    const std::string good = rows("..X");
    const struct {
        std::string text, message;
    } cases[] = {
        {"map\n" + rows("..X", 14) + "..Y\n", "f:16: character 'Y' at column 3 has no legend entry"},
        {"map\n" + rows("..X", 3) + "..\n" + rows("..X", 11), "f:5: row is 2 wide"},
        {"map\n" + rows("..X", 14), "f:1: a map needs 15 rows, found 14"},
        {"# nothing\n", "no map"},
        {"legend q 256\nmap\n" + good, "f:1: block number must be 0 to 255"},
        {"legend q -1\nmap\n" + good, "f:1: block number"},
        {"legend q 2x\nmap\n" + good, "f:1: block number"},
        {"legend # 5\nmap\n" + good, "f:1: legend character"},
        {"legend qq 5\nmap\n" + good, "f:1: legend character"},
        {"legend q\nmap\n" + good, "f:1: a legend entry needs"},
        {"legend q 5\nlegend q 6\nmap\n" + good, "f:2: character 'q' is given twice"},
        {"map\n" + good + "format hex\n", "f:17: \"format hex\" must come before"},
        {"format binary\nmap\n" + good, "f:1: the only format"},
        {"maps\n" + good, "f:1: expected"},
        {"format hex\nmap\n" + rows("0014"), ""},
        {"format hex\nmap\n" + rows("001g"), "f:3: not a hex cell at column 3"},
        {"format hex\nmap\n" + rows("001"), "f:3: a hex row needs two digits"},
    };
    for (const auto& c : cases) {
        // No throw is expected, so this case skips the try below.
        if (c.message.empty()) {
            EXPECT_NO_THROW(lv::compileLevel(c.text, legend, "f"));
            continue;
        }
        try {
            lv::compileLevel(c.text, legend, "f");
            // Reached only if the bad text compiled.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The shared legend refuses a repeated character as well.
    EXPECT_THROW(lv::parseLegend("a 1\na 2\n", "shared"), std::runtime_error);
}

// --- the game's levels

struct Census {
    // Tallies cells by block number; which numbers count toward each field is set in census below.
    int starts = 0, finishes = 0, chickens = 0, checkpoints = 0, blobs = 0, food = 0;
};

Census census(const tk::Bytes& bin) {
    Census c;
    // Starts at 2 to skip the header; each comparison adds 1 when true and 0 otherwise.
    for (size_t i = 2; i < bin.size(); ++i) {
        const int b = bin[i];
        c.starts += (b >= 1 && b <= 8) || b == 65 || b == 68;
        c.finishes += b == 79;
        c.chickens += b == 77;
        c.checkpoints += b == 17;
        c.blobs += b == 9;
        c.food += b == 41 || b == 42;
    }
    return c;
}

tk::Bytes compiled(const std::string& name) {
    const std::string path = MAPS + "/" + name + ".txt";
    // The full path is passed as the file name, so a compile fault names the real file.
    return lv::compileLevel(readText(path), shared(), path);
}

// Every file in the maps folder but legend.txt is treated as a level source and compiled by its
// stem.
TEST(GameLevels, EveryLevelSourceCompilesAndRoundTrips) {
    int seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(MAPS)) {
        const std::string name = e.path().stem().string();
        if (name == "legend") continue;
        ++seen;
        const tk::Bytes bin = compiled(name);
        // Header plus one is the column count; 20 columns of 16 pixels are 320, the screen width
        // used in the drawing test.
        EXPECT_GE((bin[0] | bin[1] << 8) + 1, 20) << name << " must be at least a screen wide";
        EXPECT_EQ(lv::compileLevel(lv::decompileLevel(bin, shared()), shared(), name), bin) << name;
    }
    // Makes the loop fail if it saw too few levels instead of passing on an emptied folder.
    EXPECT_GE(seen, 3);
}

TEST(GameLevels, MenuAndFirstLevelHoldWhatTheyNeed) {
    const Census menu = census(compiled("level00"));
    EXPECT_EQ(menu.starts, 0) << "the menu has no hero";
    EXPECT_EQ(menu.finishes, 0);
    // At least 200 columns, decoded from the little-endian header as above.
    EXPECT_GE((compiled("level00")[0] | compiled("level00")[1] << 8) + 1, 200) << "the menu scrolls a long while";

    const Census first = census(compiled("level01"));
    EXPECT_EQ(first.starts, 1);
    EXPECT_EQ(first.finishes, 1);
    EXPECT_GE(first.chickens, 1);
    EXPECT_GE(first.checkpoints, 1);
    EXPECT_GE(first.blobs, 2);
    EXPECT_GE(first.food, 5);

    const Census test = census(compiled("test"));
    EXPECT_EQ(test.starts, 1);
    EXPECT_EQ(test.finishes, 1);
}

// Level 1 out of the archive, drawn at every scroll position it can have.
TEST(GameLevels, FirstLevelLoadsFromTheArchiveAndDrawsEverywhere) {
    // Builds data/maps.mxa holding the compiled level00 and level01 inside a temporary folder and
    // makes that folder the working directory, so the relative data/ path the load is to use
    // resolves there. The archives are open only around loadLevel, and the old working directory
    // is restored before any assertion can return early.
    wtest::TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::filesystem::create_directory("data");
    tk::writeFile("data/maps.mxa", tk::packMXA({{"level00.bin", compiled("level00")}, {"level01.bin", compiled("level01")}}));
    openArchives();
    // The same fresh state as the World fixture: no map, the default start, no cheats.
    freeLevel();
    setStart(16, 100, 0);
    game.cheatStruct = {};
    loadLevel("level01");
    closeArchives();
    std::filesystem::current_path(old);

    // The map length equals the column count in the header.
    ASSERT_EQ(game.mapLength, (compiled("level01")[0] | compiled("level01")[1] << 8) + 1);
    EXPECT_GT(game.endx, game.startx);
    // The first scroll position is startx − 16, kept at 0 or more: startx 100 gives 84, startx 10
    // gives 0.
    EXPECT_EQ(game.step, game.startx - 16 > 0 ? game.startx - 16 : 0);

    // Every tile is a plain colour that names it, so each pixel tells which block was drawn.
    screen = SDL_CreateRGBSurface(0, 320, 240, 16, 0xf800, 0x07e0, 0x001f, 0);
    // Each block surface n is filled with the raw 16-bit value n + 1, so a pixel read back names
    // the block drawn there; an empty cell (0) is expected to show DRED instead.
    gfxInitColors();
    for (size_t n = 0; n < blocks.size(); ++n) {
        blocks[n] = SDL_CreateRGBSurface(0, 16, 16, 16, 0xf800, 0x07e0, 0x001f, 0);
        SDL_FillRect(blocks[n], nullptr, Uint32(n + 1));
    }
    // Blank surfaces only, so the drawing code has a surface for each wblocks slot.
    for (auto*& w : wblocks) w = SDL_CreateRGBSurface(0, 16, 16, 16, 0xf800, 0x07e0, 0x001f, 0);
    // The pitch is in bytes; halving it gives the row stride in 16-bit pixels.
    auto pixel = [](int x, int y) { return static_cast<const uint16_t*>(screen->pixels)[y * (screen->pitch / 2) + x]; };
    // Blocks whose picture changes with time or is drawn as another are left out of the check.
    auto still = [](int32_t b) {
        return b != BLOCK_DRINK && b != BLOCK_DOUGHNUT && b != BLOCK_TRAP && b != BLOCK_EXIT_BLOCK && b != 127 &&
               b != 147 && !(b >= BLOCK_WATER_SURFACE && b <= BLOCK_WATER_SURFACE + 1) && b != 167 && b != 168;
    };
    Figure hero{};
    int checked = 0;
    // Covers every scroll position, up to mapLength × 16 − 320, where the screen's right edge
    // meets the map's end: 200 columns give 3200 − 320 = 2880, so 2881 positions.
    for (game.step = 0; game.step <= game.mapLength * 16 - 320; ++game.step) {
        hero.active = 0;  // nothing in front of the map: what shows is the map itself
        drawScene(int32_t(game.step), &hero);
        // Samples four screen columns, at both screen edges and in the middle, and the centre
        // pixel (row × 16 + 8) of each row.
        for (int x : {0, 7, 160, 319})
            for (int row = 0; row < 15; ++row) {
                // The map cell under screen x is the map pixel step + x divided by the 16-pixel
                // tile width: step 5 and x 319 give 324 / 16 = 20.
                const int32_t b = blockAt((game.step + x) / 16, row);
                if (!still(b)) continue;
                const uint16_t want = b == 0 ? uint16_t(DRED) : uint16_t(b + 1);
                ASSERT_EQ(pixel(x, row * 16 + 8), want) << "step " << game.step << " x " << x << " row " << row;
                checked++;
            }
    }
    // Each step samples 4 × 15 = 60 cells, so more than 40 per step must have been still pictures.
    EXPECT_GT(checked, (game.mapLength * 16 - 320) * 40) << "most cells are still pictures";
    // std::exchange frees each surface and leaves the global null, so later tests find no dangling
    // pointer.
    for (auto*& b : blocks) SDL_FreeSurface(std::exchange(b, nullptr));
    for (auto*& w : wblocks) SDL_FreeSurface(std::exchange(w, nullptr));
    SDL_FreeSurface(std::exchange(screen, nullptr));
    freeLevel();
}

}  // namespace
