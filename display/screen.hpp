#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "display/picture.hpp"

namespace display {

// The one picture shared by the drawing thread and the presenter. Every change happens under a
// short lock held for that change only, so a drawing call never waits for a frame, and it
// advances a counter that tells the presenter whether there is anything new to show.
class Screen {
  public:
    // `change` gets the picture and returns whether it altered pixels or palette.
    template <class Change>
    void modify(Change&& change) {
        std::lock_guard lock(mutex_);
        if (change(picture_)) {
            // Only a holder of the lock writes the counter, so no read-modify-write is needed.
            changes_.store(changes_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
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

  private:
    mutable std::mutex mutex_;
    Picture picture_;
    std::atomic<std::uint64_t> changes_{1};
};

}  // namespace display
