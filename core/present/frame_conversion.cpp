/*
 * Turns a picture's palette indices into 32-bit pixels. palette_lookup packs each colour once for
 * the given channel layout, and convert_frame maps the whole picture through that table.
 */
#include "core/present/frame_conversion.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace core {

namespace {

std::uint32_t place(std::uint8_t value, std::uint32_t mask) {
    // A mask of 0 has 32 trailing zeros, and shifting a 32-bit value that far is undefined. With
    // mask 0x0000FF00, value 0x12 becomes 0x1200.
    if (mask == 0) {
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
    // Two pixels at a time through a table of every pair of indices: half the lookups, and
    // whole 64-bit stores.
    std::array<std::uint64_t, 256> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::uint32_t left = lookup[i & 15U];
        const std::uint32_t right = lookup[i >> 4U];
        // The left pixel must land at the lower address, which is the low half only on a
        // little-endian machine.
        if constexpr (std::endian::native == std::endian::little) {
            pairs[i] = left | (static_cast<std::uint64_t>(right) << 32U);
        } else {
            pairs[i] = right | (static_cast<std::uint64_t>(left) << 32U);
        }
    }
    static_assert(picture_width % 2 == 0);
    const std::uint8_t* in = picture.pixels.data();
    for (int y = 0; y < picture_height; ++y) {
        auto* row = reinterpret_cast<unsigned char*>(out + static_cast<std::size_t>(y) * pitch);
        for (int x = 0; x < picture_width; x += 2) {
            // The left index fills the low four bits and the right one the high four: 3 and 10
            // give 163. Masking keeps the result inside the table.
            const std::uint64_t two = pairs[(in[0] & 15U) | ((in[1] & 15U) << 4U)];
            std::memcpy(row + static_cast<std::size_t>(x) * 4, &two, sizeof two);
            in += 2;
        }
    }
}

}  // namespace core
