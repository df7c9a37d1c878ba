#pragma once

#include <optional>
#include <string_view>

// A typed number is the text of a number entry as the user types it, which is read here; the
// form a value prints in is its number text (number_text.hpp).

namespace core {

// Whether a number entry may hold `text` (without quotes): the line entry tests the text after
// every key and takes the key back when this says no, so every text an entry can end with is
// one of these. Accepted are:
// - a decimal number: an optional "-"; a lone 0, 0 and a point and digits, digits starting
//   with 1-9 with an optional point and digits, or a point and digits (the digits after a point
//   may be none); then, only after a mantissa with a non-zero digit and not straight after its
//   point, an optional exponent: E or e, an optional sign, digits without a leading 0 unless
//   the exponent is the single digit 0;
// - within range: written as 0.d1d2... x 10^W with d1 != 0, W at most 39 (at 39, d1..d7 at
//   most 3402823) and at least -44 (at -44, d1..d7 at least 1401298), and its value rounds to a
//   finite single-precision number;
// - with a point, at most 8 digits before and after it together, where the zeros leading the
//   digits after the point do not count when nothing but a single 0 stands before it; never 44
//   or more zeros straight after the point;
// - "&H" or "&O" (either case) and hexadecimal or octal digits of a value that fits 64 bits;
// - texts on the way to one: "", "-", ".", "-.", "&", "&H", "&O", and an exponent letter or
//   sign without digits yet.
bool acceptable_typed_number(std::string_view text);

// The value of an acceptable typed number, rounded to single precision: "&H"/"&O" texts give
// their integer; the texts without digits give 0; a text that ends in an exponent letter or
// sign gives the value of the text before that letter. Any other text gives 0.
float typed_number_value(std::string_view text);

// Both at once: the value when the text is acceptable.
std::optional<float> read_typed_number(std::string_view text);

}  // namespace core
