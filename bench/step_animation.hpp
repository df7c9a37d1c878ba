#pragma once

// The animation whose step the step benchmarks time, natively (bench/animation_bench.cpp) and
// in a web page (bench/step_rate.cpp) alike, so that their figures stand side by side: an
// ellipse across the CRT area in x-y mode or the sweep of the y signal in time mode, 100 points
// a cycle, at delay 0.

#include "core/runtime/runtime.hpp"
#include "simulator/flow.hpp"
#include "simulator/front_panel.hpp"
#include "simulator/state.hpp"
#include "tests/entered_state.hpp"

namespace benchmarks {

inline constexpr int points_per_cycle = 100;

// The program started, these parameters set and the front panel, which gives the animation
// its constants, drawn: ready for run_animation.
inline void prepare_step_animation(simulator::SimulatorState& s, core::Runtime& runtime,
                                   float time_mode_on) {
    simulator::start_up(s, runtime);
    simulator_testing::set_as_entered(s, simulator_testing::ellipse, points_per_cycle,
                                      time_mode_on);
    simulator::draw_front_panel(s, runtime);
}

}  // namespace benchmarks
