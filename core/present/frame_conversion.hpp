#pragma once

#include <array>
#include <cstdint>

#include "core/picture/picture.hpp"

namespace core {

// Where the channels of a 32-bit pixel sit; 8-bit channels at the masks' low ends.
struct PixelLayout {
    std::uint32_t red_mask = 0x00FF0000;
    std::uint32_t green_mask = 0x0000FF00;
    std::uint32_t blue_mask = 0x000000FF;
    std::uint32_t alpha_mask = 0xFF000000;
};

using PaletteLookup = std::array<std::uint32_t, palette_size>;

PaletteLookup palette_lookup(const Palette& palette, const PixelLayout& layout);

// Turns the picture's indices into 32-bit pixels; `pitch` is the length of an output row in
// pixels, at least the picture's width.
void convert_frame(const Picture& picture, const PaletteLookup& lookup, std::uint32_t* out,
                   int pitch);

}  // namespace core
