#pragma once

// The animation's moving marks: where they stand, from the state as the latest step left it,
// and the pieces they are drawn from. An animation step draws and erases them, and the pause
// draws some of them again in its own order, so both build on what is here.

#include "simulator/canvas.hpp"
#include "simulator/colour.hpp"
#include "simulator/signal_plots.hpp"
#include "simulator/state.hpp"

namespace simulator::marks {

// The CRT area's own colour, which a retired mark returns to, and the trace the beam leaves.
inline constexpr int crt_blue = colour::blue;
inline constexpr int trace_green = colour::light_green;

// The beam moves this many CRT pixels across, and up, per pixel its sample stands off the
// plot's time axis, so a signal of 1 (75.2 pixels on the plots) keeps it inside the CRT area:
// 148.9 of the 155 pixels either side of the centre across, 109.0 of the 115 up and down.
inline constexpr double beam_x_gain = 1.98;
inline constexpr double beam_y_gain = 1.45;

// From the CRT's centre down to the bottom edge, the last row of the CRT area, and left to the
// column just inside the area's left border; the markers run along the two.
inline constexpr double bottom_edge_offset = 115;
inline constexpr double left_edge_offset = 154;

// Places the beam for the current sample, with the markers' origin and end at the CRT's centre.
inline void place_beam(SimulatorState& s) {
    s.marker_origin_x = s.crt_centre_x;
    s.marker_origin_y = s.crt_centre_y;
    s.marker_end_x = s.crt_centre_x;
    s.beam_y = static_cast<float>(s.crt_centre_y - s.y_deflection * beam_y_gain);
    s.beam_x = static_cast<float>(s.crt_centre_x + s.x_deflection * beam_x_gain);
    s.marker_end_y = s.crt_centre_y;
}

// The time-axis position of the current sample: `plot_x` has already been advanced.
inline double plot_position(const SimulatorState& s) {
    return s.plot_x - plot_width / s.points_per_cycle + plot_start;
}

inline double x_sample_y(const SimulatorState& s) { return x_plot_centre - s.x_deflection; }
inline double y_sample_y(const SimulatorState& s) { return y_plot_centre - s.y_deflection; }

// The bottom edge of the CRT area carries the x marker, a column just inside its left edge the
// y marker.
inline double bottom_edge(const SimulatorState& s) {
    return static_cast<double>(s.marker_origin_y) + bottom_edge_offset;
}
inline double left_edge(const SimulatorState& s) {
    return static_cast<double>(s.marker_origin_x) - left_edge_offset;
}

// The DC points on the two edges, and the beam's feet there.
inline core::PointF x_dc_point(const SimulatorState& s) {
    return at(s.marker_origin_x + beam_x_gain * s.x_dc_level, bottom_edge(s));
}
inline core::PointF x_beam_foot(const SimulatorState& s) {
    return at(s.beam_x, static_cast<double>(s.marker_end_y) + bottom_edge_offset);
}
inline core::PointF y_dc_point(const SimulatorState& s) {
    return at(left_edge(s), s.marker_origin_y - beam_y_gain * s.y_dc_level);
}
inline core::PointF y_beam_foot(const SimulatorState& s) {
    return at(static_cast<double>(s.marker_end_x) - left_edge_offset, s.beam_y);
}

// Where the centre lines meet the two edges.
inline core::PointF x_centre_foot(const SimulatorState& s) {
    return at(s.marker_origin_x, bottom_edge(s));
}
inline core::PointF y_centre_foot(const SimulatorState& s) {
    return at(static_cast<double>(s.marker_end_x) - left_edge_offset, s.marker_origin_y);
}

inline double beam_spot_x(const SimulatorState& s) { return s.beam_x; }
inline double beam_spot_y(const SimulatorState& s) {
    return static_cast<double>(s.beam_y) + s.marker_end_y - s.marker_origin_y;
}

// Each piece draws on the x plot or edge first, then on the y one. Erasing draws the same
// shape in black, the colour beneath the marks on the plots.

// The white rings around the current sample.
void draw_plot_spots(const SimulatorState& s, Canvas& canvas);
void erase_plot_spots(const SimulatorState& s, Canvas& canvas);
// The bars from the time axes to the current sample, in the channel colours.
void draw_deflection_bars(const SimulatorState& s, Canvas& canvas);
void erase_deflection_bars(const SimulatorState& s, Canvas& canvas);
// The small rings in the channel colours that stay at every sample.
void draw_sample_dots(const SimulatorState& s, Canvas& canvas);
// The markers from the DC points to the beam's feet, in the channel colours.
void draw_edge_markers(const SimulatorState& s, Canvas& canvas, Stroke stroke);

}  // namespace simulator::marks
