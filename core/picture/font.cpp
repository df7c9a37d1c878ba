/*
 * Looks glyphs up by code and recognises drawn ones by searching the same table.
 */
#include "core/picture/font.hpp"

#include <algorithm>

namespace core {

extern const std::array<Glyph, 256> font_glyphs;

const Glyph& glyph(std::uint8_t code) { return font_glyphs[code]; }

std::optional<std::uint8_t> character_shown(const Glyph& shown, CodeRange codes, int first_row) {
    // From 14 up no rows remain to compare, and the first code matches.
    const auto compared =
        static_cast<std::ptrdiff_t>(std::clamp(first_row, 0, static_cast<int>(shown.size())));
    // An int, since a std::uint8_t would wrap from 255 to 0 and never end.
    for (int code = codes.first; code <= codes.last; ++code) {
        const Glyph& candidate = glyph(static_cast<std::uint8_t>(code));
        if (std::equal(candidate.begin() + compared, candidate.end(), shown.begin() + compared)) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return std::nullopt;
}

}  // namespace core
