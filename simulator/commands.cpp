#include "simulator/commands.hpp"

#include "simulator/colour.hpp"
#include "simulator/marks.hpp"

namespace simulator {

using display::Runtime;
using namespace marks;

std::optional<Stage> check_key(SimulatorState& state, Runtime& runtime) {
    state.key = runtime.read_key();
    if (state.key == "g") {
        return Stage::XyEntry;
    }
    if (state.key == "t") {
        return Stage::TimeEntry;
    }
    if (state.key == "p") {
        pause_animation(state, runtime);
        return std::nullopt;
    }
    if (state.key == "q") {
        return Stage::End;
    }
    return std::nullopt;
}

void pause_animation(SimulatorState& s, Runtime& runtime) {
    const double px = plot_position(s);
    const int x_colour = colour_index(s.x_colour);
    const int y_colour = colour_index(s.y_colour);
    const auto x_bar_top = at(px, x_sample_y(s));
    const auto y_bar_top = at(px, y_sample_y(s));
    const auto x_bar_foot = at(px, x_plot_centre);
    const auto y_bar_foot = at(px, y_plot_centre);

    runtime.draw_line(x_bar_top, x_bar_foot, {.colour = x_colour});
    runtime.draw_line(y_bar_top, y_bar_foot, {.colour = y_colour});
    runtime.draw_line(x_dc_point(s), x_beam_foot(s), {.colour = x_colour, .style = dotted});
    runtime.draw_line(y_dc_point(s), y_beam_foot(s), {.colour = y_colour, .style = dotted});
    runtime.draw_circle(px, x_sample_y(s), 2, white);
    runtime.draw_circle(px, y_sample_y(s), 2, white);

    runtime.wait_key();

    runtime.draw_circle(px, x_sample_y(s), 2, black);
    runtime.draw_circle(px, y_sample_y(s), 2, black);
    runtime.draw_circle(px, x_sample_y(s), 1.2, x_colour);
    runtime.draw_circle(px, y_sample_y(s), 1.2, y_colour);
    // The bars go after the dots and cut into them; the edges are cleared from the centre
    // lines, not from the DC points.
    runtime.draw_line(x_bar_top, x_bar_foot, {.colour = black});
    runtime.draw_line(y_bar_top, y_bar_foot, {.colour = black});
    runtime.draw_line(at(left_edge(s), s.marker_origin_y), y_beam_foot(s), {.colour = crt_blue});
    runtime.draw_line(x_centre_foot(s), x_beam_foot(s), {.colour = crt_blue});
}

}  // namespace simulator
