/*
 * Turns a picture of palette indices into 32-bit pixels: the palette is packed once into a table,
 * so each pixel costs one lookup.
 */
#include "display/frame_conversion.hpp"

#include <bit>

namespace display {

namespace {

std::uint32_t place(std::uint8_t value, std::uint32_t mask) {
    if (mask == 0) {
        // countr_zero(0) is 32, and shifting a 32-bit value that far is undefined.
        return 0;
    }
    return (static_cast<std::uint32_t>(value) << std::countr_zero(mask)) & mask;
}

}  // namespace

PaletteLookup palette_lookup(const Palette& palette, const PixelLayout& layout) {
    PaletteLookup lookup{};
    for (int i = 0; i < palette_size; ++i) {
        const Rgb c = palette[i];
        lookup[i] = place(c.red, layout.red_mask) | place(c.green, layout.green_mask) |
                    place(c.blue, layout.blue_mask) | layout.alpha_mask;
    }
    return lookup;
}

void convert_frame(const Picture& picture, const PaletteLookup& lookup, std::uint32_t* out,
                   int pitch) {
    const std::uint8_t* in = picture.pixels.data();
    for (int y = 0; y < picture_height; ++y) {
        // The pitch counts 32-bit pixels, not bytes.
        std::uint32_t* row = out + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < picture_width; ++x) {
            // The mask keeps the index inside the 16-entry table.
            row[x] = lookup[*in++ & 15U];
        }
    }
}

}  // namespace display
