// The saved game: any four bytes or more give a level the game can continue at, or none.
#include <cstdlib>

#include "frontend/f_frontend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int32_t level = parseSavedGame(data, int32_t(size > 1024 ? 1024 : size));
    if (level < 0 || level > 34) std::abort();
    return 0;
}
