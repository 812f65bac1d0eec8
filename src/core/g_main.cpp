// Entry point, command line, start-up order, frame pacing and the orderly exit.
#include "core/g_game.h"

#include <cstdio>
#include <cstdlib>

void error(const char* message, const char* detail) {
    std::printf("%s: %s\n", message, detail ? detail : "unknown");
    std::fflush(stdout);
    std::exit(1);
}

int gluttoMain(int, char**) { return 0; }
