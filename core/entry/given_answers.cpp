/*
 * Turns a comma-separated list of answers into key presses and, in the other direction, writes the
 * user's own answers as such a list. read_given_answers checks the whole text before it makes a
 * single key, and KeyFeed then pushes keys into the keyboard buffer over repeated calls.
 * AnswerRecord gathers loose keys in keys_read_ until entry_ended puts them in front of the typed
 * text and adds both to answers_.
 */
#include "core/entry/given_answers.hpp"

#include <cstdio>
#include <utility>

#include "core/base/control_codes.hpp"
#include "core/entry/pc_keys.hpp"

namespace core {

namespace {

// Bytes above 127 fail whether char is signed or not: they are either negative or greater than
// '~'.
bool is_printable_ascii(char character) { return character >= ' ' && character <= '~'; }

// The character as a list of answers holds it.
char listable(char character) {
    return is_printable_ascii(character) && character != answer_separator ? character : ' ';
}

Key typed(char character) {
    return Key{static_cast<std::uint8_t>(character), scan_code(us_key_position(character))};
}

Key enter() { return Key{control::enter, scan_code(KeyPosition::Enter)}; }

}  // namespace

GivenAnswers read_given_answers(std::string_view text) {
    if (text.size() > max_given_answers_length) {
        return {{}, "longer than " + std::to_string(max_given_answers_length) + " characters"};
    }
    GivenAnswers answers;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_printable_ascii(text[i])) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(text[i]));
            return {{},
                    "character " + std::to_string(i + 1) + " (" + code +
                        ") is not a printable ASCII character"};
        }
    }
    if (text.empty()) {
        return answers;
    }
    answers.keys.reserve(text.size() + 1);
    for (const char character : text) {
        // Each character becomes exactly one key, so "5,,7" gives 5, Enter, Enter, 7 and then the
        // Enter below.
        answers.keys.push_back(character == answer_separator ? enter() : typed(character));
    }
    answers.keys.push_back(enter());
    return answers;
}

bool KeyFeed::feed(KeyboardBuffer& keyboard) {
    bool pushed = false;
    // The reader can only lower the count meanwhile, and depth is less than the 15 keys the ring
    // holds, so push keeps the key and next_ may advance without looking at its result.
    while (!done() && keyboard.waiting() < depth) {
        keyboard.push(keys_[next_++]);
        pushed = true;
    }
    return pushed;
}

void AnswerRecord::key_read(std::string_view key) {
    if (key.empty() || overflowed_) {
        return;
    }
    if (answers_.size() + keys_read_.size() >= max_given_answers_length) {
        overflowed_ = true;
        answers_.clear();
        keys_read_.clear();
        return;
    }
    // A key without a character still counts: it may end a pause.
    keys_read_ += key[0] == '\0' ? ' ' : listable(key[0]);
}

void AnswerRecord::entry_ended(std::string_view typed) {
    if (overflowed_) {
        return;
    }
    std::string answer = std::exchange(keys_read_, {});
    for (const char character : typed) {
        answer += listable(character);
    }
    // Tests changes_ rather than answers_, because the first answer may be empty: "" and then "5"
    // must give ",5".
    const std::size_t length = answers_.size() + (changes_ > 0 ? 1 : 0) + answer.size();
    if (length > max_given_answers_length) {
        overflowed_ = true;
        answers_.clear();
        return;
    }
    if (changes_ > 0) {
        answers_ += answer_separator;
    }
    answers_ += answer;
    ++changes_;
}

std::optional<std::string> AnswerRecord::text() const {
    if (overflowed_) {
        return std::nullopt;
    }
    // An empty list types nothing; a single empty answer is a blank, which every entry takes
    // as it takes nothing.
    if (changes_ == 1 && answers_.empty()) {
        return std::string(1, ' ');
    }
    return answers_;
}

}  // namespace core
