/*
 * Indexes 256 glyphs by an 8-bit code, which cannot exceed the table.
 */
#include "display/font.hpp"

namespace display {

extern const std::array<Glyph, 256> font_glyphs;

const Glyph& glyph(std::uint8_t code) { return font_glyphs[code]; }

}  // namespace display
