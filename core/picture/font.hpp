#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace core {

using Glyph = std::array<std::uint8_t, 14>;

// The 8x14 glyph of a character code; bit 7 of each row byte is the leftmost pixel.
const Glyph& glyph(std::uint8_t code);

// The pixels of a character cell as a glyph: `inked(x, y)`, for x 0-7 and y 0-13 within the
// cell, tells whether that pixel shows the glyph's ink.
template <class Inked>
Glyph cell_glyph(Inked&& inked) {
    Glyph shown{};
    for (int y = 0; y < static_cast<int>(shown.size()); ++y) {
        for (int x = 0; x < 8; ++x) {
            if (inked(x, y)) {
                shown[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
            }
        }
    }
    return shown;
}

// The character codes a reader of the picture looks among.
struct CodeRange {
    std::uint8_t first = 0;
    std::uint8_t last = 255;
};
inline constexpr CodeRange printable_ascii{32, 126};
inline constexpr CodeRange every_code{0, 255};

// The lowest code in `codes` whose glyph `shown` is, comparing the glyph rows from `first_row`
// down: the rows above it may be covered by other drawing. Nothing when no glyph matches.
std::optional<std::uint8_t> character_shown(const Glyph& shown, CodeRange codes, int first_row = 0);

}  // namespace core
