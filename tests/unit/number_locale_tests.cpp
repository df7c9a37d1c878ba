#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "core/entry/number_syntax.hpp"
#include "core/entry/number_text.hpp"

namespace {

// Once the window system has started, the process runs in the desktop's locale. This one
// writes a decimal comma, so the C library's conversions would follow it unless told not to.
constexpr const char* comma_locale = "sr_RS.UTF-8";

class CommaLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        previous_ = previous != nullptr ? previous : "C";
        ASSERT_NE(std::setlocale(LC_ALL, comma_locale), nullptr)
            << comma_locale << " is not installed; scripts/install-deps.sh test generates it";
        // Without a comma here the tests below would show nothing.
        char probe[8] = {};
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5");
    }
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

  private:
    std::string previous_;
};

TEST_F(CommaLocale, NumbersPrintWithAPoint) {
    const std::vector<std::pair<float, const char*>> cases = {
        {3.14159265f, " 3.141593"},     {-0.25f, "-.25"},       {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568E+07"}, {-1.5e-8f, "-1.5E-08"}, {1e-8f, " 1E-08"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(core::number_text(value), text);
    }
}

TEST_F(CommaLocale, NumberTextsAreReadWithAPointAndRefuseAComma) {
    const std::vector<std::pair<const char*, float>> accepted = {
        {"3.5", 3.5f},      {"-.25", -0.25f}, {"1.", 1.0f},
        {"12.5E-1", 1.25f}, {"0.1", 0.1f},    {"3.4028235E38", 3.4028235e38f},
    };
    for (const auto& [text, value] : accepted) {
        SCOPED_TRACE(text);
        const auto read = core::read_typed_number(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, value);
    }
    EXPECT_FALSE(core::acceptable_typed_number("1,5"));
    EXPECT_FALSE(core::acceptable_typed_number(","));
}

}  // namespace
