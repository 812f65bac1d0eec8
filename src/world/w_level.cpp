// The level file: read it, build the map with its per-cell phases, take out the markers, and
// put the view where the hero starts.
#include <cstdlib>
#include <cstdio>

#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "world/w_world.h"

void setBlock(int32_t column, int32_t row, int32_t block) {
    if (column < 0 || column >= game.mapLength || row < 0 || row >= MAP_ROWS) return;
    game.mapData[2 * (column * MAP_ROWS + row)] = block;
}

void setStart(int32_t x, int32_t y, int32_t flag) {
    game.startx = x;
    game.starty = y;
    game.startf = flag;
}

void resetStart() { setStart(DEFAULT_START_X, DEFAULT_START_Y, 0); }

int32_t groundBelow(int32_t x, int32_t y) {
    for (int32_t g = y; g + 16 <= 239; ++g)
        if (isSolidPos(x, g + 16, 1)) return g;
    return y;  // no ground below: the hero starts where the start is
}

void freeLevel() {
    game.mapData.clear();
    game.mapLength = 0;
}

static uint8_t* readLevelFile(const char* name, int32_t* size) {
    if (!name) return loadBINFile(TEST_LEVEL_FILE, size);
    char path[256];
    std::snprintf(path, sizeof path, "%s.bin", name);
    uint8_t* data = loadBINFile(path, size);
    return data ? data : loadMXAFile(ARCH_MAPS, name, "bin", size);
}

// Cells, phases and hero start. The phases must come one random draw per cell in cell order:
// the same seed has to give the same level whatever the cheats.
static void buildCells(const uint8_t* cells, int32_t count) {
    const bool groundCheat = game.cheatStruct.word[CHEAT_NO_LETHAL] != 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t b = cells[i];
        if (groundCheat && block_type[size_t(b)] == BT_LETHAL) b = BLOCK_PLAIN;
        game.mapData[2 * i] = b;
        game.mapData[2 * i + 1] = M_Random() & 31;
        if (isStartMarker(b)) {
            if (game.startf == 0) {
                game.startx = (i / MAP_ROWS) * BLOCK_SIZE;
                game.starty = (i % MAP_ROWS) * BLOCK_SIZE;
            }
            game.mapData[2 * i] = BLOCK_EMPTY;
        }
    }
}

// Finish line and platforms; once all platform slots are taken the scan stops for good.
static void takeMarkers(int32_t count) {
    if (spawner.clearPlatforms) spawner.clearPlatforms();
    game.endx = -1;
    int32_t room = 1;
    for (int32_t i = 0; i < count && room > 0; ++i) {
        int32_t x = (i / MAP_ROWS) * BLOCK_SIZE, y = (i % MAP_ROWS) * BLOCK_SIZE;
        if (game.mapData[2 * i] == BLOCK_FINISH) {
            game.mapData[2 * i] = BLOCK_EMPTY;
            game.endx = x;
        } else if (game.mapData[2 * i] == BLOCK_PLATFORM) {
            game.mapData[2 * i] = BLOCK_EMPTY;
            if (spawner.platform) room = spawner.platform(x, y);
        }
    }
}

int32_t levelAvailable(int32_t n) {
    if (n < 0 || n >= int32_t(levelNames.size())) return 0;
    char path[256];
    std::snprintf(path, sizeof path, "%s.bin", levelNames[size_t(n)]);
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return 1;
    }
    return hasMXAFile(ARCH_MAPS, levelNames[size_t(n)], "bin");
}

int32_t loadLevelData(const uint8_t* file, int32_t size) {
    const int32_t columns = file && size >= MAP_HEADER_BYTES ? levelColumns(file) : 0;
    // A file cut short is refused rather than read past its end.
    if (!file || size < MAP_HEADER_BYTES || size < levelFileSize(columns)) return 0;
    game.step = 0;
    freeLevel();
    const int32_t count = MAP_ROWS * columns;
    game.mapData.assign(2 * size_t(count), 0);
    game.mapLength = columns;
    buildCells(file + MAP_HEADER_BYTES, count);
    takeMarkers(count);

    const int32_t s = game.startx - 16 > 0 ? game.startx - 16 : 0;
    game.step = s - VIEW_WIDTH;
    if (getBlockAtPos(game.startx, game.starty) == BLOCK_CHECKPOINT)
        setBlock(game.startx / BLOCK_SIZE, game.starty / BLOCK_SIZE, BLOCK_CHECKPOINT_UP);
    // Columns behind the start lose their markers; those ahead spawn their actors.
    for (int32_t x = s - 160; x <= s + 32; x += BLOCK_SIZE) tileScan(x, 0);
    for (int32_t x = s + 48; x <= s + VIEW_WIDTH; x += BLOCK_SIZE) tileScan(x, 1);
    moveForward(VIEW_WIDTH);
    return 1;
}

void loadLevel(const char* name) {
    int32_t size = 0;
    uint8_t* file = readLevelFile(name, &size);
    const int32_t ok = loadLevelData(file, size);
    std::free(file);
    if (!ok) error("Can't load file", name);
}
