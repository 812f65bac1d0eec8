// The hiscore file: decoded and checked as the game reads it; whatever it held, the table
// that comes out holds ten rows the game can show and the check lets through.
#include <cstdlib>
#include <cstring>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "misc/m_misc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    filesFrozen = 1;  // a table the check refuses is written back: not here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    M_SeedRandom(1);
    loadHiscoreBytes(data, int32_t(size > 4096 ? 4096 : size));
    for (const HiscoreRec& row : game.hiscores)
        if (row.name[HISCORE_NAME] != 0 || row.score < 0 || row.score > MAX_SCORE || row.origin > ORIGIN_CHEATER)
            std::abort();
    saveHiscores(MAX_SCORE, "FUZZ");
    return 0;
}
