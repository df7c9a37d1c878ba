/*
 * Carries keys from one writing thread to one reading thread through a ring: push stores the key
 * before it publishes write_, and pop copies the key before it frees the slot through read_.
 */
#include "core/entry/keyboard_buffer.hpp"

namespace core {

bool KeyboardBuffer::push(Key key) {
    const unsigned write = write_.load(std::memory_order_relaxed);
    const unsigned next = (write + 1) % slots;
    bool kept = false;
    if (next != read_.load(std::memory_order_acquire)) {
        ring_[write] = key;
        write_.store(next, std::memory_order_release);
        kept = true;
    }
    // Counted after the key is published, so a reader woken by this press finds a kept key in the
    // ring.
    presses_.fetch_add(1, std::memory_order_acq_rel);
    // Costs a system call only while the reader waits in wait_for_press.
    presses_.notify_one();
    return kept;
}

int KeyboardBuffer::waiting() const {
    const unsigned write = write_.load(std::memory_order_relaxed);
    const unsigned read = read_.load(std::memory_order_acquire);
    // Adding slots keeps the difference from falling below zero after a wrap: write 2 and read 14
    // give (2 + 16 - 14) % 16 = 4.
    return static_cast<int>((write + slots - read) % slots);
}

std::optional<Key> KeyboardBuffer::pop() {
    const unsigned read = read_.load(std::memory_order_relaxed);
    if (read == write_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    const Key key = ring_[read];
    read_.store((read + 1) % slots, std::memory_order_release);
    return key;
}

void KeyboardBuffer::discard_waiting() {
    read_.store(write_.load(std::memory_order_acquire), std::memory_order_release);
}

}  // namespace core
