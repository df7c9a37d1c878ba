#include "platform/web/web_turns.hpp"

#include <emscripten/emscripten.h>

#include <limits>

namespace web {

void WebTurns::yield() {
    if (hidden_) {
        rest_while_hidden();
        return;
    }
    if (emscripten_get_now() - slice_start_ms_ < slice_ms) {
        return;
    }
    web_turns_give();
    slice_start_ms_ = emscripten_get_now();
    // The page may have hidden during the turn.
    rest_while_hidden();
}

void WebTurns::sleep_ms(int duration_ms) {
    emscripten_sleep(static_cast<unsigned>(duration_ms > 0 ? duration_ms : 0));
    slice_start_ms_ = emscripten_get_now();
    rest_while_hidden();
}

void WebTurns::wait_for_ring() {
    web_turns_wait_for_ring();
    slice_start_ms_ = emscripten_get_now();
}

void WebTurns::end_slice() { slice_start_ms_ = -std::numeric_limits<double>::infinity(); }

void WebTurns::set_hidden(bool hidden) {
    const bool shows_again = hidden_ && !hidden;
    hidden_ = hidden;
    if (shows_again) {
        web_turns_ring();
    }
}

void WebTurns::rest_while_hidden() {
    // A key rings as well, and the page may still be hidden then.
    while (hidden_) {
        wait_for_ring();
    }
}

}  // namespace web
