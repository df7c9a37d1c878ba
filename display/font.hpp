#pragma once

#include <array>
#include <cstdint>

namespace display {

using Glyph = std::array<std::uint8_t, 14>;

// The 8x14 glyph of a character code; bit 7 of each row byte is the leftmost pixel.
const Glyph& glyph(std::uint8_t code);

}  // namespace display
