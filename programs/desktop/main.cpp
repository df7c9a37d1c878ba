// The desktop program: the simulator on the SDL platform, with the command line's options.

#include <cstdio>
#include <string_view>
#include <vector>

#include "core/runtime/program.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "programs/desktop/command_line.hpp"
#include "simulator/flow.hpp"

int main(int argc, char** argv) {
    // With argc at 0 there is no program name to skip, so the range is empty instead of starting
    // beyond its end. The views point into argv's own strings, which last as long as main.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    desktop::CommandLine line = desktop::read_command_line(arguments);
    switch (line.action) {
        case desktop::CommandLine::Action::Help:
            std::fputs(desktop::help_text().c_str(), stdout);
            return 0;
        case desktop::CommandLine::Action::Version:
            std::fputs(desktop::version_text().c_str(), stdout);
            return 0;
        case desktop::CommandLine::Action::Refuse:
            // The error text is an argument, not the format, so a percent sign in it prints as
            // itself.
            std::fprintf(stderr, "oscilloscope: %s (see oscilloscope --help)\n",
                         line.error.c_str());
            return 2;
        case desktop::CommandLine::Action::Run:
            break;
    }
    sdl::SdlWindow window;
    // The answers go in before run_program starts the simulator; `line.answers` is not read after
    // the move.
    window.type_at_start(std::move(line.answers));
    return core::run_program(window, [](core::Runtime& runtime) {
        simulator::SimulatorState state;
        simulator::run_simulator(state, runtime);
    });
}
