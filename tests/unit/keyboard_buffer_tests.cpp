/*
 * Checks the ring that holds keys between whoever presses them and the program that reads them.
 * The first tests use a KeyboardBuffer by itself, then from two threads at once. The Keys tests go
 * through a Runtime on the headless platform, where keys are either pushed straight into the
 * runtime's buffer or scripted to arrive at a later look or time. They tie read_key, wait_key and
 * end_program to what the buffer holds and to the moment a key was pressed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/entry/keyboard_buffer.hpp"
#include "core/picture/font.hpp"
#include "core/present/screen.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"

namespace {

using core::Key;
using core::KeyboardBuffer;

// The letter repeats after 26 keys, but the second byte still differs: 0 and 26 both give 'a',
// with codes 0 and 26. Two keys are equal only when their numbers lie a multiple of 3328 apart.
Key numbered(int n) {
    return {static_cast<std::uint8_t>('a' + n % 26), static_cast<std::uint8_t>(n)};
}

TEST(KeyboardBuffer, KeepsFifteenKeysInOrderAndLosesTheSixteenth) {
    KeyboardBuffer buffer;
    // Several rounds, so that the ring wraps around.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 15; ++i) {
            // Each round has its own numbers, 0 to 14, 20 to 34 and 40 to 54, so a key left over
            // from an earlier round cannot pass for a new one.
            EXPECT_TRUE(buffer.push(numbered(round * 20 + i)));
        }
        EXPECT_FALSE(buffer.push(numbered(99))) << "lost while 15 wait";
        for (int i = 0; i < 15; ++i) {
            const auto key = buffer.pop();
            ASSERT_TRUE(key.has_value());
            EXPECT_EQ(*key, numbered(round * 20 + i));
        }
        EXPECT_FALSE(buffer.pop().has_value());
        EXPECT_TRUE(buffer.push(numbered(7))) << "room again once read";
        EXPECT_EQ(buffer.pop(), numbered(7));
    }
    // A round pushes 15 keys that stay, one that is lost and one after the ring is empty, which
    // makes 17.
    EXPECT_EQ(buffer.presses(), 3u * 17u) << "lost presses count as presses";
}

TEST(KeyboardBuffer, DiscardEmptiesWhatWaits) {
    KeyboardBuffer buffer;
    // Keys 0 to 14 fill the buffer and the last five are lost, so the discard is tried on a full
    // ring.
    for (int i = 0; i < 20; ++i) {
        buffer.push(numbered(i));
    }
    buffer.discard_waiting();
    EXPECT_FALSE(buffer.pop().has_value());
    buffer.push(numbered(30));
    EXPECT_EQ(buffer.pop(), numbered(30));
}

TEST(KeyboardBufferThreads, OneWriterAndOneReaderPassEveryKeptKeyInOrder) {
    KeyboardBuffer buffer;
    constexpr int count = 20000;
    // Only the writer thread touches this list and only the reader thread touches the other one.
    // They need no lock because the main thread looks at them after both joins.
    std::vector<Key> kept;
    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (int i = 0; i < count; ++i) {
            if (buffer.push(numbered(i))) {
                kept.push_back(numbered(i));
            }
        }
        written = true;
    });
    std::vector<Key> read;
    std::thread reader([&] {
        for (;;) {
            // The flag must be loaded before the buffer is drained. If it were loaded afterwards,
            // the writer could push its last keys and set the flag between the empty pop and the
            // load, and those keys would never be read.
            const bool last_round = written.load();
            while (auto key = buffer.pop()) {
                read.push_back(*key);
            }
            if (last_round) {
                return;
            }
        }
    });
    writer.join();
    reader.join();
    // How many keys are kept depends on the timing of the threads, but the count of presses does
    // not.
    EXPECT_EQ(buffer.presses(), static_cast<std::uint64_t>(count));
    EXPECT_EQ(read, kept);
}

// The keyboard operations of the runtime.
struct Keys : ::testing::Test {
    headless::HeadlessPlatform platform;
    core::Runtime runtime{platform};
    core::KeyboardBuffer& keys = runtime.keyboard();
    void SetUp() override {
        runtime.open_screen();
        platform.idle_sleep_limit = 100;
    }
};

TEST_F(Keys, ReadKeyGivesTheOldestKeyAndNeverWaits) {
    EXPECT_EQ(runtime.read_key(), "");
    keys.push({0, 72});
    keys.push({'g', 34});
    keys.push({'G', 34});
    const std::uint64_t polls = platform.polls();
    // A key whose character is 0 reads as two characters, the zero and then its code; 72 is 'H'.
    // The string is built from a list because a plain literal would end at the zero.
    EXPECT_EQ(runtime.read_key(), std::string({'\0', 'H'})) << "the up arrow";
    EXPECT_EQ(runtime.read_key(), "g");
    EXPECT_EQ(runtime.read_key(), "G");
    EXPECT_EQ(runtime.read_key(), "");
    EXPECT_EQ(platform.polls(), polls + 4) << "one yield per call";
    EXPECT_EQ(platform.elapsed_ms(), 0u);
}

TEST_F(Keys, WaitKeyEndsOnlyOnAKeyPressedAfterTheCall) {
    keys.push({'x', 45});
    platform.press_at_ms({'q', 16}, 180);
    runtime.wait_key();
    EXPECT_FALSE(platform.keys_pending());
    EXPECT_EQ(platform.elapsed_ms(), 180u) << "ended as the q came, not on the x, nor later";
    EXPECT_EQ(runtime.read_key(), "x") << "the older key first";
    EXPECT_EQ(runtime.read_key(), "q");
}

TEST_F(Keys, WaitKeyEndsOnAKeyLostToAFullBuffer) {
    // With 15 keys waiting the q is lost and the contents stay as they were, so a wait that
    // watched only the contents would miss it.
    for (int i = 0; i < 15; ++i) {
        keys.push(numbered(i));
    }
    platform.press({'q', 16}, 3);
    runtime.wait_key();
    EXPECT_EQ(runtime.read_key(), "a");
}

TEST_F(Keys, EndProgramShowsTheMessageOnRow27AndEndsOnTheNextKey) {
    runtime.set_colour(3, 0);
    runtime.draw_line({0, 0}, {639, 379}, {.colour = 1, .form = core::LineForm::FilledBox});
    // A cursor position away from row 27 shows that the message does not depend on it.
    runtime.locate(10, 10);
    keys.push({'q', 16});  // waiting already: thrown away
    platform.press_at_ms({'a', 30}, 1200);
    try {
        runtime.end_program();
        FAIL() << "end_program returned";
    } catch (const headless::ProgramEnded& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    EXPECT_FALSE(platform.keys_pending());
    EXPECT_EQ(platform.elapsed_ms(), 1200u) << "the waiting q did not end it; the a did, at once";

    const auto p =
        runtime.screen().read([](const core::Picture& picture) { return picture.pixels; });
    const auto at = [&](int x, int y) { return p[static_cast<std::size_t>(y) * 640 + x]; };
    const std::string message = "Press any key to continue";
    for (int y = 0; y < 380; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Rows are 14 pixels high, so row 27 starts at 26 * 14 = 364 and ends before 378. The
            // two pixel lines below it belong to no row and must keep colour 1.
            const bool row_27 = y >= 364 && y < 378;
            if (!row_27) {
                ASSERT_EQ(at(x, y), 1) << "outside row 27 nothing moved: " << x << "," << y;
            } else if (x >= static_cast<int>(message.size()) * 8) {
                ASSERT_EQ(at(x, y), 0) << "row 27 was emptied: " << x << "," << y;
            } else {
                ASSERT_TRUE(at(x, y) == 0 || at(x, y) == 3) << x << "," << y;
            }
        }
    }
    for (std::size_t i = 0; i < message.size(); ++i) {
        const core::Glyph& g = core::glyph(static_cast<std::uint8_t>(message[i]));
        for (int r = 0; r < 14; ++r) {
            for (int c = 0; c < 8; ++c) {
                // The highest bit of a glyph row is its leftmost pixel: column 0 tests 0x80 and
                // column 7 tests 0x01.
                const int ink = (g[r] & (0x80 >> c)) != 0 ? 3 : 0;
                ASSERT_EQ(at(static_cast<int>(i) * 8 + c, 364 + r), ink) << message[i];
            }
        }
    }
}

// A user who presses a key as soon as any of the end shows has seen the message: that key
// ends the program. Only the keys that waited before the end began are thrown away. The waker
// below stands for the window: it presses a key at every change of the picture.
TEST_F(Keys, EndProgramEndsOnAKeyPressedAsSoonAsTheEndShows) {
    core::Screen& screen = runtime.screen();
    keys.push({'q', 16});  // waiting already: thrown away
    int pressed = 0;
    screen.set_waker([&] {
        keys.push({'a', 30});
        ++pressed;
        // Arming again with the current count lets the next change of the picture press another
        // key.
        screen.arm_wake(screen.changes());
    });
    ASSERT_TRUE(screen.arm_wake(screen.changes()));
    try {
        runtime.end_program();
        FAIL() << "end_program returned";
    } catch (const headless::ProgramEnded& ended) {
        EXPECT_EQ(ended.status, 0);
    } catch (const headless::ScriptExhausted&) {
        FAIL() << "the keys pressed while the end message was drawn were thrown away";
    }
    // Without this a run in which the waker was never called could not be told from a real pass.
    EXPECT_GT(pressed, 0);
}

}  // namespace
