#include "simulator/parameters.hpp"

namespace simulator {

// TODO: the dialogue.
Stage ask_mode(SimulatorState&, display::Runtime&) { return Stage::TimeEntry; }
Stage enter_xy_parameters(SimulatorState& state, display::Runtime&) {
    state.parameters_entered = 1;
    return Stage::RestartPoint;
}
Stage enter_time_parameters(SimulatorState& state, display::Runtime&) {
    state.parameters_entered = 1;
    return Stage::RestartPoint;
}
Stage show_parameters(SimulatorState&, display::Runtime&) { return Stage::Animation; }

}  // namespace simulator
