#include "simulator/animation.hpp"

#include <cmath>
#include <optional>

#include "simulator/colour.hpp"
#include "simulator/commands.hpp"
#include "simulator/counting_loop.hpp"
#include "simulator/front_panel.hpp"
#include "simulator/marks.hpp"
#include "simulator/parameters.hpp"

namespace simulator {

using display::PointF;
using display::Runtime;
using namespace marks;

namespace {

constexpr double full_turn = 6.283185308;

constexpr int plot_axis_colour = 3;
constexpr int plot_grid_colour = 7;
constexpr int animation_text_colour = 7;

void line(Runtime& runtime, PointF from, PointF to, int colour) {
    runtime.draw_line(from, to, {.colour = colour});
}

void dotted_line(Runtime& runtime, PointF from, PointF to, int colour) {
    runtime.draw_line(from, to, {.colour = colour, .style = dotted});
}

void draw_plot_highlight(const SimulatorState& s, Runtime& runtime) {
    const double px = plot_position(s);
    const int x_colour = colour_index(s.x_colour);
    const int y_colour = colour_index(s.y_colour);
    runtime.draw_circle(px, x_sample_y(s), 2, white);
    runtime.draw_circle(px, y_sample_y(s), 2, white);
    line(runtime, at(px, x_sample_y(s)), at(px, x_plot_centre), x_colour);
    line(runtime, at(px, y_sample_y(s)), at(px, y_plot_centre), y_colour);
    const double x_dc_y = x_plot_centre - s.x_dc_level;
    const double y_dc_y = y_plot_centre - s.y_dc_level;
    dotted_line(runtime, at(plot_start, x_dc_y), at(plot_start + plot_width, x_dc_y), x_colour);
    dotted_line(runtime, at(plot_start, y_dc_y), at(plot_start + plot_width, y_dc_y), y_colour);
}

void draw_beam_spot(SimulatorState& s, Runtime& runtime) {
    place_beam(s);

    const int x_colour = colour_index(s.x_colour);
    const int y_colour = colour_index(s.y_colour);
    line(runtime, x_dc_point(s), x_beam_foot(s), x_colour);
    line(runtime, y_dc_point(s), y_beam_foot(s), y_colour);
    dotted_line(runtime, x_centre_foot(s), x_dc_point(s), x_colour);
    dotted_line(runtime, y_dc_point(s), y_centre_foot(s), y_colour);
    runtime.draw_circle(beam_spot_x(s), beam_spot_y(s), 5, white);
}

// Erasing on the plots cuts through their axes and grid, so both are drawn again every step.
void redraw_plot_frame(SimulatorState& s, Runtime& runtime) {
    const double h = s.plot_half_height;
    line(runtime, {390, 100}, {610, 100}, plot_axis_colour);
    line(runtime, {390, 260}, {610, 260}, plot_axis_colour);
    line(runtime, at(plot_start, x_plot_centre - h), at(plot_start, x_plot_centre + h),
         plot_axis_colour);
    line(runtime, at(plot_start, y_plot_centre - h), at(plot_start, y_plot_centre + h),
         plot_axis_colour);
    counting_loop(s.grid_column, 2, 13, 1, [&] {
        const double x = ((static_cast<double>(s.grid_column) - 1) * plot_width) / 12 + plot_start;
        dotted_line(runtime, at(x, x_plot_centre - h), at(x, x_plot_centre + h), plot_grid_colour);
        dotted_line(runtime, at(x, y_plot_centre - h), at(x, y_plot_centre + h), plot_grid_colour);
    });
    counting_loop(s.grid_row, 1, 11, 1, [&] {
        const double offset = (2 * (static_cast<double>(s.grid_row) - 1) * h) / 10;
        const double x_plot_y = (x_plot_centre - h) + offset;
        const double y_plot_y = (y_plot_centre - h) + offset;
        dotted_line(runtime, at(401, x_plot_y), at(600, x_plot_y), plot_grid_colour);
        dotted_line(runtime, at(401, y_plot_y), at(600, y_plot_y), plot_grid_colour);
    });
}

// The white spots and the bars of the step go; the sample dots stay.
void clean_up_plots(const SimulatorState& s, Runtime& runtime) {
    const double px = plot_position(s);
    runtime.draw_circle(px, x_sample_y(s), 2, black);
    runtime.draw_circle(px, y_sample_y(s), 2, black);
    line(runtime, at(px, x_sample_y(s)), at(px, x_plot_centre), black);
    line(runtime, at(px, y_sample_y(s)), at(px, y_plot_centre), black);
    runtime.draw_circle(px, x_sample_y(s), 1.2, colour_index(s.x_colour));
    runtime.draw_circle(px, y_sample_y(s), 1.2, colour_index(s.y_colour));
}

// Turns the latest beam spot into a trace dot and takes its solid markers off the edges.
void retire_beam_spot(const SimulatorState& s, Runtime& runtime) {
    line(runtime, y_dc_point(s), y_beam_foot(s), crt_blue);
    line(runtime, x_dc_point(s), x_beam_foot(s), crt_blue);
    runtime.draw_circle(beam_spot_x(s), beam_spot_y(s), 5, crt_blue);
    runtime.draw_circle(beam_spot_x(s), beam_spot_y(s), 2, trace_green);
}

// One sample of both signals; names the stage to leave for, if a key asked for one.
std::optional<Stage> animation_step(SimulatorState& s, Runtime& runtime) {
    s.plot_x = static_cast<float>(s.plot_x + plot_width / s.points_per_cycle);
    // The first step of a cycle has nothing to retire: the end of the previous cycle did it.
    if (s.phase != 0) {
        retire_beam_spot(s, runtime);
    }
    busy_delay(s);
    set_text_colour(s, runtime, animation_text_colour);
    compute_sample(s);
    draw_plot_highlight(s, runtime);
    draw_beam_spot(s, runtime);
    redraw_plot_frame(s, runtime);
    clean_up_plots(s, runtime);
    busy_delay(s);
    return check_key(s, runtime);
}

}  // namespace

void compute_sample(SimulatorState& s) {
    const double scale = s.deflection_scale;
    const double phase = s.phase;
    if (s.time_mode_on == 0) {
        s.x_deflection =
            static_cast<float>((s.ux_j * 0.94) * scale +
                               (s.ux_n * 0.94) * scale * std::sin(s.fx * (phase + s.tetax_rad)));
    } else {
        s.x_deflection =
            static_cast<float>(-0.94 * scale + ((2 * phase) * 0.94 * scale) / full_turn);
    }
    s.y_deflection = static_cast<float>(
        (s.uy_j * 0.94) * scale + (s.uy_n * 0.94) * scale * std::sin(s.fy * (phase + s.tetay_rad)));
    s.x_dc_level = static_cast<float>((s.ux_j * 0.94) * scale);
    s.y_dc_level = static_cast<float>((s.uy_j * 0.94) * scale);
}

void busy_delay(SimulatorState& state) {
    // Beyond this bound the single-precision counter stops growing. The entry lets no such
    // delay through; the bound keeps the loop finite whatever the field holds.
    const double limit = std::fmin(state.animation_delay, largest_animation_delay);
    counting_loop(state.delay_index, 1, limit, 1, [] {
        // The pass has no effect of its own; the barrier keeps the optimiser from dropping it.
        asm volatile("" ::: "memory");
    });
}

Stage run_animation(SimulatorState& s, Runtime& runtime) {
    Stage next = Stage::End;
    counting_loop(s.cycle_index, 1, s.cycle_limit, 1, [&] {
        s.plot_x = 0;
        const double phase_step = full_turn / s.points_per_cycle;
        const bool cycle_done = counting_loop(s.phase, 0, full_turn, phase_step, [&] {
            if (const auto leave = animation_step(s, runtime)) {
                next = *leave;
                return Pass::Leave;
            }
            return Pass::Next;
        });
        if (!cycle_done) {
            return Pass::Leave;
        }
        s.plot_x = 0;
        retire_beam_spot(s, runtime);
        return Pass::Next;
    });
    return next;
}

}  // namespace simulator
