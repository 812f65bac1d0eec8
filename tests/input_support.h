// Device events handed to the game as one poll of the player's devices would hand them.
#pragma once
#include <initializer_list>

#include "input/i_input.h"

namespace inputtest {

inline void poll(std::initializer_list<InputEvent> events) { applyInputEvents(events.begin(), int32_t(events.size())); }

}  // namespace inputtest
