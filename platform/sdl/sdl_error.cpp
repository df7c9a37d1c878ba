#include "platform/sdl/sdl_error.hpp"

#include <SDL.h>

#include <cstdio>
#include <set>
#include <string_view>

namespace sdl {

std::string sdl_failure(const char* call) {
    return std::string(call) + " failed: " + SDL_GetError();
}

void log_sdl_failure_once(const char* call) {
    // A call that fails once tends to fail at every frame; one line says all there is.
    static std::set<std::string, std::less<>> logged;
    if (!logged.insert(call).second) {
        return;
    }
    std::fprintf(stderr, "oscilloscope: %s failed: %s\n", call, SDL_GetError());
}

}  // namespace sdl
