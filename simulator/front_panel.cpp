/*
 * Draws the still picture of the oscilloscope and writes into the state the geometry and scale
 * that the animation later reads. Text and its colours go straight to the runtime, while shapes go
 * through a Canvas. The panel is painted from back to front, each shape covering what lies under
 * it, so the order of the drawing calls is part of the result. The smaller drawing functions take
 * their colour as an argument or from the current foreground, which lets a mark be redrawn without
 * the rest of the panel.
 */
#include "simulator/front_panel.hpp"

#include "simulator/colour.hpp"
#include "simulator/counting_loop.hpp"
#include "simulator/signal_plots.hpp"

namespace simulator {

using core::LineEnd;
using core::Runtime;

namespace {

void print_at(Runtime& runtime, int row, int column, const char* text) {
    runtime.locate(row, column);
    runtime.print_text(text, LineEnd::Yes);
}

void draw_key_legend(const SimulatorState& state, Runtime& runtime) {
    struct Piece {
        int colour;
        const char* text;
    };
    constexpr int key = colour::light_red;
    constexpr int meaning = colour::light_cyan;
    static constexpr Piece pieces[] = {
        {key, "g"}, {meaning, "(x-y) "},   {key, "t"}, {meaning, "(y=f(x)) "},
        {key, "p"}, {meaning, "(pauza) "}, {key, "q"}, {meaning, "(kraj)"},
    };
    // One position serves the whole legend: no piece ends its line, so each continues where the
    // one before it stopped, with only the colour changing between them.
    runtime.locate(1, 47);
    for (const Piece& piece : pieces) {
        set_text_colour(state, runtime, piece.colour);
        runtime.print_text(piece.text, LineEnd::No);
    }
}

void draw_body(SimulatorState& state, Canvas& canvas) {
    // The boxes go from the outside in, each leaving only a rim of the one below. With b at 2, the
    // white box runs from (18, 8) to (342, 342) and shows as a two-pixel edge around the dark grey
    // one.
    filled_box(canvas, {1, 1}, {360, 349}, colour::light_grey);
    state.bezel_width = 2;
    const double b = state.bezel_width;
    filled_box(canvas, at(20 - b, 10 - b), at(340 + b, 340 + b), colour::white);
    filled_box(canvas, {20, 10}, {340, 340}, colour::dark_grey);
    filled_box(canvas, at(25 - b, 15 - b), at(335 + b, 245 + b), colour::black);
    filled_box(canvas, {25, 15}, {335, 245}, colour::blue);
    filled_box(canvas, {28, 263}, {331, 324}, colour::white);
}

void draw_jacks(Canvas& canvas) {
    draw_jack(canvas, x_jack_centre_x, unlit_colour);
    // The two crossing strokes form the letter X under the first jack; the three strokes after the
    // second jack form a Y.
    line(canvas, {56, 250}, {64, 260}, colour::white);
    line(canvas, {56, 260}, {64, 250}, colour::white);
    draw_jack(canvas, y_jack_centre_x, unlit_colour);
    line(canvas, {156, 250}, {160, 255}, colour::white);
    line(canvas, {160, 255}, {164, 250}, colour::white);
    line(canvas, {160, 255}, {160, 260}, colour::white);
}

void draw_graticule(SimulatorState& state, Canvas& canvas) {
    // Eleven lines each way: index 1 gives x = 30 and y = 20, index 11 gives x = 330 and y = 240.
    counting_loop(state.grid_index, 1, 11, 1, [&] {
        const double x = 30 * (static_cast<double>(state.grid_index) - 1) + 30;
        const double y = 22 * (static_cast<double>(state.grid_index) - 1) + 20;
        dotted_line(canvas, at(x, 18), at(x, 245), colour::light_grey);
        dotted_line(canvas, at(25, y), at(335, y), colour::light_grey);
    });
    // Index 6 of the loop gave x = 180 and y = 130, the CRT's centre, so these white lines run
    // over two grey ones with the same end points. Moving the centre without the grid's constants
    // would part them.
    const double cx = state.crt_centre_x;
    const double cy = state.crt_centre_y;
    dotted_line(canvas, at(cx, 18), at(cx, 245), colour::white);
    dotted_line(canvas, at(25, cy), at(335, cy), colour::white);
}

}  // namespace

void set_text_colour(const SimulatorState& state, Runtime& runtime, int foreground) {
    // The background is passed again with each foreground because set_colour takes both; the
    // state's value keeps the one chosen at start-up.
    runtime.set_colour(foreground, colour_index(state.background_colour));
}

// The frame has no colour of its own: the caller sets the foreground first, as start-up and
// draw_front_panel both do with white.
void draw_picture_frame(Canvas& canvas) {
    // The left edge starts below the picture and is clipped, so it covers the whole first
    // column.
    line(canvas, {0, 0}, {639, 0}, current_foreground);
    line(canvas, {639, 0}, {639, 349}, current_foreground);
    line(canvas, {639, 349}, {0, 349}, current_foreground);
    line(canvas, {0, 479}, {0, 0}, current_foreground);
}

void draw_jack(Canvas& canvas, double centre_x, int colour) {
    // A jack is three rings around one centre, so drawing it again in another colour covers the
    // same rings and needs no erasing.
    for (const double radius : {5.0, 2.0, 1.0}) {
        canvas.draw_circle(centre_x, jack_centre_y, radius, colour);
    }
}

void draw_mode_switch(Canvas& canvas, int colour) {
    line(canvas, {275, 250}, {305, 250}, colour);
    line(canvas, {305, 250}, {305, 260}, colour);
    line(canvas, {305, 260}, {275, 260}, colour);
    line(canvas, {275, 260}, {275, 250}, colour);
    // Inside the box, a slanting stroke up to the right and a vertical drop make one sawtooth.
    line(canvas, {280, 258}, {300, 252}, colour);
    line(canvas, {300, 252}, {300, 258}, colour);
    // The cross beside the box ignores `colour` and stays white in either mode.
    line(canvas, {256, 250}, {264, 260}, colour::white);
    line(canvas, {256, 260}, {264, 250}, colour::white);
}

void draw_front_panel(SimulatorState& state, Runtime& runtime) {
    RuntimeCanvas canvas(runtime);
    runtime.clear_screen();
    draw_key_legend(state, runtime);

    set_text_colour(state, runtime, colour::white);
    print_at(runtime, 3, 48, "Ux");
    print_at(runtime, 14, 48, "Uy");
    print_at(runtime, 9, 77, "t");
    print_at(runtime, 20, 77, "t");

    draw_picture_frame(canvas);

    // Nothing else sets these fields, nor the bezel width in draw_body: the animation reads them
    // as constants and relies on the restart point drawing the panel before it. Each is set
    // before the drawing below first reads it: the axes the half height, the graticule the
    // centre.
    state.crt_centre_x = 180;
    state.crt_centre_y = 130;
    state.cycle_limit = 50000;
    state.deflection_scale = 80;
    set_text_colour(state, runtime, colour::cyan);
    state.plot_half_height = 75;

    draw_plot_axes(state, canvas);
    // The body's light grey box fills x from 1 to 360 and y from 1 to 349, so the jacks, the
    // switch and the graticule must come after it or be painted over.
    draw_body(state, canvas);
    draw_jacks(canvas);
    // The switch is lit in the x signal's colour only in time mode; that colour is a float field,
    // hence the conversion to an index.
    draw_mode_switch(canvas, in_time_mode(state) ? colour_index(state.x_colour) : unlit_colour);
    draw_graticule(state, canvas);
}

}  // namespace simulator
