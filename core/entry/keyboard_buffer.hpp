#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace core {

// A key in the PC keyboard convention: the character it typed (0 for keys without one) and
// its scan code.
struct Key {
    std::uint8_t character = 0;
    std::uint8_t scan_code = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

// Keys on their way from the window to the simulator: a ring of 16 slots of which one stays
// free, so at most 15 keys wait. One writer (the window thread) owns `write_`, one reader (the
// simulator thread) owns `read_`; neither ever takes a lock.
class KeyboardBuffer {
  public:
    static constexpr int slots = 16;
    static constexpr int capacity = slots - 1;

    // Writer side. A key pressed while the ring is full is lost; it still counts as a press.
    bool push(Key key);
    // Writer side: the keys waiting now, at most; the reader may take some meanwhile.
    int waiting() const;

    // Reader side.
    std::optional<Key> pop();
    void discard_waiting();

    // Every key press offered to the buffer so far, kept or lost: a waiter that wants the next
    // press compares this with the count it saw when it began.
    std::uint64_t presses() const { return presses_.load(std::memory_order_acquire); }

    // Reader side: sleeps until `presses()` is no longer `seen`, however long that takes. Every
    // push wakes the reader once; the writer never waits for it.
    void wait_for_press(std::uint64_t seen) const {
        presses_.wait(seen, std::memory_order_acquire);
    }

  private:
    std::array<Key, slots> ring_{};
    std::atomic<unsigned> write_{0};
    std::atomic<unsigned> read_{0};
    std::atomic<std::uint64_t> presses_{0};
};

}  // namespace core
