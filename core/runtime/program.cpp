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

// The process's only runtime, on the platform of its first call. It outlives the call that
// makes it: the simulator's thread, and a page's events after main has unwound, use it until
// the process ends.
Runtime& runtime_on(Platform& platform) {
    static Runtime runtime(platform);
    return runtime;
}

}  // namespace

int run_program(ThreadedPlatform& platform, Simulation simulate) {
    if (const auto error = platform.initialise()) {
        return failed(*error);
    }
    Runtime& runtime = runtime_on(platform);
    std::thread([simulate, &runtime] { simulate(runtime); }).detach();

    const LoopEnd end = platform.run();
    const int status = end.kind == LoopEnd::Kind::Failed ? failed(end.error) : end.status;
    // The simulator may be anywhere in its flow; the process ends without unwinding it.
    std::fflush(nullptr);
    std::_Exit(status);
}

int run_program(OneThreadPlatform& platform, Simulation simulate) {
    if (const auto error = platform.initialise()) {
        return failed(*error);
    }
    Runtime& runtime = runtime_on(platform);
    platform.listen();
    simulate(runtime);
    // The simulator ends the program through the platform and never comes back here; nor does
    // the platform's end, which the loop only tells the compiler.
    for (;;) {
        platform.end_process(0);
    }
}

}  // namespace core
