#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/entry/number_text.hpp"

namespace {

struct NumberTextCase {
    float value;
    const char* text;
};

TEST(NumberText, PrintsSevenSignificantDigitsInFixedOrExponentForm) {
    const std::vector<NumberTextCase> cases = {
        // The common values.
        {0.0f, " 0"},
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {12.0f, " 12"},
        {3.14159265f, " 3.141593"},
        {10000000.0f, " 1E+07"},
        {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568E+07"},
        {0.0001234f, " .0001234"},
        {0.00001234f, " 1.234E-05"},
        {0.00001f, " .00001"},
        {0.000000015f, " 1.5E-08"},
        {-12.0f, "-12"},
        {100.0f, " 100"},
        {1000000.0f, " 1000000"},
        {-123.456f, "-123.456"},
        {2.0f / 3.0f, " .6666667"},
        // Exponent 6 is the last in fixed form; 7 digits of a fraction fit down to 8 places.
        {9999999.0f, " 9999999"},
        {0.1234567f, " .1234567"},
        {0.01234567f, " 1.234567E-02"},
        {1e-7f, " .0000001"},
        {1.2e-7f, " 1.2E-07"},
        // Rounding to seven digits can carry into the exponent: the widened 1e-8 is
        // 9.99999993922529E-9, yet it prints with exponent -8.
        {1e-8f, " 1E-08"},
        {1e-9f, " 1E-09"},
        {9.9999997e-5f, " .0001"},
        {99999995.0f, " 9.999999E+07"},
        {9999999.5f, " 1E+07"},  // the nearest float is 10000000
        {999999.94f, " 999999.9"},
        // Ties at the seventh digit go to the even digit.
        {1234567.5f, " 1234568"},
        {1234566.5f, " 1234566"},
        // Sign and extremes.
        {-0.0f, " 0"},
        {std::numeric_limits<float>::max(), " 3.402823E+38"},
        {std::numeric_limits<float>::lowest(), "-3.402823E+38"},
        {std::numeric_limits<float>::min(), " 1.175494E-38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
        {1e38f, " 1E+38"},
        // The exponent takes two digits at least, and more only when it has them: the first
        // two-digit exponents on both sides, and the last one-digit ones.
        {1e10f, " 1E+10"},
        {-1e10f, "-1E+10"},
        {1.5e10f, " 1.5E+10"},
        {9.999999e9f, " 9.999999E+09"},
        {1e-10f, " 1E-10"},
        {-1.234567e-10f, "-1.234567E-10"},
        {2.5e-11f, " 2.5E-11"},
        // Fixed notation with the point inside the digits, and with zeros after it.
        {12345.67f, " 12345.67"},
        {0.001f, " .001"},
        {-1.5e-8f, "-1.5E-08"},
        // What no entry can produce still prints without harm.
        {std::numeric_limits<float>::infinity(), " Inf"},
        {-std::numeric_limits<float>::infinity(), "-Inf"},
        {std::numeric_limits<float>::quiet_NaN(), " NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::number_text(c.value), c.text);
    }
}

}  // namespace
