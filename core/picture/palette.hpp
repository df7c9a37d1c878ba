#pragma once

#include <array>
#include <cstdint>

namespace core {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int palette_size = 16;
inline constexpr int colour_set_size = 64;

using Palette = std::array<Rgb, palette_size>;

// Names for the 16 palette indices, after the colour each one holds in the palette every picture
// starts with.
namespace colour {
inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int light_blue = 9;
inline constexpr int light_green = 10;
inline constexpr int light_cyan = 11;
inline constexpr int light_red = 12;
inline constexpr int light_magenta = 13;
inline constexpr int yellow = 14;
inline constexpr int white = 15;
}  // namespace colour

// One of the 64 six-bit colour numbers: bits 2/5 give red, 1/4 green, 0/3 blue, the low bit of
// each pair worth 0xAA and the high one 0x55. Caller passes 0..63.
Rgb colour_set_entry(int number);

// The 16-colour palette every picture starts with.
Palette default_palette();

}  // namespace core
