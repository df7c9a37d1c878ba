// The printed form of every finite single-precision value. Its digits are checked against the C
// library's correctly rounded seven digits, and its shape against the rules of the form: a
// blank or "-" first, at most seven significant digits and no trailing zero after a point;
// fixed notation, with no 0 before the point, exactly when the exponent is at most 6 and no
// digit lies more than 8 places after the point; otherwise one digit, the others after a point,
// and "E" with a signed exponent of at least two digits.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/entry/number_text.hpp"

namespace {

void fail(const char* what, float value, const std::string& text) {
    std::fprintf(stderr, "%s: %.9g printed as \"%s\"\n", what, static_cast<double>(value),
                 text.c_str());
    std::abort();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(float)) {
        return 0;
    }
    float value = 0;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value)) {
        return 0;
    }
    const std::string text = core::number_text(value);
    if (text.size() < 2 || text[0] != (value < 0 ? '-' : ' ')) {
        fail("wrong sign place", value, text);
    }

    // The seven digits and the exponent as the C library rounds them.
    char reference[32];
    std::snprintf(reference, sizeof reference, "%.6e", static_cast<double>(std::fabs(value)));
    std::string digits{reference[0]};
    digits.append(reference + 2, 6);
    const int exponent = std::atoi(std::strchr(reference, 'e') + 1);
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    const int k = static_cast<int>(digits.size());
    if (k == 0) {
        if (text != " 0") {
            fail("zero not printed as \" 0\"", value, text);
        }
        return 0;
    }

    const std::string body = text.substr(1);
    const std::size_t e = body.find('E');
    const bool fixed = exponent <= 6 && exponent - k >= -8;
    if (fixed != (e == std::string::npos)) {
        fail("fixed and exponent notation chosen wrongly", value, text);
    }
    const std::string mantissa = body.substr(0, e);
    std::string shown_digits;
    for (const char c : mantissa) {
        if (is_digit(c)) {
            shown_digits.push_back(c);
        } else if (c != '.') {
            fail("a character that belongs in no number", value, text);
        }
    }
    const std::size_t point = mantissa.find('.');
    if (point != std::string::npos && (mantissa.back() == '0' || mantissa.back() == '.' ||
                                       mantissa.find('.', point + 1) != std::string::npos)) {
        fail("a trailing zero or a misplaced point", value, text);
    }
    if (fixed) {
        if (mantissa.rfind("0.", 0) == 0 || mantissa == "0") {
            fail("a 0 before the point", value, text);
        }
        // Leading zeros after the point stand for the exponent, trailing ones before it too.
        const std::size_t first = shown_digits.find_first_not_of('0');
        std::string significant = shown_digits.substr(first);
        while (point == std::string::npos && !significant.empty() && significant.back() == '0') {
            significant.pop_back();
        }
        if (significant != digits) {
            fail("digits differ from the correctly rounded seven", value, text);
        }
        const int whole = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
        if (whole != std::max(exponent + 1, 0)) {
            fail("the point is in the wrong place", value, text);
        }
    } else {
        if (shown_digits != digits || (k > 1) != (point == 1) ||
            (k == 1 && point != std::string::npos)) {
            fail("exponent form with the wrong digits", value, text);
        }
        const std::string power = body.substr(e + 1);
        if (power.size() < 3 || (power[0] != '+' && power[0] != '-') ||
            (power.size() > 3 && power[1] == '0')) {
            fail("the exponent is not signed with at least two digits", value, text);
        }
        for (std::size_t i = 1; i < power.size(); ++i) {
            if (!is_digit(power[i])) {
                fail("the exponent is not signed with at least two digits", value, text);
            }
        }
        if (std::atoi(power.c_str()) != exponent) {
            fail("the exponent differs from the correctly rounded one", value, text);
        }
    }
    return 0;
}
