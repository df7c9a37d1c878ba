#include <gtest/gtest.h>

#include "display/palette.hpp"

namespace {

TEST(Palette, StartsAsTheSixteenColourSet) {
    const display::Rgb expected[16] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
    const display::Palette palette = display::default_palette();
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(palette[i], expected[i]);
    }
}

TEST(Palette, ColourSetNumbersSplitIntoChannels) {
    EXPECT_EQ(display::colour_set_entry(8), (display::Rgb{0, 0, 0x55}));
    EXPECT_EQ(display::colour_set_entry(63), (display::Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(display::colour_set_entry(36), (display::Rgb{0xFF, 0, 0})) << "bits 2 and 5";
    EXPECT_EQ(display::colour_set_entry(18), (display::Rgb{0, 0xFF, 0})) << "bits 1 and 4";
}

}  // namespace
