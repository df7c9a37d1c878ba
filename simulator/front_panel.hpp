#pragma once

#include "display/runtime.hpp"
#include "simulator/state.hpp"

namespace simulator {

// Clears the picture and draws the whole oscilloscope; leaves the text colour 3 on the
// background colour.
void draw_front_panel(SimulatorState& state, display::Runtime& runtime);

}  // namespace simulator
