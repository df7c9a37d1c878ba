#include "simulator/parameters.hpp"

#include <cmath>
#include <string>

#include "display/number_text.hpp"
#include "simulator/canvas.hpp"
#include "simulator/colour.hpp"
#include "simulator/counting_loop.hpp"
#include "simulator/front_panel.hpp"

namespace simulator {

using display::EntryKind;
using display::LineEnd;
using display::Runtime;

namespace {

// Where a value is asked, echoed and shown, and what stands before it.
struct Place {
    int row;
    int column;
    const char* prompt;
    const char* label;
};

constexpr Place ux_j_place{20, 5, "Ux(j)= ", "Ux(j)="};
constexpr Place ux_n_place{20, 15, "Ux(n)= ", "Ux(n)="};
constexpr Place tetax_place{20, 25, "tetax= ", "tetax="};
constexpr Place fx_place{20, 35, "fx= ", "fx="};
constexpr Place uy_j_place{21, 5, "Uy(j)= ", "Uy(j)="};
constexpr Place uy_n_place{21, 15, "Uy(n)= ", "Uy(n)="};
constexpr Place tetay_place{21, 25, "tetay= ", "tetay="};
constexpr Place fy_place{21, 35, "fy= ", "fy="};
constexpr Place delay_place{22, 9, "Brzina animacije (0-1000): ", "Brzina animacije (0-1000):"};
constexpr Place points_place{23, 7,
                             "Broj tacaka za jedan ciklus: ", "Broj tacaka za jedan ciklus:"};

// The entries end a value with two blanks, the frequency factors with one; the display uses
// one everywhere. Both counts include the blank that follows every printed number.
constexpr int entry_blanks = 2;
constexpr int frequency_entry_blanks = 1;
constexpr int display_blanks = 1;

constexpr int parameter_colour = 9;

float ask_value(Runtime& runtime, const Place& place) {
    runtime.locate(place.row, place.column);
    runtime.print_text(place.prompt, LineEnd::No);
    return runtime.input_value(EntryKind::Number).number;
}

void echo_value(Runtime& runtime, const Place& place, float value, int trailing_blanks) {
    runtime.locate(place.row, place.column);
    runtime.print_text(place.label, LineEnd::No);
    std::string text = display::number_text(value);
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

float in_radians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * 3.141592654 / 180);
}

// The phase and frequency of a channel, asked only when its amplitude is not 0.
void enter_phase_and_frequency(Runtime& runtime, float amplitude, float& degrees, float& radians,
                               float& frequency, const Place& phase_place,
                               const Place& frequency_place) {
    if (amplitude != 0) {
        degrees = ask_value(runtime, phase_place);
    } else {
        degrees = 0;
    }
    echo_value(runtime, phase_place, degrees, entry_blanks);
    radians = in_radians(degrees);

    if (amplitude != 0) {
        do {
            frequency = ask_value(runtime, frequency_place);
        } while (frequency < 1);
    } else {
        frequency = 0;
    }
    echo_value(runtime, frequency_place, frequency, frequency_entry_blanks);
}

// The y channel, the delay and the points per cycle: the part both entries share.
void enter_y_and_pace(SimulatorState& state, Runtime& runtime, Canvas& canvas) {
    ask_until(runtime, uy_j_place, state.uy_j, [](float v) { return v <= 0.5f; });
    const float bound = amplitude_bound(state.uy_j);
    ask_until(runtime, uy_n_place, state.uy_n, [bound](float v) { return v <= bound; });
    enter_phase_and_frequency(runtime, state.uy_n, state.tetay, state.tetay_rad, state.fy,
                              tetay_place, fy_place);
    draw_jack(canvas, y_jack_centre_x, colour_index(state.y_colour));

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

enum class Mode { Xy, Time };

// What both entries begin with: the values shown are cleared only when the entry changes the
// mode, then the mode is set and both jacks are dimmed.
void begin_entry(SimulatorState& state, Runtime& runtime, Canvas& canvas, Mode mode) {
    const bool changes_mode = mode == Mode::Xy ? in_time_mode(state) : in_xy_mode(state);
    if (changes_mode) {
        clear_parameter_area(state, runtime);
    }
    state.time_mode_on = mode == Mode::Xy ? 0 : 1;
    draw_jack(canvas, x_jack_centre_x, 1);
    draw_jack(canvas, y_jack_centre_x, 1);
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
        set_text_colour(state, runtime, 12);
        runtime.print_text(key, LineEnd::No);
        set_text_colour(state, runtime, 3);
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

    set_text_colour(state, runtime, colour_index(state.x_colour));
    ask_until(runtime, ux_j_place, state.ux_j, [](float v) { return v <= 0.5f; });
    const float bound = amplitude_bound(state.ux_j);
    ask_until(runtime, ux_n_place, state.ux_n, [bound](float v) { return v < bound; });
    enter_phase_and_frequency(runtime, state.ux_n, state.tetax, state.tetax_rad, state.fx,
                              tetax_place, fx_place);
    draw_jack(canvas, x_jack_centre_x, colour_index(state.x_colour));

    set_text_colour(state, runtime, colour_index(state.y_colour));
    enter_y_and_pace(state, runtime, canvas);
    return Stage::RestartPoint;
}

Stage enter_time_parameters(SimulatorState& state, Runtime& runtime) {
    RuntimeCanvas canvas(runtime);
    begin_entry(state, runtime, canvas, Mode::Time);
    draw_mode_switch(canvas, colour_index(state.x_colour));

    set_text_colour(state, runtime, colour_index(state.y_colour));
    enter_y_and_pace(state, runtime, canvas);
    state.parameters_entered = 1;
    return Stage::RestartPoint;
}

Stage show_parameters(SimulatorState& state, Runtime& runtime) {
    RuntimeCanvas canvas(runtime);
    set_text_colour(state, runtime, colour_index(state.x_colour));
    clear_parameter_area(state, runtime);
    if (!in_time_mode(state)) {
        show_value(runtime, ux_j_place, state.ux_j);
        show_value(runtime, ux_n_place, state.ux_n);
        show_value(runtime, tetax_place, state.tetax);
        state.tetax_rad = in_radians(state.tetax);
        show_value(runtime, fx_place, state.fx);
        draw_jack(canvas, x_jack_centre_x, colour_index(state.x_colour));
    }

    set_text_colour(state, runtime, colour_index(state.y_colour));
    show_value(runtime, uy_j_place, state.uy_j);
    show_value(runtime, uy_n_place, state.uy_n);
    show_value(runtime, tetay_place, state.tetay);
    state.tetay_rad = in_radians(state.tetay);
    show_value(runtime, fy_place, state.fy);
    draw_jack(canvas, y_jack_centre_x, colour_index(state.y_colour));

    set_text_colour(state, runtime, parameter_colour);
    show_value(runtime, delay_place, state.animation_delay);
    show_value(runtime, points_place, state.points_per_cycle);

    set_text_colour(state, runtime, 15);
    return Stage::Animation;
}

}  // namespace simulator
