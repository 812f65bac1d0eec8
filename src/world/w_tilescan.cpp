// Column scan hook. Marker blocks (monsters, chickens, the boss's start) become actors here
// once the monsters exist; until then a scanned column is left exactly as it is.
#include "world/w_world.h"

void tileScan(int32_t, int32_t) {}
