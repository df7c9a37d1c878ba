#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// Takes the next code point off the front of UTF-8 text, or nothing for a malformed sequence,
// of which the lead byte and the continuation bytes before the fault are taken off. Only the
// shortest form of a Unicode scalar value is a code point: overlong forms, surrogates and
// values past U+10FFFF are malformed. Caller passes a non-empty text.
std::optional<char32_t> next_code_point(std::string_view& text);

// Appends `character` in UTF-8; caller passes a Unicode scalar value.
void append_utf8(std::string& text, char32_t character);

}  // namespace core
