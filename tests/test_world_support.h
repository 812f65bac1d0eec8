// Shared by the world, scene and level-source tests: level files built in memory and a
// private folder to load them from.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "codecs.h"
#include "misc/m_state.h"
#include "world/w_world.h"
#include "temp_support.h"

namespace wtest {

// A level as the file holds it: columns of 15 block numbers.
struct LevelBytes {
    std::vector<uint8_t> cells;
    explicit LevelBytes(int columns, uint8_t fill = 0) : cells(size_t(columns) * 15, fill) {}
    int columns() const { return int(cells.size() / 15); }
    LevelBytes& at(int column, int row, uint8_t block) {
        cells[size_t(column) * 15 + size_t(row)] = block;
        return *this;
    }
    LevelBytes& ground(int row) {
        for (int c = 0; c < columns(); ++c) at(c, row, 20);
        return *this;
    }
    tk::Bytes file() const {
        tk::Bytes b(2 + cells.size());
        b[0] = uint8_t((columns() - 1) & 0xff);
        b[1] = uint8_t((columns() - 1) >> 8);
        std::copy(cells.begin(), cells.end(), b.begin() + 2);
        return b;
    }
};

class TempDir {
  public:
    TempDir() {
        dir_ = ttest::makeTempFolder("world");
    }
    ~TempDir() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    // Writes "<name>.bin" and returns the name loadLevel takes for it.
    std::string level(const std::string& name, const tk::Bytes& bytes) const {
        tk::writeFile(dir_ + "/" + name + ".bin", bytes);
        return dir_ + "/" + name;
    }
    const std::string& path() const { return dir_; }

  private:
    std::string dir_;
};

inline int32_t blockAt(int column, int row) { return game.mapData[2 * (column * 15 + row)]; }
inline int32_t phaseAt(int column, int row) { return game.mapData[2 * (column * 15 + row) + 1]; }

// Every world test starts from a fresh game: no map, the default start, no cheats.
class World : public testing::Test {
  protected:
    void SetUp() override {
        freeLevel();
        A_PlugIntoWorld();
        killMonsters();
        setStart(16, 100, 0);
        game.cheatStruct = {};
        game.pcount = 0;
        game.endx = -1;
        game.step = 0;
    }
    void TearDown() override { freeLevel(); }
    TempDir dir;
};

}  // namespace wtest
