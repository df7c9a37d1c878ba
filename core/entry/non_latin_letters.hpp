#pragma once

#include <optional>

namespace core {

enum class LetterCase { Lower, Upper };

// Whether `character` is a letter of an alphabet other than Latin that keyboard layouts put on
// the letter keys: Greek, Cyrillic, Armenian, Georgian, Hebrew, Arabic and Thai. The answer
// is the letter's case; letters of scripts without case count as lower case. Nothing for Latin
// letters, digits, punctuation and symbols.
std::optional<LetterCase> non_latin_letter(char32_t character);

}  // namespace core
