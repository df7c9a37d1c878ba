// Numbers as a user could type them into a number entry. An accepted text is one a line entry can
// end with, so: its value is finite; every prefix of it was accepted too (the entry tests after
// each key and takes refused keys back, so no accepted text is reachable only through a refused
// one); the value of an accepted decimal text is its correctly rounded single-precision reading;
// and that of an accepted hexadecimal or octal text is its integer, rounded to single precision.

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/entry/number_syntax.hpp"
#include "core/entry/number_text.hpp"

namespace {

void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// A decimal text with at least one digit in its mantissa and digits in any exponent it has.
bool complete_decimal(std::string_view text) {
    if (text.empty() || text[0] == '&') {
        return false;
    }
    const char last = text.back();
    if (last == 'e' || last == 'E' || last == '+' || last == '-') {
        return false;
    }
    const auto e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    return mantissa.find_first_of("0123456789") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 300) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!core::acceptable_typed_number(text)) {
        return 0;
    }
    for (std::size_t n = 0; n < text.size(); ++n) {
        if (!core::acceptable_typed_number(std::string_view(text).substr(0, n))) {
            fail("accepted, but a prefix was refused", text);
        }
    }
    const float value = core::typed_number_value(text);
    if (!std::isfinite(value)) {
        fail("accepted with a value that is not finite", text);
    }
    if (text.size() > 2 && text[0] == '&') {
        const bool hexadecimal = text[1] == 'H' || text[1] == 'h';
        errno = 0;
        char* end = nullptr;
        const unsigned long long integer =
            std::strtoull(text.c_str() + 2, &end, hexadecimal ? 16 : 8);
        if (errno != 0 || *end != '\0' || text[2] == '-' || text[2] == '+' || text[2] == ' ') {
            fail("accepted, but not an integer of 64 bits", text);
        }
        if (value != static_cast<float>(integer)) {
            fail("value differs from the integer", text);
        }
    }
    if (complete_decimal(text)) {
        // strtof reads the C locale's decimal point; the program never changes the locale.
        errno = 0;
        const float expected = std::strtof(text.c_str(), nullptr);
        if (!(expected == value || (std::isnan(expected) && std::isnan(value)))) {
            fail("value differs from the correctly rounded reading", text);
        }
    }
    (void)core::number_text(value);
    return 0;
}
