#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry/keyboard_buffer.hpp"

namespace core {

// Answers for the dialogue handed to the program before it starts (on the command line, in a
// page's address): a list of answers separated by commas, each typed as if on a US keyboard and
// followed by Enter. They come from outside and are taken as typed keys only, so a value the
// dialogue refuses is refused and asked again as it would be typed.
inline constexpr std::size_t max_given_answers_length = 1000;
inline constexpr char answer_separator = ',';

// What a list of answers types, or why it cannot be taken.
struct GivenAnswers {
    std::vector<Key> keys;
    // Empty when the list was taken; else one line, in English, without the list itself.
    std::string error;
    // The list was refused for its length alone.
    bool too_long = false;
};

// The keys of `text`: at most max_given_answers_length characters, each a printable ASCII one
// (space to ~); an empty text types nothing, and each answer, also an empty one, ends with Enter.
GivenAnswers read_given_answers(std::string_view text);

// Types given keys into the keyboard buffer from its writer's side, a few at a time: it leaves
// room for the keys the user types meanwhile, which come after those waiting, and it never
// loses a key of its own to a full buffer.
class KeyFeed {
  public:
    // At most this many keys wait in the buffer because of the feed.
    static constexpr int depth = 8;

    KeyFeed() = default;
    explicit KeyFeed(std::vector<Key> keys) : keys_(std::move(keys)) {}

    // Writer's side: pushes keys while fewer than `depth` wait; true when it pushed any.
    bool feed(KeyboardBuffer& keyboard);
    bool done() const { return next_ == keys_.size(); }

  private:
    std::vector<Key> keys_;
    std::size_t next_ = 0;
};

// What the user has answered since the program started, written as a list of given answers that
// types it all again: the text of every line entry as it ended, and the keys read outside a
// line entry (the animation's commands, the key that ends a pause) before the entry they led to.
// A character that a list cannot hold (a comma, a control code, a key without a character, a
// letter beyond ASCII) is kept as a blank, which means the same to the program where it could
// be typed.
class AnswerRecord {
  public:
    // A key read outside a line entry: "", one character, or character 0 and a scan code.
    void key_read(std::string_view key);
    void entry_ended(std::string_view typed);

    // The list of answers; nothing once it has outgrown what read_given_answers takes.
    std::optional<std::string> text() const;
    // Advances with every answer recorded.
    std::uint64_t changes() const { return changes_; }

  private:
    std::string answers_;
    // Keys read since the last entry ended.
    std::string keys_read_;
    bool overflowed_ = false;
    std::uint64_t changes_ = 0;
};

}  // namespace core
