#pragma once

#include "display/runtime.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"

namespace simulator {

Stage ask_mode(SimulatorState& state, display::Runtime& runtime);
Stage enter_xy_parameters(SimulatorState& state, display::Runtime& runtime);
Stage enter_time_parameters(SimulatorState& state, display::Runtime& runtime);
Stage show_parameters(SimulatorState& state, display::Runtime& runtime);

}  // namespace simulator
