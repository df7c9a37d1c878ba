#include "simulator/flow.hpp"

#include "simulator/animation.hpp"
#include "simulator/canvas.hpp"
#include "simulator/colour.hpp"
#include "simulator/front_panel.hpp"
#include "simulator/parameters.hpp"

namespace simulator {

void start_up(SimulatorState& state, display::Runtime& runtime) {
    runtime.open_screen();
    runtime.set_resize_smoothing();
    runtime.centre_window();
    runtime.set_window_title(window_title);
    runtime.set_colour(1, 8);
    state.x_colour = 12;
    state.y_colour = 13;
    state.background_colour = 0;
    runtime.clear_screen();
    runtime.set_colour(15, colour_index(state.background_colour));
    RuntimeCanvas canvas(runtime);
    draw_picture_frame(canvas);
    state.parameters_entered = 0;
}

Stage run_stage(Stage stage, SimulatorState& state, display::Runtime& runtime) {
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

Stage run_stages(Stage first, SimulatorState& state, display::Runtime& runtime,
                 const std::function<bool(Stage)>& go_on) {
    Stage stage = first;
    while (go_on(stage)) {
        stage = run_stage(stage, state, runtime);
    }
    return stage;
}

void run_simulator(SimulatorState& state, display::Runtime& runtime) {
    start_up(state, runtime);
    run_stages(Stage::RestartPoint, state, runtime, [](Stage) { return true; });
    // Every stage is allowed, so only the end, which does not return, leaves the stages.
    runtime.end_program();
}

}  // namespace simulator
