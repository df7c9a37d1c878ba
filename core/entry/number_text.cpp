#include "core/entry/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/c_locale.hpp"

namespace core {

namespace {

constexpr int significant_digits = 7;

}  // namespace

std::string number_text(float value) {
    if (std::isnan(value)) {
        return " NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Inf" : " Inf";
    }
    // Seven correctly rounded digits of the widened value, read back from "-d.dddddde-XX":
    // rounding once, from the exact binary value, is what keeps 9.9999996E-9 from printing
    // with the exponent of its unrounded form. The C library rounds correctly; in the C locale
    // its point is a point.
    std::array<char, 32> buffer{};
    int written = 0;
    {
        const ScopedCLocale c_locale;
        written = std::snprintf(buffer.data(), buffer.size(), "%.*e", significant_digits - 1,
                                static_cast<double>(value));
    }
    const std::string_view form(buffer.data(), static_cast<std::size_t>(written));
    const bool negative = form.front() == '-';
    const std::string_view unsigned_form = form.substr(negative ? 1 : 0);
    std::string digits;
    digits += unsigned_form[0];
    digits.append(unsigned_form.substr(2, significant_digits - 1));
    // The exponent's sign is always written; from_chars takes "-" but not "+".
    std::string_view exponent_text = unsigned_form.substr(unsigned_form.find('e') + 1);
    if (exponent_text.front() == '+') {
        exponent_text.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    const int k = static_cast<int>(digits.size());
    if (k == 0) {
        return " 0";
    }

    std::string text(1, negative ? '-' : ' ');
    if (exponent <= 6 && exponent - k >= -8) {
        if (exponent < 0) {
            // The 0 before the point is left out: ".5", "-.0001234".
            text += '.';
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                text += digits;
                text.append(whole - digits.size(), '0');
            } else {
                text.append(digits, 0, whole);
                text += '.';
                text.append(digits, whole, std::string::npos);
            }
        }
        return text;
    }
    text += digits[0];
    if (k > 1) {
        text += '.';
        text.append(digits, 1, std::string::npos);
    }
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) {
        text += '0';
    }
    text += std::to_string(magnitude);
    return text;
}

}  // namespace core
