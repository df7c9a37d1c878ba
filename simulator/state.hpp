#pragma once

#include <string>

namespace simulator {

// Every variable of the simulator, from start to end of a run. Numbers, also colour indices
// and loop counters, are single precision: the pixels depend on their rounding.
struct SimulatorState {
    // Palette indices of the two channels; the background is a number of the 64-colour set.
    float x_colour = 0.0f;
    float y_colour = 0.0f;
    float background_colour = 0.0f;
    float parameters_entered = 0.0f;
    // From here to bezel_width: constants that draw_front_panel sets, and nothing else, before
    // any stage that reads them runs.
    float crt_centre_x = 0.0f;
    float crt_centre_y = 0.0f;
    float cycle_limit = 0.0f;
    float deflection_scale = 0.0f;
    float plot_half_height = 0.0f;
    float bezel_width = 0.0f;
    float time_mode_on = 0.0f;
    float grid_index = 0.0f;
    float row_index = 0.0f;
    std::string answer;
    // The two signals, named as the dialogue asks for them.
    float ux_j = 0.0f;       // x: DC component
    float ux_n = 0.0f;       // x: AC amplitude
    float tetax = 0.0f;      // x: phase in degrees
    float tetax_rad = 0.0f;  // x: phase in radians
    float fx = 0.0f;         // x: frequency factor
    float uy_j = 0.0f;       // y: DC component
    float uy_n = 0.0f;       // y: AC amplitude
    float tetay = 0.0f;      // y: phase in degrees
    float tetay_rad = 0.0f;  // y: phase in radians
    float fy = 0.0f;         // y: frequency factor
    float animation_delay = 0.0f;
    float points_per_cycle = 0.0f;
    float cycle_index = 0.0f;
    float plot_x = 0.0f;
    float phase = 0.0f;
    float delay_index = 0.0f;
    float x_deflection = 0.0f;
    float y_deflection = 0.0f;
    float x_dc_level = 0.0f;
    float y_dc_level = 0.0f;
    float marker_origin_x = 0.0f;
    float marker_origin_y = 0.0f;
    float marker_end_x = 0.0f;
    float beam_y = 0.0f;
    float beam_x = 0.0f;
    float marker_end_y = 0.0f;
    std::string key;
    float grid_column = 0.0f;
    float grid_row = 0.0f;
};

// The mode fields are reals that the stages set to 0 or 1 only. Each test is exact, so a value
// that is neither is not x-y mode and not time mode: the stage that reads it takes its other
// branch.
inline bool in_xy_mode(const SimulatorState& state) { return state.time_mode_on == 0; }
inline bool in_time_mode(const SimulatorState& state) { return state.time_mode_on == 1; }
inline bool no_parameters_entered(const SimulatorState& state) {
    return state.parameters_entered == 0;
}

}  // namespace simulator
