#include "simulator/commands.hpp"

#include "simulator/marks.hpp"

namespace simulator {

using core::Runtime;
using namespace marks;

std::optional<Stage> check_key(SimulatorState& state, Runtime& runtime, Canvas& canvas) {
    state.key = runtime.read_key();
    if (state.key == "g") {
        return Stage::XyEntry;
    }
    if (state.key == "t") {
        return Stage::TimeEntry;
    }
    if (state.key == "p") {
        pause_animation(state, runtime, canvas);
        return std::nullopt;
    }
    if (state.key == "q") {
        return Stage::End;
    }
    return std::nullopt;
}

void pause_animation(SimulatorState& s, Runtime& runtime, Canvas& canvas) {
    draw_deflection_bars(s, canvas);
    draw_edge_markers(s, canvas, Stroke::Dotted);
    draw_plot_spots(s, canvas);

    runtime.wait_key();

    erase_plot_spots(s, canvas);
    draw_sample_dots(s, canvas);
    // The bars go after the dots and cut into them; the edges are cleared from the centre
    // lines, not from the DC points.
    erase_deflection_bars(s, canvas);
    line(canvas, at(left_edge(s), s.marker_origin_y), y_beam_foot(s), crt_blue);
    line(canvas, x_centre_foot(s), x_beam_foot(s), crt_blue);
}

}  // namespace simulator
