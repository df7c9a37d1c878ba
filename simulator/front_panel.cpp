#include "simulator/front_panel.hpp"

#include "simulator/colour.hpp"
#include "simulator/counting_loop.hpp"

namespace simulator {

using display::LineEnd;
using display::LineForm;
using display::PointF;
using display::Runtime;

namespace {

constexpr std::uint16_t dotted = 0x8888;

PointF at(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

void line(Runtime& runtime, PointF from, PointF to, int colour) {
    runtime.draw_line(from, to, {.colour = colour});
}

void filled_box(Runtime& runtime, PointF from, PointF to, int colour) {
    runtime.draw_line(from, to, {.colour = colour, .form = LineForm::FilledBox});
}

void print_at(Runtime& runtime, int row, int column, const char* text) {
    runtime.locate(row, column);
    runtime.print_text(text, LineEnd::Yes);
}

void draw_key_legend(const SimulatorState& state, Runtime& runtime) {
    struct Piece {
        int colour;
        const char* text;
    };
    static constexpr Piece pieces[] = {
        {12, "g"}, {11, "(x-y) "},   {12, "t"}, {11, "(y=f(x)) "},
        {12, "p"}, {11, "(pauza) "}, {12, "q"}, {11, "(kraj)"},
    };
    runtime.locate(1, 47);
    for (const Piece& piece : pieces) {
        set_text_colour(state, runtime, piece.colour);
        runtime.print_text(piece.text, LineEnd::No);
    }
}

// Both signal plots' axes with their arrow heads, in the current foreground colour.
void draw_signal_plot_axes(const SimulatorState& state, Runtime& runtime) {
    const double h = state.plot_half_height;
    runtime.draw_line(at(400, 100 - h - 3), at(400, 100 + h));
    runtime.draw_line(at(400, 260 - h - 3), at(400, 260 + h));
    runtime.draw_line({390, 100}, {610, 100});
    runtime.draw_line({390, 260}, {610, 260});
    runtime.draw_line(at(400, 100 - h - 7), at(398, 100 - h - 7 + 5));
    runtime.draw_line(at(400, 100 - h - 7), at(402, 100 - h - 7 + 5));
    runtime.draw_line(at(400, 260 - h - 7), at(398, 260 - h - 7 + 5));
    runtime.draw_line(at(400, 260 - h - 7), at(402, 260 - h - 7 + 5));
    runtime.draw_line({610, 100}, {605, 98});
    runtime.draw_line({610, 100}, {605, 102});
    runtime.draw_line({610, 260}, {605, 258});
    runtime.draw_line({610, 260}, {605, 262});
}

void draw_body(SimulatorState& state, Runtime& runtime) {
    filled_box(runtime, {1, 1}, {360, 349}, 7);
    state.bezel_width = 2;
    const double b = state.bezel_width;
    filled_box(runtime, at(20 - b, 10 - b), at(340 + b, 340 + b), 15);
    filled_box(runtime, {20, 10}, {340, 340}, 8);
    filled_box(runtime, at(25 - b, 15 - b), at(335 + b, 245 + b), 0);
    filled_box(runtime, {25, 15}, {335, 245}, 1);
    filled_box(runtime, {28, 263}, {331, 324}, 15);
}

void draw_jacks(Runtime& runtime) {
    draw_jack(runtime, x_jack_centre_x, 1);
    line(runtime, {56, 250}, {64, 260}, 15);
    line(runtime, {56, 260}, {64, 250}, 15);
    draw_jack(runtime, y_jack_centre_x, 1);
    line(runtime, {156, 250}, {160, 255}, 15);
    line(runtime, {160, 255}, {164, 250}, 15);
    line(runtime, {160, 255}, {160, 260}, 15);
}

void draw_graticule(SimulatorState& state, Runtime& runtime) {
    counting_loop(state.grid_index, 1, 11, 1, [&] {
        const double x = 30 * (static_cast<double>(state.grid_index) - 1) + 30;
        const double y = 22 * (static_cast<double>(state.grid_index) - 1) + 20;
        runtime.draw_line(at(x, 18), at(x, 245), {.colour = 7, .style = dotted});
        runtime.draw_line(at(25, y), at(335, y), {.colour = 7, .style = dotted});
    });
    const double cx = state.crt_centre_x;
    const double cy = state.crt_centre_y;
    runtime.draw_line(at(cx, 18), at(cx, 245), {.colour = 15, .style = dotted});
    runtime.draw_line(at(25, cy), at(335, cy), {.colour = 15, .style = dotted});
}

}  // namespace

void set_text_colour(const SimulatorState& state, Runtime& runtime, int foreground) {
    runtime.set_colour(foreground, colour_index(state.background_colour));
}

void draw_jack(Runtime& runtime, double centre_x, int colour) {
    for (const double radius : {5.0, 2.0, 1.0}) {
        runtime.draw_circle(centre_x, jack_centre_y, radius, colour);
    }
}

void draw_mode_switch(Runtime& runtime, int colour) {
    line(runtime, {275, 250}, {305, 250}, colour);
    line(runtime, {305, 250}, {305, 260}, colour);
    line(runtime, {305, 260}, {275, 260}, colour);
    line(runtime, {275, 260}, {275, 250}, colour);
    line(runtime, {280, 258}, {300, 252}, colour);
    line(runtime, {300, 252}, {300, 258}, colour);
    line(runtime, {256, 250}, {264, 260}, 15);
    line(runtime, {256, 260}, {264, 250}, 15);
}

void draw_front_panel(SimulatorState& state, Runtime& runtime) {
    runtime.clear_screen();
    draw_key_legend(state, runtime);

    set_text_colour(state, runtime, 15);
    print_at(runtime, 3, 48, "Ux");
    print_at(runtime, 14, 48, "Uy");
    print_at(runtime, 9, 77, "t");
    print_at(runtime, 20, 77, "t");

    // The frame's left edge starts below the picture and is clipped, so it covers the whole
    // first column.
    runtime.draw_line({0, 0}, {639, 0});
    runtime.draw_line({639, 0}, {639, 349});
    runtime.draw_line({639, 349}, {0, 349});
    runtime.draw_line({0, 479}, {0, 0});

    state.crt_centre_x = 180;
    state.crt_centre_y = 130;
    state.cycle_limit = 50000;
    state.deflection_scale = 80;
    set_text_colour(state, runtime, 3);
    state.plot_half_height = 75;

    draw_signal_plot_axes(state, runtime);
    draw_body(state, runtime);
    draw_jacks(runtime);
    draw_mode_switch(runtime, state.time_mode_on == 1 ? colour_index(state.x_colour) : 1);
    draw_graticule(state, runtime);
}

}  // namespace simulator
