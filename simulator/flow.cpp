#include "simulator/flow.hpp"

#include "simulator/animation.hpp"
#include "simulator/canvas.hpp"
#include "simulator/colour.hpp"
#include "simulator/front_panel.hpp"
#include "simulator/parameters.hpp"

namespace simulator {

namespace {

// A background is a number of the 64-colour set, not a palette index: it becomes palette entry
// 0. Start-up turns that entry dark blue for a moment, then black for the rest of the run.
constexpr int dark_blue_background = 8;
constexpr int black_background = 0;

}  // namespace

void start_up(SimulatorState& state, core::Runtime& runtime) {
    runtime.open_screen();
    runtime.set_resize_smoothing();
    runtime.centre_window();
    runtime.set_window_title(window_title);
    runtime.set_colour(colour::blue, dark_blue_background);
    state.x_colour = colour::light_red;
    state.y_colour = colour::light_magenta;
    state.background_colour = black_background;
    runtime.clear_screen();
    runtime.set_colour(colour::white, colour_index(state.background_colour));
    RuntimeCanvas canvas(runtime);
    draw_picture_frame(canvas);
    state.parameters_entered = 0;
}

Stage run_stage(Stage stage, SimulatorState& state, core::Runtime& runtime) {
    switch (stage) {
        case Stage::RestartPoint:
            draw_front_panel(state, runtime);
            return no_parameters_entered(state) ? Stage::ModeQuestion : Stage::ParameterDisplay;
        case Stage::ModeQuestion:
            return ask_mode(state, runtime);
        case Stage::XyEntry:
            return enter_xy_parameters(state, runtime);
        case Stage::TimeEntry:
            return enter_time_parameters(state, runtime);
        case Stage::ParameterDisplay:
            return show_parameters(state, runtime);
        case Stage::Animation:
            return run_animation(state, runtime);
        case Stage::End:
            break;
    }
    runtime.end_program();
}

Stage run_stages(Stage first, SimulatorState& state, core::Runtime& runtime,
                 const std::function<bool(Stage)>& go_on) {
    Stage stage = first;
    while (go_on(stage)) {
        stage = run_stage(stage, state, runtime);
    }
    return stage;
}

void run_simulator(SimulatorState& state, core::Runtime& runtime) {
    start_up(state, runtime);
    run_stages(Stage::RestartPoint, state, runtime, [](Stage) { return true; });
    // Every stage is allowed, so only the end, which does not return, leaves the stages.
    runtime.end_program();
}

}  // namespace simulator
