/*
 * Edits one line of typed text and tests it against the entry's kind after each added character,
 * so typed_ holds an acceptable text between keys. handle sorts the key codes, type adds a
 * character or takes it back, and split_quotes serves both that test and the reading of the
 * finished answer.
 */
#include "core/entry/line_entry.hpp"

#include "core/base/control_codes.hpp"
#include "core/entry/number_syntax.hpp"

namespace core {

namespace {

constexpr char quote = '"';

struct Quoting {
    std::string_view answer;
    // Something stands after the closing quote.
    bool trailing = false;
    bool quoted = false;
};

Quoting split_quotes(std::string_view typed) {
    if (typed.empty() || typed[0] != quote) {
        return {typed, false, false};
    }
    const std::size_t closing = typed.find(quote, 1);
    if (closing == std::string_view::npos) {
        // The quote is still open, so only the opening one is dropped: "a,b already stands for
        // a,b, and Enter may end the entry there.
        return {typed.substr(1), false, true};
    }
    return {typed.substr(1, closing - 1), closing + 1 != typed.size(), true};
}

}  // namespace

bool acceptable_entry_text(EntryKind kind, std::string_view typed) {
    const Quoting parts = split_quotes(typed);
    if (parts.trailing) {
        return false;
    }
    if (kind == EntryKind::Number) {
        return acceptable_typed_number(parts.answer);
    }
    return parts.quoted || parts.answer.find(',') == std::string_view::npos;
}

std::string_view entry_answer(std::string_view typed) { return split_quotes(typed).answer; }

float LineEntry::number() const { return typed_number_value(entry_answer(typed_)); }

LineEntry::Outcome LineEntry::handle(std::uint8_t code, EntryDisplay& display) {
    switch (code) {
        case control::enter:
            return Outcome::Ended;
        case control::backspace:
            if (!typed_.empty()) {
                typed_.pop_back();
                display.redraw(typed_);
            }
            return Outcome::Going;
        case control::tab: {
            const auto width = static_cast<std::size_t>(tab_width);
            // The count is fixed before the first blank: 5 characters give 8 - 5 % 8 = 3 blanks,
            // and 8 characters give 8. Blanks that type refuses, at 255 characters or after a
            // closing quote, therefore cannot keep the loop running.
            for (std::size_t blanks = width - typed_.size() % width; blanks > 0; --blanks) {
                type(' ', display);
            }
            return Outcome::Going;
        }
        case control::bell:
            display.pause();
            return Outcome::Going;
        case control::line_feed:
        case control::region_home:
        case control::clear_region:
        case control::cursor_right:
        case control::cursor_left:
        case control::cursor_up:
        case control::cursor_down:
            return Outcome::Going;
        default:
            type(static_cast<char>(code), display);
            return Outcome::Going;
    }
}

void LineEntry::type(char character, EntryDisplay& display) {
    if (typed_.size() >= max_length) {
        return;
    }
    typed_ += character;
    display.print(character);
    // The character is already on display when it is tested, so a refusal must redraw: a comma
    // after ab in an unquoted text entry is printed, refused and wiped by showing ab again.
    if (!acceptable_entry_text(kind_, typed_)) {
        typed_.pop_back();
        display.redraw(typed_);
    }
}

}  // namespace core
