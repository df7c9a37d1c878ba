#pragma once

#include <array>
#include <cstdint>

namespace display {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int palette_size = 16;
inline constexpr int colour_set_size = 64;

using Palette = std::array<Rgb, palette_size>;

// One of the 64 six-bit colour numbers: bits 2/5 give red, 1/4 green, 0/3 blue, the low bit of
// each pair worth 0xAA and the high one 0x55. Caller passes 0..63.
Rgb colour_set_entry(int number);

// The 16-colour palette every picture starts with.
Palette default_palette();

}  // namespace display
