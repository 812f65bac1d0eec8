// The level file: read it, build the map with its per-cell phases, take out the markers,
// and put the view where the hero starts.
#include <cstdio>
#include <cstdlib>

#include "actors/a_actors.h"
#include "core/g_game.h"
#include "input/i_input.h"
#include "resources/d_data.h"
#include "world/w_world.h"

int32_t binfilesize(std::FILE* file) {
    if (!file || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(file);
    if (size <= 0 || size > INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) return 0;
    return int32_t(size);
}

uint8_t* loadBINFile(const char* path, int32_t* size_out) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    int32_t size = binfilesize(file);
    uint8_t* data = size > 0 ? static_cast<uint8_t*>(std::malloc(size_t(size))) : nullptr;
    if (data && std::fread(data, 1, size_t(size), file) != size_t(size)) {
        std::free(data);
        data = nullptr;
    }
    std::fclose(file);
    if (data && size_out) *size_out = size;
    return data;
}

void setBlock(int32_t column, int32_t row, int32_t block) {
    if (column < 0 || column >= mapLength || row < 0 || row >= MAP_ROWS) return;
    mapData[2 * (column * MAP_ROWS + row)] = block;
}

void setStart(int32_t x, int32_t y, int32_t flag) {
    startx = x;
    starty = y;
    startf = flag;
}

void setBackground() {
    if (level == 0 || (level >= 7 && level <= 10) || (level >= 14 && level <= 17) ||
        (level >= 21 && level <= 24) || (level >= 29 && level <= 31))
        backgrnd = bckground2;
    else if ((level >= 4 && level <= 6) || (level >= 18 && level <= 20))
        backgrnd = bckground3;
    else if (level >= 32)
        backgrnd = bckground4;
    else
        backgrnd = bckground1;
}

void freeLevel() {
    std::free(mapData);
    mapData = nullptr;
    mapLength = 0;
}

static bool isStartMarker(int32_t b) { return (b >= 1 && b <= 8) || b == 65 || b == 68; }

static uint8_t* readLevelFile(const char* name, int32_t* size) {
    if (!name) return loadBINFile("maps/test.bin", size);
    char path[256];
    std::snprintf(path, sizeof path, "%s.bin", name);
    uint8_t* data = loadBINFile(path, size);
    return data ? data : loadMXAFile(ARCH_MAPS, name, "bin", size);
}

// Cells, phases and hero start. The phases must come one rand() per cell in cell order:
// the same seed has to give the same level whatever the cheats.
static void buildCells(const uint8_t* cells, int32_t count) {
    const bool groundCheat = cheatStruct.word[CHEAT_NO_LETHAL] != 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t b = cells[i];
        if (groundCheat && block_type[b] == BT_LETHAL) b = BLOCK_GROUND;
        mapData[2 * i] = b;
        mapData[2 * i + 1] = std::rand() & 31;
        if (isStartMarker(b)) {
            if (startf == 0) {
                startx = (i / MAP_ROWS) * BLOCK_SIZE;
                starty = (i % MAP_ROWS) * BLOCK_SIZE;
            }
            mapData[2 * i] = 0;
        }
    }
}

// Finish line and platforms; once all platform slots are taken the scan stops for good.
static void takeMarkers(int32_t count) {
    pcount = 0;
    endx = -1;
    for (int32_t i = 0; i < count && pcount < MAX_PLATFORMS; ++i) {
        int32_t x = (i / MAP_ROWS) * BLOCK_SIZE, y = (i % MAP_ROWS) * BLOCK_SIZE;
        if (mapData[2 * i] == BLOCK_FINISH) {
            mapData[2 * i] = 0;
            endx = x;
        } else if (mapData[2 * i] == BLOCK_PLATFORM) {
            mapData[2 * i] = 0;
            platforms[size_t(pcount)] = Platform{x, y, 1, 0};
            ++pcount;
        }
    }
}

void loadLevel(const char* name) {
    int32_t size = 0;
    uint8_t* file = readLevelFile(name, &size);
    if (!file) error("Can't load file", name);
    int32_t columns = size >= 2 ? (file[0] | (file[1] << 8)) + 1 : 0;
    // A file cut short is refused rather than read past its end.
    if (size < 2 || int64_t(size) < 2 + int64_t(MAP_ROWS) * columns) {
        std::free(file);
        error("Can't load file", name);
    }
    step = 0;
    freeLevel();
    mapLength = columns;
    const int32_t count = MAP_ROWS * mapLength;
    mapData = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * 2 * size_t(count)));
    if (!mapData) error("Can't load file", name);
    buildCells(file + 2, count);
    takeMarkers(count);
    std::free(file);

    const int32_t s = startx - 16 > 0 ? startx - 16 : 0;
    step = s - VIEW_WIDTH;
    if (getBlockAtPos(startx, starty) == BLOCK_CHECKPOINT)
        setBlock(startx / BLOCK_SIZE, starty / BLOCK_SIZE, BLOCK_CHECKPOINT_UP);
    // Columns behind the start lose their markers; those ahead spawn their actors.
    for (int32_t x = s - 160; x <= s + 32; x += BLOCK_SIZE) tileScan(x, 0);
    for (int32_t x = s + 48; x <= s + 320; x += BLOCK_SIZE) tileScan(x, 1);
    moveForward(VIEW_WIDTH);
}
