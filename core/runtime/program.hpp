#pragma once

#include "core/runtime/platform.hpp"
#include "core/runtime/runtime.hpp"

namespace core {

// Runs a program on `platform`: connects it to its window system, builds the runtime on it,
// starts `simulate` on the thread that the platform names and runs the platform's loop on this
// one. When the loop ends the program, the process ends at once with its status, wherever the
// simulator is; when the window cannot be made, one line on standard error says why and the
// status is 1; when the loop lives on without this thread (a page), this returns 0 and the
// program goes on, after running `simulate` here first when the simulator shares this thread.
// The runtime is the process's only one.
int run_program(Platform& platform, void (*simulate)(Runtime& runtime));

}  // namespace core
