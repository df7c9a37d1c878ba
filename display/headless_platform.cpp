/*
 * Plays scripted key presses into the keyboard buffer, with polls in place of real time: each
 * yield or sleep is one poll, and a sleep merely adds to a counter. A run ends by exception, from
 * end_process or after too many sleeps with an empty script.
 */
#include "display/headless_platform.hpp"

#include "display/pc_keys.hpp"

namespace display {

Key key_for_character(char character) {
    return {static_cast<std::uint8_t>(character), scan_code(us_key_position(character))};
}

void HeadlessPlatform::press(Key key, std::uint64_t after_polls) {
    script_.push_back({key, after_polls});
}

void HeadlessPlatform::type(std::string_view text, std::uint64_t after_polls) {
    for (const char c : text) {
        // Only the first character waits for after_polls; the others follow one per poll.
        press(key_for_character(c), after_polls);
        after_polls = 0;
    }
}

void HeadlessPlatform::poll() {
    ++polls_;
    // Counted before the strict comparison: after_polls 0 delivers at this poll, 3 at the fourth.
    ++polls_since_key_;
    // At most one key per poll, as a person typing into a program that waits.
    if (!script_.empty() && polls_since_key_ > script_.front().after_polls) {
        keyboard_.push(script_.front().key);
        script_.pop_front();
        polls_since_key_ = 0;
    }
}

void HeadlessPlatform::sleep_ms(int duration_ms) {
    elapsed_ms_ += static_cast<std::uint64_t>(duration_ms > 0 ? duration_ms : 0);
    // Read before the poll, so that the sleep delivering the last key does not count as idle.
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

void HeadlessPlatform::end_process(int status) { throw ProgramEnded{status}; }

}  // namespace display
