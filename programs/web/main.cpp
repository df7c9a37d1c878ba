// The program in a web page: the simulator on the browser platform. The page's one thread
// presents the picture, takes the keys and runs the simulator, which hands it back to the
// browser at its waits.

#include "core/runtime/program.hpp"
#include "platform/web/web_page.hpp"
#include "simulator/flow.hpp"

int main() {
    // It outlives main: the page's events and the simulator use it until the page is closed,
    // and nothing ever destroys it.
    static web::WebPage page;
    // Returns at the simulator's first wait, handing the thread back to the browser; the
    // program lives on.
    return core::run_program(page, [](core::Runtime& runtime) {
        simulator::SimulatorState state;
        simulator::run_simulator(state, runtime);
    });
}
