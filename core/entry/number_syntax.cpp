#include "core/entry/number_syntax.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/base/c_locale.hpp"

namespace core {

namespace {

constexpr int largest_exponent = 39;
constexpr std::string_view largest_digits = "3402823";
constexpr int smallest_exponent = -44;
constexpr std::string_view smallest_digits = "1401298";
constexpr std::size_t fraction_digit_limit = 8;
constexpr std::size_t leading_zero_limit = 44;
// Far beyond any exponent the range allows, and far from overflowing an int.
constexpr int exponent_ceiling = 100000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view take_digits(std::string_view text, std::size_t& at) {
    const std::size_t from = at;
    while (at < text.size() && is_digit(text[at])) {
        ++at;
    }
    return text.substr(from, at - from);
}

std::size_t leading_zeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? digits.size() : first;
}

// "&H1F", "&o17" and the texts on the way there.
std::optional<float> read_based_integer(std::string_view text) {
    if (text.size() == 1) {
        return 0.0f;
    }
    unsigned base = 0;
    switch (text[1]) {
        case 'H':
        case 'h':
            base = 16;
            break;
        case 'O':
        case 'o':
            base = 8;
            break;
        default:
            return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text.substr(2)) {
        unsigned digit = base;
        if (is_digit(c)) {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        }
        if (digit >= base) {
            return std::nullopt;
        }
        if (value > (UINT64_MAX - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return static_cast<float>(value);
}

struct DecimalText {
    std::string_view whole;     // digits before the point
    std::string_view fraction;  // digits after it
    bool point = false;
    bool exponent_letter = false;
    bool exponent_negative = false;
    std::string_view exponent;  // its digits
    // The text up to the exponent letter when the exponent has no digits yet, else all of it.
    std::string_view readable;
};

std::optional<DecimalText> parse_decimal(std::string_view text) {
    DecimalText parts;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    parts.whole = take_digits(text, at);
    if (parts.whole.size() > 1 && parts.whole[0] == '0') {
        return std::nullopt;
    }
    if (at < text.size() && text[at] == '.') {
        parts.point = true;
        ++at;
        parts.fraction = take_digits(text, at);
    }
    parts.readable = text;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        const bool non_zero_digit = parts.whole.find_first_not_of('0') != std::string_view::npos ||
                                    parts.fraction.find_first_not_of('0') != std::string_view::npos;
        const bool straight_after_point = parts.point && parts.fraction.empty();
        if (!non_zero_digit || straight_after_point) {
            return std::nullopt;
        }
        parts.exponent_letter = true;
        const std::size_t letter = at++;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            parts.exponent_negative = text[at] == '-';
            ++at;
        }
        parts.exponent = take_digits(text, at);
        if (parts.exponent.size() > 1 && parts.exponent[0] == '0') {
            return std::nullopt;
        }
        if (parts.exponent.empty()) {
            parts.readable = text.substr(0, letter);
        }
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    return parts;
}

int exponent_value(const DecimalText& parts) {
    int value = 0;
    for (const char c : parts.exponent) {
        value = value * 10 + (c - '0');
        if (value >= exponent_ceiling) {
            value = exponent_ceiling;
            break;
        }
    }
    return parts.exponent_negative ? -value : value;
}

// The digit count of a fraction, and the zeros straight after the point.
bool fraction_fits(const DecimalText& parts) {
    if (!parts.point) {
        return true;
    }
    const std::size_t zeros = leading_zeros(parts.fraction);
    if (zeros >= leading_zero_limit) {
        return false;
    }
    const bool nothing_before = parts.whole.empty() || parts.whole == "0";
    const std::size_t counted =
        nothing_before ? parts.fraction.size() - zeros : parts.whole.size() + parts.fraction.size();
    return counted <= fraction_digit_limit;
}

// The number as 0.d1d2... x 10^W; a zero has no d1 and is always in range.
bool in_range(const DecimalText& parts) {
    std::string digits;
    digits.reserve(parts.whole.size() + parts.fraction.size());
    digits.append(parts.whole).append(parts.fraction);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return true;
    }
    const long w =
        static_cast<long>(parts.whole.size()) - static_cast<long>(first) + exponent_value(parts);
    std::string leading = digits.substr(first, largest_digits.size());
    leading.resize(largest_digits.size(), '0');
    if (w > largest_exponent || (w == largest_exponent && leading > largest_digits)) {
        return false;
    }
    return !(w < smallest_exponent || (w == smallest_exponent && leading < smallest_digits));
}

}  // namespace

namespace {

std::optional<float> read_whole_text(std::string_view text) {
    if (!text.empty() && text[0] == '&') {
        return read_based_integer(text);
    }
    const auto parts = parse_decimal(text);
    if (!parts || !fraction_fits(*parts) || !in_range(*parts)) {
        return std::nullopt;
    }
    if (parts->whole.empty() && parts->fraction.empty()) {
        return 0.0f;
    }
    // strtof rounds once, from the decimal text to single precision; strtod and a cast would
    // round twice. It needs the text ended by a NUL, and the C locale for its point.
    const std::string readable(parts->readable);
    char* end = nullptr;
    float value = 0.0f;
    {
        const ScopedCLocale c_locale;
        value = std::strtof(readable.c_str(), &end);
    }
    // Within the range by its first seven digits, a number may still round past the largest
    // value: 3.4028236E38 would become infinite.
    if (end != readable.c_str() + readable.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// An entry only ever holds a text that was accepted after each of its keys, so a text counts
// only when every text on the way to it did: 40 digits followed by "E-5" is within the range,
// but the 40 digits alone were not, and nobody could have typed past them.
std::optional<float> read_typed_number(std::string_view text) {
    for (std::size_t length = 0; length < text.size(); ++length) {
        if (!read_whole_text(text.substr(0, length))) {
            return std::nullopt;
        }
    }
    return read_whole_text(text);
}

bool acceptable_typed_number(std::string_view text) { return read_typed_number(text).has_value(); }

float typed_number_value(std::string_view text) { return read_typed_number(text).value_or(0.0f); }

}  // namespace core
