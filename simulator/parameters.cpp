#include "simulator/parameters.hpp"

#include <cmath>
#include <string>

#include "core/entry/number_text.hpp"
#include "simulator/canvas.hpp"
#include "simulator/colour.hpp"
#include "simulator/counting_loop.hpp"
#include "simulator/front_panel.hpp"

namespace simulator {

using core::EntryKind;
using core::LineEnd;
using core::Runtime;

namespace {

// Where a value is asked, echoed and shown, and what stands before it.
struct Place {
    int row;
    int column;
    const char* prompt;
    const char* label;
};

constexpr Place delay_place{22, 9, "Brzina animacije (0-1000): ", "Brzina animacije (0-1000):"};
constexpr Place points_place{23, 7,
                             "Broj tacaka za jedan ciklus: ", "Broj tacaka za jedan ciklus:"};

// The entries end a value with two blanks, the frequency factors with one; the display uses
// one everywhere. Both counts include the blank that follows every printed number.
constexpr int entry_blanks = 2;
constexpr int frequency_entry_blanks = 1;
constexpr int display_blanks = 1;

constexpr int parameter_colour = colour::light_blue;

// One input channel as the dialogue sees it: where its four values stand, the state's fields
// for them, its jack and its colour.
struct Channel {
    Place dc_component_place;
    Place amplitude_place;
    Place phase_place;
    Place frequency_factor_place;
    float& dc_component;      // ux_j, uy_j
    float& amplitude;         // ux_n, uy_n
    float& phase_degrees;     // tetax, tetay
    float& phase_radians;     // tetax_rad, tetay_rad
    float& frequency_factor;  // fx, fy
    double jack_centre_x;
    int colour;
};

Channel x_channel(SimulatorState& s) {
    return {{20, 5, "Ux(j)= ", "Ux(j)="},
            {20, 15, "Ux(n)= ", "Ux(n)="},
            {20, 25, "tetax= ", "tetax="},
            {20, 35, "fx= ", "fx="},
            s.ux_j,
            s.ux_n,
            s.tetax,
            s.tetax_rad,
            s.fx,
            x_jack_centre_x,
            colour_index(s.x_colour)};
}

Channel y_channel(SimulatorState& s) {
    return {{21, 5, "Uy(j)= ", "Uy(j)="},
            {21, 15, "Uy(n)= ", "Uy(n)="},
            {21, 25, "tetay= ", "tetay="},
            {21, 35, "fy= ", "fy="},
            s.uy_j,
            s.uy_n,
            s.tetay,
            s.tetay_rad,
            s.fy,
            y_jack_centre_x,
            colour_index(s.y_colour)};
}

float ask_value(Runtime& runtime, const Place& place) {
    runtime.locate(place.row, place.column);
    runtime.print_text(place.prompt, LineEnd::No);
    return runtime.input_value(EntryKind::Number).number;
}

void echo_value(Runtime& runtime, const Place& place, float value, int trailing_blanks) {
    runtime.locate(place.row, place.column);
    runtime.print_text(place.label, LineEnd::No);
    std::string text = core::number_text(value);
    text.append(static_cast<std::size_t>(trailing_blanks), ' ');
    runtime.print_text(text, LineEnd::Yes);
}

// Asks and echoes `field` until `accepted` holds; a refused value is asked again at the same
// place, without a word, over its own echo.
template <class Accepted>
void ask_until(Runtime& runtime, const Place& place, float& field, Accepted&& accepted) {
    do {
        field = ask_value(runtime, place);
        echo_value(runtime, place, field, entry_blanks);
    } while (!accepted(field));
}

float amplitude_bound(float dc_component) {
    return static_cast<float>(1.00001 - std::fabs(static_cast<double>(dc_component)));
}

// The program's own rounding of pi, not std::numbers::pi: the phases in radians, and with them
// every recorded animation pixel, depend on these digits.
float in_radians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * 3.141592654 / 180);
}

// The phase and frequency of a channel, asked only when its amplitude is not 0.
void enter_phase_and_frequency(Runtime& runtime, const Channel& c) {
    if (c.amplitude != 0) {
        c.phase_degrees = ask_value(runtime, c.phase_place);
    } else {
        c.phase_degrees = 0;
    }
    echo_value(runtime, c.phase_place, c.phase_degrees, entry_blanks);
    c.phase_radians = in_radians(c.phase_degrees);

    if (c.amplitude != 0) {
        do {
            c.frequency_factor = ask_value(runtime, c.frequency_factor_place);
        } while (c.frequency_factor < 1);
    } else {
        c.frequency_factor = 0;
    }
    echo_value(runtime, c.frequency_factor_place, c.frequency_factor, frequency_entry_blanks);
}

// Whether an amplitude equal to its bound is taken: the x channel asks it again, the y channel
// takes it.
enum class AtBound { AskedAgain, Taken };

// A channel's four values, then its jack lit.
void enter_channel(Runtime& runtime, Canvas& canvas, const Channel& c, AtBound at_bound) {
    ask_until(runtime, c.dc_component_place, c.dc_component, [](float v) { return v <= 0.5f; });
    const float bound = amplitude_bound(c.dc_component);
    ask_until(runtime, c.amplitude_place, c.amplitude, [bound, at_bound](float v) {
        return at_bound == AtBound::Taken ? v <= bound : v < bound;
    });
    enter_phase_and_frequency(runtime, c);
    draw_jack(canvas, c.jack_centre_x, c.colour);
}

// The y channel, the delay and the points per cycle: the part both entries share.
void enter_y_and_pace(SimulatorState& state, Runtime& runtime, Canvas& canvas) {
    const Channel y = y_channel(state);
    set_text_colour(state, runtime, y.colour);
    enter_channel(runtime, canvas, y, AtBound::Taken);

    set_text_colour(state, runtime, parameter_colour);
    // A delay the counter cannot count to, or no points at all, would leave the animation
    // without an end to its loops.
    ask_until(runtime, delay_place, state.animation_delay,
              [](float v) { return v <= largest_animation_delay; });
    ask_until(runtime, points_place, state.points_per_cycle, [](float v) { return v != 0; });
}

void show_value(Runtime& runtime, const Place& place, float value) {
    echo_value(runtime, place, value, display_blanks);
}

// A channel's four values, with its phase converted again, then its jack lit.
void show_channel(Runtime& runtime, Canvas& canvas, const Channel& c) {
    show_value(runtime, c.dc_component_place, c.dc_component);
    show_value(runtime, c.amplitude_place, c.amplitude);
    show_value(runtime, c.phase_place, c.phase_degrees);
    c.phase_radians = in_radians(c.phase_degrees);
    show_value(runtime, c.frequency_factor_place, c.frequency_factor);
    draw_jack(canvas, c.jack_centre_x, c.colour);
}

enum class Mode { Xy, Time };

// What both entries begin with: the values shown are cleared only when the entry changes the
// mode, then the mode is set and both jacks are dimmed.
void begin_entry(SimulatorState& state, Runtime& runtime, Canvas& canvas, Mode mode) {
    const bool changes_mode = mode == Mode::Xy ? in_time_mode(state) : in_xy_mode(state);
    if (changes_mode) {
        clear_parameter_area(state, runtime);
    }
    state.time_mode_on = mode == Mode::Xy ? 0 : 1;
    draw_jack(canvas, x_jack_centre_x, unlit_colour);
    draw_jack(canvas, y_jack_centre_x, unlit_colour);
}

}  // namespace

void clear_parameter_area(SimulatorState& state, Runtime& runtime) {
    const std::string blanks(37, ' ');
    counting_loop(state.row_index, 1, 4, 1, [&] {
        runtime.locate(static_cast<int>(state.row_index) + 19, 5);
        runtime.print_text(blanks, LineEnd::Yes);
    });
}

Stage ask_mode(SimulatorState& state, Runtime& runtime) {
    clear_parameter_area(state, runtime);
    runtime.locate(20, 7);
    runtime.print_text("Da li se na osciloskopu  posmatra:", LineEnd::Yes);

    const auto offer = [&](int row, const char* text, const char* key) {
        runtime.locate(row, 7);
        runtime.print_text(text, LineEnd::No);
        set_text_colour(state, runtime, colour::light_red);
        runtime.print_text(key, LineEnd::No);
        set_text_colour(state, runtime, colour::cyan);
        runtime.print_text(")", LineEnd::No);
    };
    offer(21, "- vrem. f-ja y=f(t) odg(", "t");
    offer(22, "- grafik sa signala x-y odg(", "g");
    runtime.print_text("? ", LineEnd::No);
    state.answer = runtime.input_value(EntryKind::Text).text;

    clear_parameter_area(state, runtime);
    return state.answer == "g" ? Stage::XyEntry : Stage::TimeEntry;
}

Stage enter_xy_parameters(SimulatorState& state, Runtime& runtime) {
    RuntimeCanvas canvas(runtime);
    begin_entry(state, runtime, canvas, Mode::Xy);
    state.parameters_entered = 1;

    const Channel x = x_channel(state);
    set_text_colour(state, runtime, x.colour);
    enter_channel(runtime, canvas, x, AtBound::AskedAgain);
    enter_y_and_pace(state, runtime, canvas);
    return Stage::RestartPoint;
}

Stage enter_time_parameters(SimulatorState& state, Runtime& runtime) {
    RuntimeCanvas canvas(runtime);
    begin_entry(state, runtime, canvas, Mode::Time);
    draw_mode_switch(canvas, colour_index(state.x_colour));
    enter_y_and_pace(state, runtime, canvas);
    state.parameters_entered = 1;
    return Stage::RestartPoint;
}

Stage show_parameters(SimulatorState& state, Runtime& runtime) {
    RuntimeCanvas canvas(runtime);
    set_text_colour(state, runtime, colour_index(state.x_colour));
    clear_parameter_area(state, runtime);
    if (!in_time_mode(state)) {
        show_channel(runtime, canvas, x_channel(state));
    }
    set_text_colour(state, runtime, colour_index(state.y_colour));
    show_channel(runtime, canvas, y_channel(state));

    set_text_colour(state, runtime, parameter_colour);
    show_value(runtime, delay_place, state.animation_delay);
    show_value(runtime, points_place, state.points_per_cycle);

    set_text_colour(state, runtime, colour::white);
    return Stage::Animation;
}

}  // namespace simulator
