#pragma once

// Where the animation's marks stand, from the state as the latest step left it. The animation
// draws them and the pause draws some of them again, so both take the geometry from here.

#include <cstdint>

#include "display/raster.hpp"
#include "simulator/state.hpp"

namespace simulator::marks {

inline constexpr std::uint16_t dotted = 0x8888;

inline constexpr double plot_start = 400;
inline constexpr double plot_width = 200;
inline constexpr double x_plot_centre = 100;
inline constexpr double y_plot_centre = 260;

inline constexpr int white = 15;
inline constexpr int black = 0;
inline constexpr int crt_blue = 1;
inline constexpr int trace_green = 10;

inline display::PointF at(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Places the beam for the current sample, with the markers' origin and end at the CRT's centre.
inline void place_beam(SimulatorState& s) {
    s.marker_origin_x = s.crt_centre_x;
    s.marker_origin_y = s.crt_centre_y;
    s.marker_end_x = s.crt_centre_x;
    s.beam_y = static_cast<float>(s.crt_centre_y - s.y_deflection * 1.45);
    s.beam_x = static_cast<float>(s.crt_centre_x + s.x_deflection * 1.98);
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
    return static_cast<double>(s.marker_origin_y) + 115;
}
inline double left_edge(const SimulatorState& s) {
    return static_cast<double>(s.marker_origin_x) - 154;
}

// The DC points on the two edges, and the beam's feet there.
inline display::PointF x_dc_point(const SimulatorState& s) {
    return at(s.marker_origin_x + 1.98 * s.x_dc_level, bottom_edge(s));
}
inline display::PointF x_beam_foot(const SimulatorState& s) {
    return at(s.beam_x, static_cast<double>(s.marker_end_y) + 115);
}
inline display::PointF y_dc_point(const SimulatorState& s) {
    return at(left_edge(s), s.marker_origin_y - 1.45 * s.y_dc_level);
}
inline display::PointF y_beam_foot(const SimulatorState& s) {
    return at(static_cast<double>(s.marker_end_x) - 154, s.beam_y);
}

// Where the centre lines meet the two edges.
inline display::PointF x_centre_foot(const SimulatorState& s) {
    return at(s.marker_origin_x, bottom_edge(s));
}
inline display::PointF y_centre_foot(const SimulatorState& s) {
    return at(static_cast<double>(s.marker_end_x) - 154, s.marker_origin_y);
}

inline double beam_spot_x(const SimulatorState& s) { return s.beam_x; }
inline double beam_spot_y(const SimulatorState& s) {
    return static_cast<double>(s.beam_y) + s.marker_end_y - s.marker_origin_y;
}

}  // namespace simulator::marks
