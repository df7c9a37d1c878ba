// Keys offered far faster than they are read, from a thread of their own, as the window thread
// does when a key is held down or a program types at the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "core/entry/keyboard_buffer.hpp"

namespace {

using core::Key;
using core::KeyboardBuffer;

// Every key carries its place in the flood in its two bytes.
Key numbered(std::uint32_t n) {
    return {static_cast<std::uint8_t>(n & 0xFFU), static_cast<std::uint8_t>(n >> 8)};
}
std::uint32_t number_of(Key key) {
    return static_cast<std::uint32_t>(key.character) |
           (static_cast<std::uint32_t>(key.scan_code) << 8);
}

// Waits for the other thread without a time limit of its own: the deadline only keeps a broken
// buffer from hanging the test run.
bool spin_until(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Rounds of two kinds: the writer pushes a burst while the reader reads as it pleases, then a
// burst while the reader looks away, which must fill the ring to exactly 15 and lose the rest.
// Every time the reader looks, no more than 15 kept keys may be unread, and what it reads must
// be exactly the kept keys, in the order they were pushed.
TEST(KeyFloodThreads, TheRingNeverHoldsMoreThanFifteenAndPassesKeptKeysInOrder) {
    constexpr int rounds = 100;
    constexpr std::uint32_t free_burst = 200;
    constexpr std::uint32_t held_burst = 40;
    KeyboardBuffer buffer;

    std::atomic<std::uint64_t> kept_total{0};
    std::atomic<int> hold_asked{0};   // round whose held burst the writer wants to push
    std::atomic<int> holding{0};      // round in which the reader has stopped reading
    std::atomic<int> held_pushed{0};  // round whose held burst is in
    std::atomic<bool> writer_done{false};
    std::atomic<bool> gave_up{false};

    std::vector<std::uint32_t> kept;  // the writer's until it is joined
    std::vector<int> lost_while_held;
    std::thread writer([&] {
        std::uint32_t next = 0;
        const auto push = [&] {
            const std::uint32_t n = next++;
            if (buffer.push(numbered(n))) {
                kept.push_back(n);
                kept_total.fetch_add(1, std::memory_order_release);
                return true;
            }
            return false;
        };
        for (int round = 1; round <= rounds && !gave_up; ++round) {
            for (std::uint32_t i = 0; i < free_burst; ++i) {
                push();
            }
            hold_asked.store(round, std::memory_order_release);
            if (!spin_until([&] { return holding.load(std::memory_order_acquire) == round; })) {
                gave_up = true;
                break;
            }
            int lost = 0;
            for (std::uint32_t i = 0; i < held_burst; ++i) {
                lost += push() ? 0 : 1;
            }
            lost_while_held.push_back(lost);
            held_pushed.store(round, std::memory_order_release);
        }
        writer_done = true;
    });

    std::vector<std::uint32_t> read;
    std::uint64_t read_total = 0;
    std::int64_t most_waiting = 0;
    std::vector<std::uint64_t> waiting_after_hold;
    std::thread reader([&] {
        for (;;) {
            const bool last_look = writer_done.load(std::memory_order_acquire);
            // The writer counts a key only after the ring has it, so this never overstates
            // what waits (and may fall one short, below 0 even, while a push is under way).
            const auto waiting =
                static_cast<std::int64_t>(kept_total.load(std::memory_order_acquire)) -
                static_cast<std::int64_t>(read_total);
            most_waiting = std::max(most_waiting, waiting);
            const int asked = hold_asked.load(std::memory_order_acquire);
            if (asked > holding.load(std::memory_order_relaxed)) {
                holding.store(asked, std::memory_order_release);
                if (!spin_until(
                        [&] { return held_pushed.load(std::memory_order_acquire) == asked; })) {
                    gave_up = true;
                    return;
                }
                waiting_after_hold.push_back(kept_total.load(std::memory_order_acquire) -
                                             read_total);
                continue;
            }
            if (const auto key = buffer.pop()) {
                read.push_back(number_of(*key));
                ++read_total;
            } else if (last_look) {
                return;
            }
        }
    });
    writer.join();
    reader.join();
    ASSERT_FALSE(gave_up) << "a thread waited for minutes on the other";

    EXPECT_LE(most_waiting, KeyboardBuffer::capacity);
    ASSERT_EQ(waiting_after_hold.size(), static_cast<std::size_t>(rounds));
    for (std::size_t i = 0; i < waiting_after_hold.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(waiting_after_hold[i], 15u) << "a held burst fills the ring to 15 keys";
        EXPECT_GE(lost_while_held[i], static_cast<int>(held_burst) - 15);
    }
    EXPECT_EQ(buffer.presses(), static_cast<std::uint64_t>(rounds) * (free_burst + held_burst))
        << "every key offered counts as a press, kept or lost";
    EXPECT_EQ(read, kept) << "kept keys arrive once each, in order, and lost ones never";
}

}  // namespace
