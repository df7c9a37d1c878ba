/*
 * Turns six-bit colour numbers into RGB and builds the starting palette from sixteen of them.
 */
#include "core/picture/palette.hpp"

namespace core {

namespace {

// Both bits set add up to 0xFF, so the sum always fits the byte.
std::uint8_t channel(int number, int low_bit, int high_bit) {
    int value = 0;
    if ((number >> low_bit) & 1) {
        value += 0xAA;
    }
    if ((number >> high_bit) & 1) {
        value += 0x55;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace

Rgb colour_set_entry(int number) {
    return {channel(number, 2, 5), channel(number, 1, 4), channel(number, 0, 3)};
}

Palette default_palette() {
    // Index 6 takes 20, bits 2 and 4: red 0xAA with green 0x55, where 6 would give green 0xAA.
    static constexpr std::array<int, palette_size> numbers = {0,  1,  2,  3,  4,  5,  20, 7,
                                                              56, 57, 58, 59, 60, 61, 62, 63};
    Palette palette{};
    for (int i = 0; i < palette_size; ++i) {
        palette[i] = colour_set_entry(numbers[i]);
    }
    return palette;
}

}  // namespace core
