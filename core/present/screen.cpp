#include "core/present/screen.hpp"

#include <mutex>

namespace core {

namespace {

// Spins a little, and sleeps only after that: the drawing thread holds the lock for one drawing
// call or batch, a few microseconds, and it holds it most of the time while it animates. A
// presenter that slept on the lock at once would be woken a second time in many frames.
std::unique_lock<std::mutex> lock_soon(std::mutex& mutex) {
    constexpr int tries = 4096;
    std::unique_lock lock(mutex, std::try_to_lock);
    for (int i = 0; i < tries && !lock.owns_lock(); ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        lock.try_lock();
    }
    if (!lock.owns_lock()) {
        lock.lock();
    }
    return lock;
}

}  // namespace

bool Screen::copy_if_changed(std::uint64_t& seen, Picture& out) const {
    if (changes() == seen) {
        return false;
    }
    const auto lock = lock_soon(mutex_);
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

void Screen::settle() {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t now = changes_.load(std::memory_order_relaxed);
        if (settled_.load(std::memory_order_relaxed) == now) {
            return;
        }
        settled_.store(now, std::memory_order_release);
        // Armed, the presenter has everything; woken by the last change, it is on its way.
        wake = waker_ != nullptr && !wake_armed_ && woken_at_ != now;
    }
    if (wake) {
        waker_();
    }
}

bool Screen::settled_beyond(std::uint64_t seen) const {
    const std::uint64_t now = changes();
    return now != seen && settled_.load(std::memory_order_acquire) == now;
}

}  // namespace core
