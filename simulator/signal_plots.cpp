/*
 * Draws the axes of the two signal plots in two forms: once with arrow heads in the current
 * foreground, and again in fixed colours with a dotted grid. Both forms take their positions from
 * the same constants and from the state's half height, so the redrawn axes fall on the first ones;
 * the half height must be set before either runs. The grid loops count in fields of the state.
 */
#include "simulator/signal_plots.hpp"

#include <optional>

#include "simulator/colour.hpp"
#include "simulator/counting_loop.hpp"

namespace simulator {

namespace {

// Each plot is drawn for the x plot first, then for the y plot.
constexpr double plot_centres[] = {x_plot_centre, y_plot_centre};

// The axis reaches 10 pixels past the samples at both ends, from 390 to 610 around 400 to 600.
constexpr double time_axis_start = plot_start - 10;
constexpr double time_axis_end = plot_start + plot_width + 10;

// The front panel's vertical axes reach this far above their half height, and their arrow tips
// stand 4 pixels higher still.
constexpr double axis_head_room = 3;
constexpr double arrow_tip_head_room = 7;
constexpr double arrow_length = 5;
constexpr double arrow_half_width = 2;

// The same cyan that draw_front_panel makes current before it draws the axes, so a redraw does not
// change their colour.
constexpr int frame_colour = colour::cyan;
constexpr int grid_colour = colour::light_grey;

void draw_time_axis(Canvas& canvas, double centre, std::optional<int> colour) {
    line(canvas, at(time_axis_start, centre), at(time_axis_end, centre), colour);
}

void draw_vertical_axis(Canvas& canvas, double top, double bottom, std::optional<int> colour) {
    line(canvas, at(plot_start, top), at(plot_start, bottom), colour);
}

}  // namespace

void draw_plot_axes(const SimulatorState& state, Canvas& canvas) {
    const double h = state.plot_half_height;
    for (const double centre : plot_centres) {
        draw_vertical_axis(canvas, centre - h - axis_head_room, centre + h, current_foreground);
    }
    for (const double centre : plot_centres) {
        draw_time_axis(canvas, centre, current_foreground);
    }
    for (const double centre : plot_centres) {
        // For the x plot with a half height of 75 the tip is at 100 - 75 - 7 = 18, and the barbs
        // end at y = 23, two pixels to either side of the axis.
        const double tip = centre - h - arrow_tip_head_room;
        const double barb_end = tip + arrow_length;
        line(canvas, at(plot_start, tip), at(plot_start - arrow_half_width, barb_end),
             current_foreground);
        line(canvas, at(plot_start, tip), at(plot_start + arrow_half_width, barb_end),
             current_foreground);
    }
    for (const double centre : plot_centres) {
        const double barb_end = time_axis_end - arrow_length;
        line(canvas, at(time_axis_end, centre), at(barb_end, centre - arrow_half_width),
             current_foreground);
        line(canvas, at(time_axis_end, centre), at(barb_end, centre + arrow_half_width),
             current_foreground);
    }
}

void redraw_plot_frame(SimulatorState& state, Canvas& canvas) {
    const double h = state.plot_half_height;
    for (const double centre : plot_centres) {
        draw_time_axis(canvas, centre, frame_colour);
    }
    // The axis is redrawn over the half height only, 25 to 175 on the x plot; the head room and
    // arrow above it are left as the front panel drew them.
    for (const double centre : plot_centres) {
        draw_vertical_axis(canvas, centre - h, centre + h, frame_colour);
    }
    // Twelve columns to the right of the vertical axis, none on it; eleven rows over its height.
    counting_loop(state.grid_column, 2, 13, 1, [&] {
        // Column 2 stands at 200 / 12 + 400, about 416.7, and column 13 at exactly 600, where the
        // cycle ends.
        const double x =
            ((static_cast<double>(state.grid_column) - 1) * plot_width) / 12 + plot_start;
        for (const double centre : plot_centres) {
            dotted_line(canvas, at(x, centre - h), at(x, centre + h), grid_colour);
        }
    });
    counting_loop(state.grid_row, 1, 11, 1, [&] {
        // The offset grows from 0 to twice the half height, in steps of 15 for a half height of
        // 75. Row 6 gives 75, the time axis itself, so its grey dots lie over the cyan line drawn
        // before.
        const double offset = (2 * (static_cast<double>(state.grid_row) - 1) * h) / 10;
        for (const double centre : plot_centres) {
            const double y = (centre - h) + offset;
            // Starting one pixel to the right keeps the dots off the vertical axis.
            dotted_line(canvas, at(plot_start + 1, y), at(plot_start + plot_width, y), grid_colour);
        }
    });
}

}  // namespace simulator
