// The program: the window backend on the main thread, the simulator on a thread of its own.

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "display/runtime.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "simulator/flow.hpp"

int main() {
    display::SdlWindow window;
    if (const auto error = window.initialise()) {
        std::fprintf(stderr, "oscilloscope: cannot open a window: %s\n", error->c_str());
        return 1;
    }
    display::Runtime runtime(window);
    window.attach(runtime.screen(), runtime.keyboard());

    std::thread simulator_thread([&runtime] {
        simulator::SimulatorState state;
        simulator::run_simulator(state, runtime);
    });
    simulator_thread.detach();

    const int status = window.run();
    // The simulator may be anywhere in its flow; the process ends at once, without unwinding it.
    std::fflush(nullptr);
    std::_Exit(status);
}
