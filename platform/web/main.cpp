// The program in a web page: the simulator on the browser platform. The page's main thread
// presents the picture and takes the keys, the simulator runs on a thread of its own, exactly
// as on the desktop.

#include "display/program.hpp"
#include "platform/web/web_page.hpp"
#include "simulator/flow.hpp"

int main() {
    // It outlives main: the page's events and the simulator's thread use it until the page is
    // closed, and nothing ever destroys it.
    static display::WebPage page;
    // Returns at once, handing the main thread back to the browser; the program lives on.
    return display::run_program(page, [](display::Runtime& runtime) {
        simulator::SimulatorState state;
        simulator::run_simulator(state, runtime);
    });
}
