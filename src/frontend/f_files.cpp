// The player's files as the front end keeps them: where they lie, how a write of one is made and
// said when it fails, and the tidying of what a write cut short left behind.
#include <cstdio>
#include <string>

#include "frontend/f_frontend.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "video/v_video.h"

namespace {

// Name and extension of each, in the order of the FILE_ numbers.
constexpr const char* NAMES[PLAYER_FILES][2] = {
    {"glutto", "cfg"}, {"hiscores", "dat"}, {"savegame", "dat"}, {"besttimes", "dat"}};

int32_t twoSeconds() { return set50HZMode ? 100 : 120; }

}  // namespace

const char* playerFile(int32_t which) {
    return noPlayerFolder ? nullptr : filename(configFolder, NAMES[which][0], NAMES[which][1]);
}

void showNotice(int32_t msg) { game.notice = Notice{msg, twoSeconds()}; }

int32_t keepPlayerFile(const char* path, const void* data, size_t size, int32_t failedMsg) {
    if (filesFrozen) return 0;
    // no path: there is nowhere to write (no folder for the player's files, or a hiscore table
    // left alone), which standard error already heard once
    std::string why;
    if (path && M_WriteFileAtomic(path, data, size, &why)) return 1;
    if (path) std::fprintf(stderr, "glutto: %s was not saved: %s\n", path, why.c_str());
    showNotice(failedMsg);
    return 0;
}

void removeStaleTemps() {
    if (filesFrozen) return;
    for (int32_t which = 0; which < PLAYER_FILES; ++which)
        if (const char* path = playerFile(which)) M_RemoveStaleTemps(path);
}
