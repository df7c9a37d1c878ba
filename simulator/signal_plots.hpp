#pragma once

// The two signal plots at the right of the picture: where they stand and their frames. The
// front panel draws the axes with arrow heads; every animation step draws axes and grid again,
// since erasing its marks cuts through them.

#include "simulator/canvas.hpp"
#include "simulator/state.hpp"

namespace simulator {

// The vertical axes, and the time-axis position of a cycle's first sample; the samples of a
// cycle run `plot_width` further to the right.
inline constexpr double plot_start = 400;
inline constexpr double plot_width = 200;

// The time axes of the x plot (above) and the y plot (below).
inline constexpr double x_plot_centre = 100;
inline constexpr double y_plot_centre = 260;

// A signal of 1 stands this fraction of the deflection scale off its time axis: 75.2 pixels with
// the front panel's scale of 80, on axes of half height 75.
inline constexpr double plot_deflection_gain = 0.94;

// Both plots' axes with their arrow heads, in the current foreground colour.
void draw_plot_axes(const SimulatorState& state, Canvas& canvas);

// Both plots' axes, without arrow heads, and their dotted grid.
void redraw_plot_frame(SimulatorState& state, Canvas& canvas);

}  // namespace simulator
