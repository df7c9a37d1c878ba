#include "platform/web/web_visibility.hpp"

#include <emscripten/threading.h>

#include <climits>
#include <cmath>

namespace display {

void PageVisibility::set_hidden(bool hidden) {
    hidden_.store(hidden ? 1 : 0, std::memory_order_release);
    if (!hidden) {
        emscripten_futex_wake(&hidden_, INT_MAX);
    }
}

void PageVisibility::wait_while_hidden() {
    // The futex sleeps only while the word is still 1, so a show between the load and the
    // wait ends it at once.
    while (hidden_.load(std::memory_order_acquire) == 1) {
        emscripten_futex_wait(&hidden_, 1, INFINITY);
    }
}

}  // namespace display
