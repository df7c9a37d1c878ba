/*
 * Pins down which texts may be typed as a number and which float each one is worth. The acceptance
 * tests are tables run through expect_acceptance; the value tests call typed_number_value and
 * compare exact floats. The rules apply to a text that is still growing, so unfinished forms such
 * as 1E or &H are accepted, and a text is out of reach once one of its beginnings is refused. The
 * last test joins both halves by walking through the prefixes of texts near the limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/entry/number_syntax.hpp"

namespace {

using core::acceptable_typed_number;
using core::typed_number_value;

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

struct AcceptCase {
    std::string text;
    bool accepted;
};

// Failures do not stop the loop, so one run reports all the wrong cases of a table, each with its
// text in the trace.
void expect_acceptance(const std::vector<AcceptCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(acceptable_typed_number(c.text), c.accepted);
    }
}

// Only a minus may stand in front, and only once. One point is allowed, with digits on either side
// or on one side only. A leading 0 may be followed by a point but not by another digit, whereas
// the 0 in 10 is an ordinary digit.
TEST(NumberSyntax, MantissaForms) {
    expect_acceptance({
        {"0", true},      {"05", false},  // a 0 stands alone before the digits
        {"00", false},    {"0.", true},   {"0.5", true},  {"123", true},
        {"10", true},     {"1.5", true},  {"5.", true},   {".5", true},
        {"-5", true},     {"-0", true},   {"-0.5", true}, {"-.5", true},
        {"+5", false},    {"--5", false}, {"5-", false},  {"1.2.3", false},
        {"..", false},    {"1 2", false}, {" 1", false},  {"1 ", false},
        {"1,5", false},   {"1D5", false}, {"1d5", false}, {"x", false},
        {"\"1\"", false},  // the entry takes quotes off before asking
    });
}

// In 0.5E1 the 5 is the non-zero digit that permits the letter, while 0.0E1 has none. The exponent
// follows the same rule for zeros as the mantissa: 1E0 is complete and 1E05 is refused, with or
// without a sign.
TEST(NumberSyntax, ExponentOnlyAfterANonZeroDigitAndNotStraightAfterThePoint) {
    expect_acceptance({
        {"1E5", true},
        {"1e5", true},
        {"1E", true},
        {"1E+", true},
        {"1E-", true},
        {"1E-5", true},
        {"1E+5", true},
        {"1E0", true},
        {"1E+0", true},
        {"1E05", false},
        {"1E00", false},
        {"1E-05", false},
        {"1.E", false},
        {"1.5E3", true},
        {".5E3", true},
        {"0.5E1", true},
        {"10E3", true},  // the non-zero digit need not stand right before the
                         // letter
        {"0E1", false},
        {"0.0E1", false},
        {"-0E1", false},
        {".E1", false},
        {"E5", false},
        {"-E", false},
        {"1E5E", false},
        {"1E5.", false},
        {"1E++5", false},
        {"1E+-5", false},
        {"1EE", false},
    });
}

TEST(NumberSyntax, ATextCountsOnlyWhenEveryTextOnTheWayToItDid) {
    // A 1 and 39 threes are 40 digits, about 1.3E39, which is out of range. E-5 would bring the
    // value back into range, but the digits before it were already refused. With one digit fewer
    // the number is about 1.3E38, so the exponent can still be typed.
    const std::string forty_digits = std::string("1").append(39, '3');
    expect_acceptance({
        {forty_digits, false},
        {forty_digits + "E-5", false},
        {std::string("1").append(38, '3').append("E-5"), true},
        {"1E-45", false},
        {"1E-4", true},
    });
}

TEST(NumberSyntax, RangeByTheFirstSevenDigitsAndTheExponent) {
    // Seven digits and 32 zeros make 39 digits, the plain form of 3.402823E38, so the range rule
    // is tried without an exponent too.
    const std::string digits_39 = std::string("3402823") + repeat('0', 32);
    // At the top 3.402823 with exponent 38 passes and 3.402824 does not. At the bottom
    // 1.401298E-45 passes and 1.401297E-45 does not. The longest exponents would not fit a signed
    // 64-bit integer and must still end in a plain refusal.
    expect_acceptance({
        {"1E38", true},
        {"3.402823E38", true},
        {"3.4028235E38", true},  // rounds to the largest float
        {"3.402824E38", false},
        {"4E38", false},
        {".4E39", false},
        {"1E39", false},
        {"-1E39", false},
        {"1E99999999999999999999", false},
        {digits_39, true},
        {std::string("-") + digits_39, true},
        {std::string("3402824") + repeat('0', 32), false},
        {std::string("34028234") + repeat('0', 31), true},
        {std::string("1") + repeat('0', 39), false},
        {"1E-44", true},
        {"5E-45", true},
        {"1.401298E-45", true},
        {"-1.401298E-45", true},
        {"1.401297E-45", false},
        {"1E-45", false},
        {".1E-44", false},
        {"1E-46", false},
        {"1E-99999999999999999999", false},
    });
}

// The largest float is 2^128 - 2^104 and the next step would be 2^128, so halfway lies 2^128 -
// 2^103, the number ending in 448. From there on rounding leaves the range; one less still rounds
// down to the largest float.
TEST(NumberSyntax, TextsThatRoundPastTheLargestFloatAreRefused) {
    // Their first seven digits are 3402823, so only their value tells them apart.
    expect_acceptance({
        {"3.4028236E38", false},
        {std::string("34028236") + repeat('0', 31), false},
        {"340282356779733661637539395458142568448", false},  // exactly halfway: rounds to even
        {"340282356779733661637539395458142568447", true},
        {"-3.4028236E38", false},
    });
}

TEST(NumberSyntax, AFractionHoldsEightDigitsNotCountingLeadingZerosAfterALoneZero) {
    expect_acceptance({
        {"1.2345678", true},
        {"1.23456789", false},
        {"12345678.", true},
        {"123456789.", false},
        {"123456789", true},  // no point, no fraction limit
        {"10.000000", true},
        {"10.0000000", false},
        {"0.12345678", true},
        {"0.123456789", false},
        {".12345678", true},
        {".123456789", false},
        {"-.12345678", true},
        {"0.00012345678", true},
        {"0.000123456789", false},
        {".00012345678", true},
        {"1.0001234567", false},  // before a 1 the zeros count
        {std::string("0.") + repeat('0', 20), true},
        {std::string(".") + repeat('0', 43), true},
        {std::string(".") + repeat('0', 44), false},
        {std::string("0.") + repeat('0', 44), false},
        {std::string("-0.") + repeat('0', 44), false},
        {std::string("0.") + repeat('0', 43) + "5", true},
        {std::string("0.") + repeat('0', 43) + "1", true},
    });
}

// Sixteen F fill 64 bits, and a 1 before sixteen zeros is 2^64, one too many. In octal a 1 and 21
// sevens are 1 + 63 = 64 bits, while a 2 and 21 zeros are again 2^64. Leading zeros do not use up
// any room.
TEST(NumberSyntax, HexadecimalAndOctalIntegersThatFit64Bits) {
    expect_acceptance({
        {"&", true},
        {"&H", true},
        {"&h", true},
        {"&O", true},
        {"&o", true},
        {"&HFF", true},
        {"&hff", true},
        {"&HfF09", true},
        {"&O17", true},
        {"&O8", false},
        {"&HG", false},
        {"&X", false},
        {"&1", false},
        {"&H 1", false},
        {"&H-1", false},
        {"-&H1", false},
        {"&H1.5", false},
        {std::string("&H") + repeat('F', 16), true},
        {std::string("&H1") + repeat('0', 16), false},
        {std::string("&H") + repeat('0', 30) + "1", true},
        {std::string("&O1") + repeat('7', 21), true},
        {std::string("&O2") + repeat('0', 21), false},
    });
}

struct ValueCase {
    std::string text;
    float value;
};

TEST(NumberSyntax, ValueIsTheCorrectlyRoundedSingle) {
    const float largest = std::numeric_limits<float>::max();
    // 16777217 lies halfway between the floats 16777216 and 16777218 and goes to the even one.
    // Near 2^60 floats are 2^37 apart, so 2^60 + 2^36 is a tie and the extra 1 must push the
    // result up to 2^60 + 2^37. A double there has steps of 2^8 and would lose that 1.
    const std::vector<ValueCase> cases = {
        {"", 0.0f},
        {"-", 0.0f},
        {".", 0.0f},
        {"-.", 0.0f},
        {"&", 0.0f},
        {"&H", 0.0f},
        {"&o", 0.0f},
        {"0", 0.0f},
        {"1.5", 1.5f},
        {"-.25", -0.25f},
        {"5.", 5.0f},
        {"0.1", 0.1f},
        {"12.5E-1", 1.25f},
        {"1E", 1.0f},
        {"1E+", 1.0f},
        {"-2.5e-", -2.5f},
        {"&HFF", 255.0f},
        {"&O17", 15.0f},
        {std::string("&H") + repeat('F', 16), 18446744073709551615.0f},
        {"3.4028235E38", largest},
        {"340282356779733661637539395458142568447", largest},
        {"1.401298E-45", std::numeric_limits<float>::denorm_min()},
        {"16777217", 16777216.0f},  // ties go to even
        {"16777219", 16777220.0f},
        // 2^60 + 2^36 + 1: through double it would land on the tie and round down.
        {"1152921573326323713", 1152921642045800448.0f},
        // Not acceptable: no value.
        {"abc", 0.0f},
        {"3.4028236E38", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The comparison is exact on purpose, as a neighbouring float would be wrong. It treats 0
        // and -0 as equal, which is why the sign is tested separately below.
        EXPECT_EQ(typed_number_value(c.text), c.value);
    }
    EXPECT_TRUE(std::signbit(typed_number_value("-0"))) << "a typed -0 keeps its sign";
}

TEST(NumberSyntax, AcceptedTextsAlwaysHaveFiniteValues) {
    // Every prefix of a long text is tested on the way, as the entry does; near the limits
    // this walks through the texts where range rule and rounding meet.
    const std::vector<std::string> texts = {
        std::string("3402823") + repeat('9', 32),
        "-3.40282349E38",
        std::string("0.") + repeat('0', 43) + "1401298",
        "1.4012984E-45",
        repeat('9', 39),
        std::string("&H") + repeat('f', 17),
    };
    for (const auto& text : texts) {
        // Starts with the empty text and includes the whole one. The walk goes on past a refused
        // prefix, where the entry itself would stay.
        for (std::size_t n = 0; n <= text.size(); ++n) {
            const std::string prefix = text.substr(0, n);
            SCOPED_TRACE(prefix);
            // A refused text has the value 0, which is finite and would prove nothing, so only
            // accepted prefixes are examined.
            if (acceptable_typed_number(prefix)) {
                EXPECT_TRUE(std::isfinite(typed_number_value(prefix)));
            }
        }
    }
}

}  // namespace
