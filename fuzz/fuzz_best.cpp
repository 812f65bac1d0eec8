// The best-times file: any bytes are refused with a reason or taken whole, and what is taken
// holds only times and scores that play can give.
#include <cstdlib>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "misc/m_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game.best = {};
    const std::string why = unpackBestTimes(data, size > 4096 ? 4096 : size);
    for (const BestRec& r : game.best) {
        if (!why.empty() && (r.frames != 0 || r.score != 0)) std::abort();  // a refused file changes nothing
        if (r.frames < 0 || r.frames > LEVEL_CLOCK_MAX || r.score < 0 || r.score > MAX_SCORE) std::abort();
        if (r.frames == 0 && r.score != 0) std::abort();
    }
    if (game.best[0].frames != 0) std::abort();  // the title level is never finished
    return 0;
}
