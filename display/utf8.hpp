#pragma once

#include <optional>
#include <string_view>

namespace display {

// Takes the next code point off the front of UTF-8 text, or nothing for a malformed sequence,
// of which the lead byte and the continuation bytes before the fault are taken off. Caller
// passes a non-empty text.
std::optional<char32_t> next_code_point(std::string_view& text);

}  // namespace display
