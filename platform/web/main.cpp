// The program in a web page: the page's main thread presents the picture and takes the keys,
// the simulator runs on a thread of its own, exactly as on the desktop.

#include <thread>

#include "display/runtime.hpp"
#include "platform/web/web_page.hpp"
#include "simulator/flow.hpp"

int main() {
    // They outlive main: the page's events and the simulator's thread use them until the page
    // is closed, and nothing ever destroys them.
    static display::WebPage page;
    static display::Runtime runtime(page);
    page.attach(runtime.screen(), runtime.keyboard());
    page.start();

    // A thread of the pool made when the page loaded, so that it starts at once.
    std::thread simulator_thread([] {
        simulator::SimulatorState state;
        simulator::run_simulator(state, runtime);
    });
    simulator_thread.detach();
    // Returning hands the main thread back to the browser; the program lives on.
    return 0;
}
