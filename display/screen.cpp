#include "display/screen.hpp"

namespace display {

bool Screen::copy_if_changed(std::uint64_t& seen, Picture& out) const {
    if (changes() == seen) {
        return false;
    }
    std::lock_guard lock(mutex_);
    seen = changes_.load(std::memory_order_relaxed);
    out = picture_;
    return true;
}

}  // namespace display
