/*
 * Gives the presenter its picture copies and lets it check, before sleeping, that nothing new was
 * drawn.
 */
#include "display/screen.hpp"

namespace display {

bool Screen::copy_if_changed(std::uint64_t& seen, Picture& out) const {
    if (changes() == seen) {
        return false;
    }
    std::lock_guard lock(mutex_);
    // Read again under the lock so the count belongs to the picture copied.
    seen = changes_.load(std::memory_order_relaxed);
    out = picture_;
    return true;
}

bool Screen::arm_wake(std::uint64_t seen) const {
    std::lock_guard lock(mutex_);
    if (changes_.load(std::memory_order_relaxed) != seen) {
        return false;
    }
    wake_armed_ = waker_ != nullptr;
    return wake_armed_;
}

}  // namespace display
