// The desktop program: the simulator on the SDL platform.

#include "core/runtime/program.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "simulator/flow.hpp"

int main() {
    sdl::SdlWindow window;
    return core::run_program(window, [](core::Runtime& runtime) {
        simulator::SimulatorState state;
        simulator::run_simulator(state, runtime);
    });
}
