#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

enum class EntryKind { Number, Text };

// What the line entry needs from whoever shows it. It never draws or waits itself.
class EntryDisplay {
  public:
    virtual ~EntryDisplay() = default;
    // Shows one more character at the cursor.
    virtual void print(char character) = 0;
    // Brings the picture back to what it was when the entry began and shows `text` again from
    // the starting place, so that a removed character leaves no trace.
    virtual void redraw(std::string_view text) = 0;
    virtual void pause() = 0;
};

// Whether an entry may hold `typed`. A double quote as the first character opens a quoted
// answer and the next one closes it; nothing may follow the closing quote. Outside a quoted
// answer a text entry refuses commas; a number entry takes what acceptable_typed_number takes,
// inside the quotes as well.
bool acceptable_entry_text(EntryKind kind, std::string_view typed);

// What `typed` stands for: without the quotes of a quoted answer.
std::string_view entry_answer(std::string_view typed);

// The editing of one line: keys in, requests to the display out, the value at the end.
class LineEntry {
  public:
    static constexpr std::size_t max_length = 255;

    enum class Outcome { Going, Ended };

    explicit LineEntry(EntryKind kind) : kind_(kind) {}

    // One key with a character. Enter ends the entry; Backspace takes the last character back;
    // Tab types blanks up to the next multiple of 8 characters; code 7 asks for a pause; codes
    // 10, 11, 12 and 28-31 do nothing. Anything else is typed, unless 255 characters are there
    // already, and taken back again when the text is not acceptable.
    Outcome handle(std::uint8_t code, EntryDisplay& display);

    // The text as typed and shown, quotes and all.
    const std::string& typed() const { return typed_; }
    // The value of a number entry.
    float number() const;
    // The answer of a text entry, as typed except for a quoted answer's quotes.
    std::string answer() const { return std::string(entry_answer(typed_)); }

  private:
    void type(char character, EntryDisplay& display);

    EntryKind kind_;
    std::string typed_;
};

}  // namespace core
