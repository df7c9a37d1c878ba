#pragma once

#include <atomic>
#include <cstdint>

namespace display {

// Whether the page shows. While it is hidden (another tab in front, the window minimised) the
// simulator's thread sleeps at its next yield or sleep instead of animating for nobody, and
// goes on from there once the page shows again.
class PageVisibility {
  public:
    // Main thread, at every change of the page's visibility.
    void set_hidden(bool hidden);
    // Simulator thread: returns at once while the page shows; else sleeps until it shows.
    void wait_while_hidden();

  private:
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                      std::atomic<std::uint32_t>::is_always_lock_free,
                  "the flag must be a plain 32-bit word for the futex");
    // A futex word: 1 while hidden.
    std::atomic<std::uint32_t> hidden_{0};
};

}  // namespace display
