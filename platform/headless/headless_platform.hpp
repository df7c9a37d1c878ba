#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "core/entry/keyboard_buffer.hpp"
#include "core/runtime/platform.hpp"

namespace headless {

// Thrown by HeadlessPlatform::end_process: the program asked to end with `status`.
struct ProgramEnded {
    int status = 0;
};

// Thrown when the program waits for what will never come: a key that the script will not
// deliver, or a window that it never asked for.
struct ScriptExhausted {};

// A platform without a window, for tests, benchmarks and fuzzing. Virtual time passes only
// when the program sleeps or waits, and the program's sleeps and yields are the script's
// "polls". A scripted key arrives either at a poll or at a moment of virtual time. A program
// that waits for a key lets polls and time run on at once until the next scripted key has
// arrived, so a run is exact and repeatable and never sleeps for real. It has no loop: the
// program runs on the caller's thread, driven by the script.
class HeadlessPlatform : public core::Platform {
  public:
    // Scripted keys arrive in the buffer of the runtime that attaches it.
    HeadlessPlatform() = default;

    // Queues a key that arrives at the first poll after `after_polls` polls have passed since
    // the previous key arrived (or since the start).
    void press(core::Key key, std::uint64_t after_polls = 0);
    // Queues a key that arrives, once the keys queued before it have, when virtual time
    // reaches `at_ms`. Keys due at the same moment arrive together, as from a window that
    // delivers keys faster than the program looks for them.
    void press_at_ms(core::Key key, std::uint64_t at_ms);
    // Queues the characters of `text`, one per poll; '\r' is Enter, '\b' Backspace, '\t' Tab
    // and '\x1b' Escape, with their scan codes.
    void type(std::string_view text, std::uint64_t after_polls = 0);

    bool keys_pending() const { return !script_.empty(); }
    std::uint64_t polls() const { return polls_; }
    std::uint64_t elapsed_ms() const { return elapsed_ms_; }
    const std::string& window_title() const { return window_title_; }
    bool resize_smoothing() const { return resize_smoothing_; }
    bool window_centred() const { return window_centred_; }

    // After this many sleeps in a row with no key left to deliver, the program is taken to
    // wait for ever and ScriptExhausted is thrown.
    std::uint64_t idle_sleep_limit = 10000;

    bool window_exists() const { return window_; }

    void attach(core::Screen& /*screen*/, core::KeyboardBuffer& keyboard) override {
        keyboard_ = &keyboard;
    }
    void open_screen() override { window_ = true; }
    void set_resize_smoothing() override { resize_smoothing_ = true; }
    void wait_for_window() override;
    void centre_window() override { window_centred_ = true; }
    void set_window_title(const std::string& title) override { window_title_ = title; }
    void sleep_ms(int duration_ms) override;
    void yield() override;
    void wait_for_press(const core::KeyboardBuffer& keys, std::uint64_t seen) override;
    [[noreturn]] void end_process(int status) override;

  private:
    struct Scripted {
        core::Key key;
        std::uint64_t after_polls = 0;
        std::optional<std::uint64_t> at_ms;
    };
    void poll();
    // Delivers the keys at the head of the script that are due by the current time.
    void arrive_due();
    void arrive();

    core::KeyboardBuffer* keyboard_ = nullptr;
    std::deque<Scripted> script_;
    std::uint64_t polls_ = 0;
    std::uint64_t polls_since_key_ = 0;
    std::uint64_t idle_sleeps_ = 0;
    std::uint64_t elapsed_ms_ = 0;
    std::string window_title_;
    bool window_ = false;
    bool resize_smoothing_ = false;
    bool window_centred_ = false;
};

// The key a US keyboard gives for an ASCII character, with its PC scan code.
core::Key key_for_character(char character);

}  // namespace headless
