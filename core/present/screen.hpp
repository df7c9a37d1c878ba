#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "core/picture/picture.hpp"

namespace core {

// The one picture shared by the drawing thread and the presenter. Every change happens under a
// short lock held for that change only, so a drawing call never waits for a frame, and it
// advances a counter that tells the presenter whether there is anything new to show.
class Screen {
  public:
    // `change` gets the picture and returns whether it altered pixels or palette.
    template <class Change>
    void modify(Change&& change) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            if (change(picture_)) {
                // Only a holder of the lock writes the counter, so no read-modify-write is
                // needed.
                changes_.store(changes_.load(std::memory_order_relaxed) + 1,
                               std::memory_order_release);
                wake = wake_armed_;
                wake_armed_ = false;
                if (wake) {
                    woken_at_ = changes_.load(std::memory_order_relaxed);
                }
            }
        }
        if (wake) {
            waker_();
        }
    }

    // Reads under the lock, for callers that need a consistent view (the line entry's copy).
    template <class Read>
    auto read(Read&& reader) const {
        std::lock_guard lock(mutex_);
        return reader(static_cast<const Picture&>(picture_));
    }

    std::uint64_t changes() const { return changes_.load(std::memory_order_acquire); }

    // Copies the picture into `out` when it changed since `seen`, and updates `seen`.
    bool copy_if_changed(std::uint64_t& seen, Picture& out) const;

    // Lets the presenter sleep until there is something new instead of looking for it
    // periodically. When nothing changed since `seen`, the next change calls `waker` once, on
    // the drawing thread and outside the lock, and the answer is true; false means that there
    // is a change to show already. Checking and arming under the lock that every change holds
    // means that no change can slip between the two.
    bool arm_wake(std::uint64_t seen) const;

    // The drawing thread is about to wait for a key: nothing changes until one comes, so what it
    // drew may show at once rather than at the presenter's next slot (the paused picture, say).
    // Wakes a presenter that keeps to its slots, when there was a change since the last settle;
    // one asleep at rest has been woken by that change already.
    void settle();
    // Whether the drawing thread settled after its last change, and that change is not `seen`.
    bool settled_beyond(std::uint64_t seen) const;
    // Set before any other thread draws; called by changes after `arm_wake`.
    void set_waker(std::function<void()> waker) { waker_ = std::move(waker); }
    // Whether a change can wake the presenter at all.
    bool can_wake() const { return waker_ != nullptr; }

  private:
    mutable std::mutex mutex_;
    Picture picture_;
    std::atomic<std::uint64_t> changes_{1};
    // The count of changes when the drawing thread last settled.
    std::atomic<std::uint64_t> settled_{0};
    mutable bool wake_armed_ = false;
    // The count of changes when a change last woke the presenter.
    std::uint64_t woken_at_ = 0;
    std::function<void()> waker_;
};

}  // namespace core
