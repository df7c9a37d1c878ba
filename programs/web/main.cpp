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
    // The call returns only when the page cannot run the program. At the simulator's first
    // wait Asyncify unwinds the stack, this main included, and the browser has its thread back;
    // the program lives on in the browser's event loop, which rewinds the stack when the wait
    // is over.
    return core::run_program(page, [](core::Runtime& runtime) {
        page.follow_answers(runtime.answer_record());
        simulator::SimulatorState state;
        simulator::run_simulator(state, runtime);
    });
}
