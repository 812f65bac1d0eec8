// The hiscore table: its encoded file, generated rows, the check on loading, the insertion of a
// new score, and the name entry that asks for the player's name.
#include <array>
#include <cstdio>
#include <cstring>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "render/r_render.h"
#include "resources/d_data.h"

// Handles for generated rows: invented, one per row at most.
const char* const score_names[HISCORE_DEFAULT_NAMES] = {
    "NOMNOM",  "CRUMB8", "SNACKER", "PUDDLE",  "WOBBLO",  "ZIPPLE", "MUNCHR", "BISKIT", "TOFU99",
    "GULPA",   "SLURPY", "PIXLER",  "DOUGH3",  "BAGEL",   "YUMYUM", "FROGGO", "QUIBBLE", "NIBBLR",
    "SPROUT",  "WAFFLO", "CHOMP2",  "MOZZA",   "PEPPO",   "TRUFFLE", "GRUB",  "SOUPY",  "BRISKO",
    "NOODL",   "JAMJAR", "OATSY",   "FIZZO",   "TATER",   "KALE5",  "BUNBUN", "MILKO",  "CRISPO",
};

namespace {

constexpr const char* SKIP_NAME = "DERIVO";  // unlocks "SKIP LEVEL" in the pause menu
constexpr const char* CHEATER_NAME = "CHEATER";
constexpr int32_t ROW_BYTES = int32_t(sizeof(HiscoreRec));

// The file image of the table (little-endian scores whatever the machine), and back.
std::array<uint8_t, HISCORE_FILE_SIZE> packTable() {
    std::array<uint8_t, HISCORE_FILE_SIZE> out{};
    for (int32_t r = 0; r < HISCORE_ROWS; ++r) {
        uint8_t* row = out.data() + r * ROW_BYTES;
        std::memcpy(row, game.hiscores[r].name, HISCORE_NAME + 1);
        row[9] = game.hiscores[r].origin;
        row[10] = game.hiscores[r].reserved[0];
        row[11] = game.hiscores[r].reserved[1];
        const uint32_t s = uint32_t(game.hiscores[r].score);
        for (int32_t b = 0; b < 4; ++b) row[12 + b] = uint8_t(s >> (8 * b));
    }
    return out;
}

void unpackTable(const std::array<uint8_t, HISCORE_FILE_SIZE>& in) {
    for (int32_t r = 0; r < HISCORE_ROWS; ++r) {
        const uint8_t* row = in.data() + r * ROW_BYTES;
        std::memcpy(game.hiscores[r].name, row, HISCORE_NAME + 1);
        game.hiscores[r].origin = row[9];
        game.hiscores[r].reserved[0] = row[10];
        game.hiscores[r].reserved[1] = row[11];
        game.hiscores[r].score = int32_t(readLE32(row + 12));
    }
}

// Drawing default names: each handle is used at most once per table.
struct NamePool {
    std::array<bool, HISCORE_DEFAULT_NAMES> taken{};
    const char* draw() {
        int32_t i = M_Random() % HISCORE_DEFAULT_NAMES;
        while (taken[size_t(i)]) i = (i + 1) % HISCORE_DEFAULT_NAMES;
        taken[size_t(i)] = true;
        return score_names[i];
    }
};

void setRow(HiscoreRec& row, const char* name, uint8_t origin, int32_t score) {
    std::memset(row.name, 0, sizeof row.name);
    std::strncpy(row.name, name, HISCORE_NAME);
    row.origin = origin;
    row.score = score;
}

void generateTable() {
    NamePool pool;
    for (int32_t k = 0; k < HISCORE_ROWS; ++k)
        setRow(game.hiscores[k], pool.draw(), ORIGIN_DEFAULT, 1000 - 100 * k + M_Random() % 100);
}

// A stored score above the best that play can give (or below 0) was not earned: the file was
// tampered with or damaged.
bool rowPasses(const HiscoreRec& row) {
    return row.name[HISCORE_NAME] == 0 && uint32_t(row.score) <= uint32_t(MAX_SCORE) &&
           row.origin <= ORIGIN_CHEATER;
}

void checkSkipName(const char* name) {
    if (std::strcmp(name, SKIP_NAME) == 0) game.cheatStruct.word[CHEAT_SKIP_OPTION] = 1;
}

// The file's bytes over the table: as much as there is (the rest keeps what it held).
void readTable(const uint8_t* data, int32_t n) {
    std::array<uint8_t, HISCORE_FILE_SIZE> image = packTable();
    std::array<uint8_t, HISCORE_FILE_SIZE> stored{};
    n = n < 0 ? 0 : n > HISCORE_FILE_SIZE ? HISCORE_FILE_SIZE : n;
    if (n > 0) std::memcpy(stored.data(), data, size_t(n));
    decodebuf(stored.data(), n, HISCORE_KEY);
    std::memcpy(image.data(), stored.data(), size_t(n));
    unpackTable(image);
}

}  // namespace

void codebuf(uint8_t* buffer, int32_t length, uint8_t key) {
    uint8_t last = key;
    for (int32_t i = 0; i < length; ++i) last = buffer[i] = uint8_t(buffer[i] ^ last);
}

void decodebuf(uint8_t* buffer, int32_t length, uint8_t key) {
    uint8_t last = key;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t stored = buffer[i];
        buffer[i] = uint8_t(stored ^ last);
        last = stored;
    }
}

// The table in memory is never touched: encoding works on a copy, and a write that fails
// leaves the old file as it was. A file left alone is not written at all.
void saveBuffer() {
    std::array<uint8_t, HISCORE_FILE_SIZE> image = packTable();
    codebuf(image.data(), HISCORE_FILE_SIZE, HISCORE_KEY);
    keepPlayerFile(hiscoresLeftAlone ? nullptr : playerFile(FILE_HISCORES), image.data(), image.size(),
                   MSG_HISCORES_NOT_SAVED);
}

void resetHiscores() {
    generateTable();
    saveBuffer();
}

void loadHiscoreBytes(const uint8_t* data, int32_t size) {
    readTable(data, size);
    NamePool pool;
    for (HiscoreRec& row : game.hiscores) {
        if (!rowPasses(row)) {
            for (HiscoreRec& r : game.hiscores) setRow(r, CHEATER_NAME, ORIGIN_CHEATER, HISCORE_CHEATER_SCORE);
            saveBuffer();
            return;
        }
        if (row.origin == ORIGIN_DEFAULT || row.name[0] == 0) setRow(row, pool.draw(), row.origin, row.score);
        checkSkipName(row.name);
    }
}

// Only a missing file may be replaced by a generated table: a rename would replace one that is
// there but cannot be read (no read permission, a pipe, a folder) whatever its permissions say,
// and the player's table would be lost.
void loadHiscores() {
    hiscoresLeftAlone = 0;
    const char* path = playerFile(FILE_HISCORES);
    const FileRead r = M_ReadFile(path, HISCORE_FILE_SIZE);
    if (r.status == READ_MISSING) {
        resetHiscores();
        return;
    }
    if (r.status != READ_OK) {
        hiscoresLeftAlone = 1;
        generateTable();
        std::fprintf(stderr, "glutto: %s cannot be read (%s): it is left as it is, and this run's hiscores are not kept\n",
                     path, M_ReadWhy(r));
        return;
    }
    loadHiscoreBytes(r.bytes.data(), int32_t(r.bytes.size()));
}

int32_t saveHiscores(int32_t score, const char* name) {
    // row 9 makes room for the newcomer, so a score that does not beat it must change nothing
    if (score <= game.hiscores[HISCORE_ROWS - 1].score) return -1;
    checkSkipName(name);
    int32_t row = HISCORE_ROWS - 1;
    for (; row > 0 && score > game.hiscores[row - 1].score; --row) game.hiscores[row] = game.hiscores[row - 1];
    setRow(game.hiscores[row], name, ORIGIN_PLAYER, score);
    game.hiscores[row].reserved[0] = game.hiscores[row].reserved[1] = 0;
    saveBuffer();
    return row;
}

// --- the name entry
namespace {

constexpr int32_t ENTRY_DELAY = 10;  // frames after each change; a held direction repeats
constexpr int32_t BIG_GLYPH = 16;
constexpr int32_t ENTRY_NAME_X = 160 - HISCORE_NAME * BIG_GLYPH / 2;  // the name is centred
constexpr int32_t ENTRY_TITLE_Y = 96;
constexpr int32_t ENTRY_NAME_Y = 136;
constexpr int32_t ENTRY_CURSOR_Y = 148;
constexpr int32_t ENTRY_LOWER_HALF = 143;  // a click on the letter below this turns it back

enum : int32_t {
    ENTRY_NONE,          // the score does not make the table
    ENTRY_WAIT_RELEASE,  // the key that ended the game is still down
    ENTRY_TYPING,
    ENTRY_WAIT_END,      // done: waiting for jump and start to be let go
};

NameEntryState& entry = game.entry;

char stepForward(char c) {
    if (c == '.' || c == ' ') return 'A';
    return c == 'Z' ? ' ' : char(c + 1);
}

char stepBack(char c) {
    if (c == '.' || c == ' ') return 'Z';
    return c == 'A' ? ' ' : char(c - 1);
}

// The cursor comes to pos; an untouched place becomes "A".
void moveTo(int32_t pos) {
    entry.pos = pos;
    entry.dashAt = pos;
    if (entry.name[pos] == '.') entry.name[pos] = 'A';
    entry.delay = ENTRY_DELAY;
}

void finishEntry() { entry.phase = ENTRY_WAIT_END; }

void mousePress() {
    if (!game.lastMouse) return;
    game.lastMouse = 0;
    const int32_t column = (game.lastmx - ENTRY_NAME_X) / BIG_GLYPH;  // toward zero, as the game always had it
    if (column == entry.pos) {
        entry.mouseBits = game.lastmy > ENTRY_LOWER_HALF ? CTRL_DOWN : CTRL_UP;
        game.lastKey |= entry.mouseBits;
    } else if (column >= 0 && column < HISCORE_NAME) {
        moveTo(column);
    }
}

// Held directions, the first that applies.
void directions() {
    char& c = entry.name[entry.pos];
    if (game.lastKey & CTRL_DOWN) {
        c = stepBack(c);
    } else if (game.lastKey & CTRL_UP) {
        c = stepForward(c);
    } else if ((game.lastKey & CTRL_LEFT) && entry.pos > 0) {
        moveTo(entry.pos - 1);
    } else if (game.lastKey & CTRL_RIGHT) {
        if (entry.pos + 1 == HISCORE_NAME) {
            entry.pos = HISCORE_NAME;
            finishEntry();
            return;
        }
        moveTo(entry.pos + 1);
    } else {
        return;
    }
    entry.delay = ENTRY_DELAY;
    entry.typed = 0;
}

void typedLetter() {
    if (!game.lastKeySym) return;
    int32_t c = game.lastKeySym;
    game.lastKeySym = 0;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c < 'a' || c > 'z') return;
    if (entry.typed) entry.pos += 1;
    if (entry.pos == HISCORE_NAME) {
        finishEntry();
        return;
    }
    entry.name[entry.pos] = char(c - 'a' + 'A');
    entry.delay = ENTRY_DELAY;
    entry.typed = 1;
    if (entry.pos < HISCORE_NAME - 1) entry.dashAt = entry.pos + 1;
}

void readEntryInput() {
    if (entry.mouseBits) {  // a click stands for a direction for one input frame only
        game.lastKey &= ~entry.mouseBits;
        entry.mouseBits = 0;
    }
    mousePress();
    directions();
    if (entry.phase == ENTRY_TYPING) typedLetter();
}

// Untouched places after the cursor are dropped; a name edited to the last place keeps all eight.
void storeName() {
    if (entry.pos < HISCORE_NAME - 1) entry.name[entry.pos + 1] = 0;
    game.hsRank = saveHiscores(game.score, entry.name);
}

int32_t entryInit() {
    game.hsRank = -1;
    entry = {};
    // a practice run is no game: its score makes no entry
    if (game.practice || game.score <= game.hiscores[HISCORE_ROWS - 1].score) {
        entry.phase = ENTRY_NONE;
        return 0;
    }
    entry.phase = ENTRY_WAIT_RELEASE;
    std::memset(entry.name, '.', HISCORE_NAME);
    game.lastKeyTyped = 0;
    return 0;
}

int32_t entryUpdate() {
    switch (entry.phase) {
    case ENTRY_NONE: return 1;
    case ENTRY_WAIT_RELEASE:
        if (keysHeld()) return 0;
        waitKeyUp();
        game.lastKey = 0;
        game.space = 0;
        entry.phase = ENTRY_TYPING;
        return 0;
    case ENTRY_TYPING:
        checkKey();
        if (entry.delay > 0) entry.delay -= 1;
        else readEntryInput();
        if (entry.phase == ENTRY_TYPING && ((game.lastKey & CTRL_JUMP) || game.space)) finishEntry();
        if (entry.phase != ENTRY_WAIT_END) return 0;
        [[fallthrough]];
    case ENTRY_WAIT_END:
        checkKey();
        if (game.jump || game.space) return 0;
        storeName();
        entry.phase = ENTRY_NONE;
        return 1;
    default: return 1;
    }
}

int32_t entryRender(SDL_Surface* surface) {
    drawScreen(-1, &game.player);
    char cursor[HISCORE_NAME + 1];
    std::memset(cursor, ' ', HISCORE_NAME);
    cursor[HISCORE_NAME] = 0;
    if (entry.dashAt >= 0 && entry.dashAt < HISCORE_NAME) cursor[entry.dashAt] = '-';
    drawTextCenterAt(surface, message(MSG_ENTER_NAME), ENTRY_TITLE_Y, fontbig);
    drawTextAt(surface, entry.name, ENTRY_NAME_X, ENTRY_NAME_Y, fontbig);
    drawTextAt(surface, cursor, ENTRY_NAME_X, ENTRY_CURSOR_Y, fontbig);
    return 0;
}

int32_t entryShutdown() { return 0; }

}  // namespace

const ScreenDef nameEntryScreen = {"nameentry", entryInit, entryShutdown, entryUpdate, entryRender};
