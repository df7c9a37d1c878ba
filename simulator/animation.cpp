#include "simulator/animation.hpp"

#include <cmath>
#include <optional>

#include "simulator/canvas.hpp"
#include "simulator/colour.hpp"
#include "simulator/commands.hpp"
#include "simulator/counting_loop.hpp"
#include "simulator/front_panel.hpp"
#include "simulator/marks.hpp"
#include "simulator/parameters.hpp"
#include "simulator/signal_plots.hpp"

namespace simulator {

using core::Runtime;
using namespace marks;

namespace {

// The program's own rounding of 2 pi, not std::numbers::pi: the phase loop's end, its step and
// the time sweep all depend on these digits, and with them every recorded animation pixel.
constexpr double full_turn = 6.283185308;

constexpr int animation_text_colour = colour::light_grey;

void draw_plot_highlight(const SimulatorState& s, Canvas& canvas) {
    draw_plot_spots(s, canvas);
    draw_deflection_bars(s, canvas);
    const double x_dc_y = x_plot_centre - s.x_dc_level;
    const double y_dc_y = y_plot_centre - s.y_dc_level;
    const double plot_end = plot_start + plot_width;
    dotted_line(canvas, at(plot_start, x_dc_y), at(plot_end, x_dc_y), colour_index(s.x_colour));
    dotted_line(canvas, at(plot_start, y_dc_y), at(plot_end, y_dc_y), colour_index(s.y_colour));
}

void draw_beam_spot(SimulatorState& s, Canvas& canvas) {
    place_beam(s);
    draw_edge_markers(s, canvas, Stroke::Solid);
    dotted_line(canvas, x_centre_foot(s), x_dc_point(s), colour_index(s.x_colour));
    dotted_line(canvas, y_dc_point(s), y_centre_foot(s), colour_index(s.y_colour));
    canvas.draw_circle(beam_spot_x(s), beam_spot_y(s), 5, colour::white);
}

// The white spots and the bars of the step go; the sample dots stay.
void clean_up_plots(const SimulatorState& s, Canvas& canvas) {
    erase_plot_spots(s, canvas);
    erase_deflection_bars(s, canvas);
    draw_sample_dots(s, canvas);
}

// Turns the latest beam spot into a trace dot and takes its solid markers off the edges.
void retire_beam_spot(const SimulatorState& s, Canvas& canvas) {
    line(canvas, y_dc_point(s), y_beam_foot(s), crt_blue);
    line(canvas, x_dc_point(s), x_beam_foot(s), crt_blue);
    canvas.draw_circle(beam_spot_x(s), beam_spot_y(s), 5, crt_blue);
    canvas.draw_circle(beam_spot_x(s), beam_spot_y(s), 2, trace_green);
}

// One sample of both signals; names the stage to leave for, if a key asked for one. The marks
// go to the canvas in one batch before each delay: what the picture shows while the delay
// runs is the same, and the step costs about what its pixels cost.
std::optional<Stage> animation_step(SimulatorState& s, Runtime& runtime, Canvas& canvas) {
    BatchCanvas batch(canvas);
    s.plot_x = static_cast<float>(s.plot_x + plot_width / s.points_per_cycle);
    // The first step of a cycle has nothing to retire: the end of the previous cycle did it.
    if (s.phase != 0) {
        retire_beam_spot(s, batch);
        batch.flush();
    }
    busy_delay(s);
    set_text_colour(s, runtime, animation_text_colour);
    compute_sample(s);
    draw_plot_highlight(s, batch);
    draw_beam_spot(s, batch);
    // Erasing on the plots cuts through their axes and grid, so both are drawn again.
    redraw_plot_frame(s, batch);
    clean_up_plots(s, batch);
    batch.flush();
    busy_delay(s);
    // The pause draws and then waits: straight on the canvas.
    return check_key(s, runtime, canvas);
}

}  // namespace

void compute_sample(SimulatorState& s) {
    const double scale = s.deflection_scale;
    const double phase = s.phase;
    if (in_xy_mode(s)) {
        s.x_deflection = static_cast<float>((s.ux_j * plot_deflection_gain) * scale +
                                            (s.ux_n * plot_deflection_gain) * scale *
                                                std::sin(s.fx * (phase + s.tetax_rad)));
    } else {
        s.x_deflection =
            static_cast<float>(-plot_deflection_gain * scale +
                               ((2 * phase) * plot_deflection_gain * scale) / full_turn);
    }
    s.y_deflection = static_cast<float>((s.uy_j * plot_deflection_gain) * scale +
                                        (s.uy_n * plot_deflection_gain) * scale *
                                            std::sin(s.fy * (phase + s.tetay_rad)));
    s.x_dc_level = static_cast<float>((s.ux_j * plot_deflection_gain) * scale);
    s.y_dc_level = static_cast<float>((s.uy_j * plot_deflection_gain) * scale);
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

Stage run_animation(SimulatorState& state, Runtime& runtime) {
    RuntimeCanvas canvas(runtime);
    return run_animation(state, runtime, canvas);
}

// The CRT's centre, the cycle limit, the deflection scale and the plots' half height are the
// ones draw_front_panel wrote into the state: the restart point draws the panel before every
// animation, and on a state it has not drawn the loop would run no cycle at all.
Stage run_animation(SimulatorState& s, Runtime& runtime, Canvas& canvas) {
    Stage next = Stage::End;
    counting_loop(s.cycle_index, 1, s.cycle_limit, 1, [&] {
        s.plot_x = 0;
        const double phase_step = full_turn / s.points_per_cycle;
        const bool cycle_done = counting_loop(s.phase, 0, full_turn, phase_step, [&] {
            if (const auto leave = animation_step(s, runtime, canvas)) {
                next = *leave;
                return Pass::Leave;
            }
            return Pass::Next;
        });
        if (!cycle_done) {
            return Pass::Leave;
        }
        s.plot_x = 0;
        retire_beam_spot(s, canvas);
        return Pass::Next;
    });
    return next;
}

}  // namespace simulator
