#pragma once

#include "core/runtime/platform.hpp"
#include "core/runtime/runtime.hpp"

namespace core {

// What a program runs: the simulator, from start-up to its end, on the runtime it is given.
using Simulation = void (*)(Runtime& runtime);

// Runs a program on a platform whose loop keeps this thread: connects the platform to its
// window system, builds the runtime on it, starts `simulate` on a thread of its own and runs
// the platform's loop here. When the loop ends the program, the process ends at once with its
// status, wherever the simulator is; when the window system cannot be reached or the window
// cannot be made, one line on standard error says why and the status is 1. The runtime is the
// process's only one.
int run_program(ThreadedPlatform& platform, Simulation simulate);

// Runs a program on a platform whose window system gives it one thread: connects the platform,
// builds the runtime on it, has the platform listen to its window system's events and runs
// `simulate` on this thread. Returns only when the window system cannot be reached, with one
// line on standard error and status 1. Otherwise the call never returns: the simulator ends
// the program through the platform, and each of its waits hands this thread to the window
// system's loop meanwhile. (In a page, Asyncify unwinds the stack at such a wait, this call
// and main included, so that the browser has its thread back, and rewinds it when the wait is
// over.) The runtime is the process's only one.
int run_program(OneThreadPlatform& platform, Simulation simulate);

}  // namespace core
