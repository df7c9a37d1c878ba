/*
 * Checks the starting palette, the names given to its indexes, and the conversion of a colour set
 * number into red, green and blue. The first two tests each spell out the sixteen colours, one by
 * position and one by name, so a change to a starting colour has to be made in both tables. The
 * last test uses no palette and compares the channels of single numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/picture/palette.hpp"

namespace {

TEST(Palette, StartsAsTheSixteenColourSet) {
    const core::Rgb expected[16] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
    const core::Palette palette = core::default_palette();
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(palette[i], expected[i]);
    }
}

// Each name picks the entry whose starting colour it says, and no entry goes unnamed.
TEST(Palette, NamesEachIndexAfterItsStartingColour) {
    namespace colour = core::colour;
    struct NameCase {
        const char* name;
        int index;
        core::Rgb rgb;
    };
    const NameCase cases[] = {
        {"black", colour::black, {0x00, 0x00, 0x00}},
        {"blue", colour::blue, {0x00, 0x00, 0xAA}},
        {"green", colour::green, {0x00, 0xAA, 0x00}},
        {"cyan", colour::cyan, {0x00, 0xAA, 0xAA}},
        {"red", colour::red, {0xAA, 0x00, 0x00}},
        {"magenta", colour::magenta, {0xAA, 0x00, 0xAA}},
        {"brown", colour::brown, {0xAA, 0x55, 0x00}},
        {"light grey", colour::light_grey, {0xAA, 0xAA, 0xAA}},
        {"dark grey", colour::dark_grey, {0x55, 0x55, 0x55}},
        {"light blue", colour::light_blue, {0x55, 0x55, 0xFF}},
        {"light green", colour::light_green, {0x55, 0xFF, 0x55}},
        {"light cyan", colour::light_cyan, {0x55, 0xFF, 0xFF}},
        {"light red", colour::light_red, {0xFF, 0x55, 0x55}},
        {"light magenta", colour::light_magenta, {0xFF, 0x55, 0xFF}},
        {"yellow", colour::yellow, {0xFF, 0xFF, 0x55}},
        {"white", colour::white, {0xFF, 0xFF, 0xFF}},
    };
    const core::Palette palette = core::default_palette();
    std::set<int> named;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The range is asserted, not just expected, because the index is used on the palette right
        // after, and a bad one would read outside it.
        ASSERT_GE(c.index, 0);
        ASSERT_LT(c.index, core::palette_size);
        EXPECT_EQ(palette[static_cast<std::size_t>(c.index)], c.rgb);
        EXPECT_TRUE(named.insert(c.index).second) << "named twice";
    }
    // As many different indexes as the palette has entries, all of them in range, leave no entry
    // without a name.
    EXPECT_EQ(named.size(), static_cast<std::size_t>(core::palette_size));
}

TEST(Palette, ColourSetNumbersSplitIntoChannels) {
    // 8 is bit 3 alone and gives blue at 0x55; 63 has bits 0 to 5 set and gives white. 36 is 32 +
    // 4 and 18 is 16 + 2: a full channel takes two bits that stand three places apart.
    EXPECT_EQ(core::colour_set_entry(8), (core::Rgb{0, 0, 0x55}));
    EXPECT_EQ(core::colour_set_entry(63), (core::Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(core::colour_set_entry(36), (core::Rgb{0xFF, 0, 0})) << "bits 2 and 5";
    EXPECT_EQ(core::colour_set_entry(18), (core::Rgb{0, 0xFF, 0})) << "bits 1 and 4";
}

}  // namespace
