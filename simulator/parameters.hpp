#pragma once

#include "core/runtime/runtime.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"

namespace simulator {

// The delay counter is single precision: beyond this it no longer grows by one.
inline constexpr float largest_animation_delay = 16777216.0f;

Stage ask_mode(SimulatorState& state, core::Runtime& runtime);
Stage enter_xy_parameters(SimulatorState& state, core::Runtime& runtime);
Stage enter_time_parameters(SimulatorState& state, core::Runtime& runtime);
Stage show_parameters(SimulatorState& state, core::Runtime& runtime);

// Blanks text rows 20 to 23 from column 5, 37 cells each, in the colours in force.
void clear_parameter_area(SimulatorState& state, core::Runtime& runtime);

}  // namespace simulator
