/*
 * Plays a queue of scripted keys into the attached keyboard buffer, in virtual time. The program's
 * sleeps and yields both end in poll(), which counts them and hands over what is due, while
 * wait_for_press() runs polls or the clock forward until a key lands. The queue is strictly first
 * in, first out: a head key that is not yet due holds back those behind it.
 */
#include "platform/headless/headless_platform.hpp"

#include <algorithm>

#include "core/entry/pc_keys.hpp"

namespace headless {

core::Key key_for_character(char character) {
    return {static_cast<std::uint8_t>(character),
            core::scan_code(core::us_key_position(character))};
}

void HeadlessPlatform::press(core::Key key, std::uint64_t after_polls) {
    script_.push_back({key, after_polls, std::nullopt});
}

void HeadlessPlatform::press_at_ms(core::Key key, std::uint64_t at_ms) {
    script_.push_back({key, 0, at_ms});
}

void HeadlessPlatform::type(std::string_view text, std::uint64_t after_polls) {
    for (const char c : text) {
        press(key_for_character(c), after_polls);
        after_polls = 0;
    }
}

void HeadlessPlatform::arrive() {
    // A key can come only while the program runs, and its runtime attached the platform.
    keyboard_->push(script_.front().key);
    script_.pop_front();
    polls_since_key_ = 0;
}

void HeadlessPlatform::arrive_due() {
    while (!script_.empty() && script_.front().at_ms && *script_.front().at_ms <= elapsed_ms_) {
        arrive();
    }
}

void HeadlessPlatform::poll() {
    ++polls_;
    ++polls_since_key_;
    arrive_due();
    // At most one key per poll, as a person typing into a program that waits.
    if (!script_.empty() && !script_.front().at_ms &&
        polls_since_key_ > script_.front().after_polls) {
        arrive();
    }
}

void HeadlessPlatform::sleep_ms(int duration_ms) {
    elapsed_ms_ += static_cast<std::uint64_t>(duration_ms > 0 ? duration_ms : 0);
    // Read before poll(), which may take the last key: the sleep that delivers it still resets the
    // idle count.
    const bool nothing_to_come = script_.empty();
    poll();
    if (nothing_to_come) {
        if (++idle_sleeps_ > idle_sleep_limit) {
            throw ScriptExhausted{};
        }
    } else {
        idle_sleeps_ = 0;
    }
}

void HeadlessPlatform::yield() { poll(); }

void HeadlessPlatform::wait_for_window() {
    if (!window_) {
        throw ScriptExhausted{};
    }
}

void HeadlessPlatform::wait_for_press(const core::KeyboardBuffer& keys, std::uint64_t seen) {
    while (keys.presses() == seen) {
        if (script_.empty()) {
            throw ScriptExhausted{};
        }
        if (const auto at_ms = script_.front().at_ms) {
            // The clock jumps forward to the key's moment; a moment already past leaves it alone.
            elapsed_ms_ = std::max(elapsed_ms_, *at_ms);
            arrive_due();
        } else {
            poll();
        }
    }
}

void HeadlessPlatform::end_process(int status) { throw ProgramEnded{status}; }

}  // namespace headless
