#include "core/runtime/program.hpp"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace core {

namespace {

int failed(const std::string& error) {
    std::fprintf(stderr, "oscilloscope: cannot open a window: %s\n", error.c_str());
    return 1;
}

}  // namespace

int run_program(Platform& platform, void (*simulate)(Runtime& runtime)) {
    if (const auto error = platform.initialise()) {
        return failed(*error);
    }
    // It outlives this call: the simulator's thread, and a page's events after main has
    // returned, use it until the process ends.
    static Runtime runtime(platform);
    const bool own_thread = platform.simulator_thread() == SimulatorThread::Own;
    if (own_thread) {
        std::thread([simulate] { simulate(runtime); }).detach();
    }

    const LoopEnd end = platform.run();
    if (end.kind == LoopEnd::Kind::LivesOn) {
        if (!own_thread) {
            // Returns only when the simulator does, which ends the program through the
            // platform; meanwhile its waits give the thread to the window system's loop.
            simulate(runtime);
        }
        return 0;
    }
    const int status = end.kind == LoopEnd::Kind::Failed ? failed(end.error) : end.status;
    // The simulator may be anywhere in its flow; the process ends without unwinding it.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace core
