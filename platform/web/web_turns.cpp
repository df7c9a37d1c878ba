#include "platform/web/web_turns.hpp"

#include <emscripten/emscripten.h>

namespace display {

void WebTurns::yield() {
    if (emscripten_get_now() - slice_start_ms_ < slice_ms) {
        return;
    }
    web_turns_give();
    slice_start_ms_ = emscripten_get_now();
}

void WebTurns::sleep_ms(int duration_ms) {
    emscripten_sleep(static_cast<unsigned>(duration_ms > 0 ? duration_ms : 0));
    slice_start_ms_ = emscripten_get_now();
}

void WebTurns::wait_for_ring() {
    web_turns_wait_for_ring();
    slice_start_ms_ = emscripten_get_now();
}

}  // namespace display
