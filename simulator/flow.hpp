#pragma once

#include <functional>

#include "core/runtime/runtime.hpp"
#include "simulator/state.hpp"

namespace simulator {

// The points of the flow that control passes between. A stage ends by naming the next one, so
// any number of passes through the restart point leaves nothing behind.
enum class Stage {
    RestartPoint,
    ModeQuestion,
    XyEntry,
    TimeEntry,
    ParameterDisplay,
    Animation,
    End,
};

// The credit shown in the window's title.
inline constexpr const char* window_title = "Osciloskop - simulacija rada osciloskopa";

void start_up(SimulatorState& state, core::Runtime& runtime);

// Runs one stage and names the next.
Stage run_stage(Stage stage, SimulatorState& state, core::Runtime& runtime);

// The driver loop: the stages from `first` on, each one after `go_on` has allowed it; returns
// the first stage that `go_on` refuses. The end does not return.
Stage run_stages(Stage first, SimulatorState& state, core::Runtime& runtime,
                 const std::function<bool(Stage)>& go_on);

// The whole program: start-up, then the stages until the end, which does not return.
[[noreturn]] void run_simulator(SimulatorState& state, core::Runtime& runtime);

}  // namespace simulator
