/*
 * Draws the marks of the current sample on the two plots and along the CRT's edges, taking each
 * position from the state at the moment of the call. An erase therefore has to run before the
 * state moves on to the next sample, or its black would miss the mark it should remove.
 */
#include "simulator/marks.hpp"

#include "simulator/colour.hpp"

namespace simulator::marks {

namespace {

void plot_spots(const SimulatorState& s, Canvas& canvas, int colour) {
    const double px = plot_position(s);
    canvas.draw_circle(px, x_sample_y(s), 2, colour);
    canvas.draw_circle(px, y_sample_y(s), 2, colour);
}

// A bar runs from the sample to its time axis: an x deflection of 75.2 gives y = 24.8 to 100, and
// a negative one hangs below the axis.
void deflection_bars(const SimulatorState& s, Canvas& canvas, int x_colour, int y_colour) {
    const double px = plot_position(s);
    line(canvas, at(px, x_sample_y(s)), at(px, x_plot_centre), x_colour);
    line(canvas, at(px, y_sample_y(s)), at(px, y_plot_centre), y_colour);
}

}  // namespace

void draw_plot_spots(const SimulatorState& s, Canvas& canvas) {
    plot_spots(s, canvas, colour::white);
}
void erase_plot_spots(const SimulatorState& s, Canvas& canvas) {
    plot_spots(s, canvas, colour::black);
}

void draw_deflection_bars(const SimulatorState& s, Canvas& canvas) {
    deflection_bars(s, canvas, colour_index(s.x_colour), colour_index(s.y_colour));
}
void erase_deflection_bars(const SimulatorState& s, Canvas& canvas) {
    deflection_bars(s, canvas, colour::black, colour::black);
}

// A deflection bar ends at the dot's centre, so erasing the bar after this call would cut the dot.
void draw_sample_dots(const SimulatorState& s, Canvas& canvas) {
    const double px = plot_position(s);
    canvas.draw_circle(px, x_sample_y(s), 1.2, colour_index(s.x_colour));
    canvas.draw_circle(px, y_sample_y(s), 1.2, colour_index(s.y_colour));
}

void draw_edge_markers(const SimulatorState& s, Canvas& canvas, Stroke stroke) {
    line(canvas, x_dc_point(s), x_beam_foot(s), colour_index(s.x_colour), stroke);
    line(canvas, y_dc_point(s), y_beam_foot(s), colour_index(s.y_colour), stroke);
}

}  // namespace simulator::marks
