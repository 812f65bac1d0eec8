// Level world: the map, its markers and scroll position, block classes and map queries.
// No SDL in here: the world is tested without a display.
#pragma once
#include <cstdint>

inline int32_t* mapData = nullptr;  // column-major, two words a cell: block, phase
inline int32_t mapLength = 0;
inline int32_t step = 0;  // map x at the left edge of the view
