#pragma once

#include "display/runtime.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"

namespace simulator {

// A fresh animation; names the stage that follows it (an entry, or the end).
Stage run_animation(SimulatorState& state, display::Runtime& runtime);

}  // namespace simulator
