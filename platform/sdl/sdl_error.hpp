#pragma once

#include <string>

namespace sdl {

// "<call> failed: <SDL's text>", for a failure that stops the window from being made.
std::string sdl_failure(const char* call);

// A failed SDL call that leaves the picture working is logged the first time it fails, with
// the call's name and SDL's text, and otherwise ignored. Main thread only.
void log_sdl_failure_once(const char* call);

}  // namespace sdl
