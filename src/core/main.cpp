/*
 * Hands the program's arguments to gluttoMain and returns whatever status it gives back.
 */
#include "core/g_game.h"

int main(int argc, char** argv) { return gluttoMain(argc, argv); }
