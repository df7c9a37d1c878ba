#pragma once

// The state as a parameter entry leaves it, for the tests and benchmarks that begin at the
// restart point or in the animation without typing an entry. Only tests and benchmarks include
// it; the program never does.

#include "simulator/state.hpp"

namespace simulator_testing {

// The signal parameters as typed into an entry; the phases in degrees.
struct Signals {
    float ux_j = 0, ux_n = 0, tetax = 0, fx = 0;
    float uy_j = 0, uy_n = 0, tetay = 0, fy = 0;
};

// Equal amplitudes a quarter turn apart: an ellipse across the CRT area.
inline constexpr Signals ellipse{.ux_n = 1, .fx = 1, .uy_n = 1, .tetay = 90, .fy = 1};

// A phase in radians, rounded as the entry rounds it.
inline float entered_radians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * 3.141592654 / 180);
}

// Every field an entry writes: both channels' values with their phases in radians as well, the
// delay, the points per cycle, the mode and the mark that parameters were entered. A time entry
// leaves the x channel as an earlier x-y entry wrote it; `signals` stands for that entry too.
inline void set_as_entered(simulator::SimulatorState& s, const Signals& signals,
                           float points_per_cycle, float time_mode_on = 0,
                           float animation_delay = 0) {
    s.ux_j = signals.ux_j;
    s.ux_n = signals.ux_n;
    s.tetax = signals.tetax;
    s.tetax_rad = entered_radians(signals.tetax);
    s.fx = signals.fx;
    s.uy_j = signals.uy_j;
    s.uy_n = signals.uy_n;
    s.tetay = signals.tetay;
    s.tetay_rad = entered_radians(signals.tetay);
    s.fy = signals.fy;
    s.animation_delay = animation_delay;
    s.points_per_cycle = points_per_cycle;
    s.time_mode_on = time_mode_on;
    s.parameters_entered = 1;
}

}  // namespace simulator_testing
