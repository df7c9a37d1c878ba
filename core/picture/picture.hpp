#pragma once

#include <array>
#include <cstdint>

#include "core/picture/palette.hpp"
#include "core/picture/text_cells.hpp"

namespace core {

inline constexpr int picture_width = 640;
inline constexpr int picture_height = 380;

// The indexed-colour picture the whole user interface is drawn into, with the palette it is
// shown through, and the text printed into it. Plain data: the raster operations work on it
// directly, without any window.
struct Picture {
    std::array<std::uint8_t, std::size_t{picture_width} * picture_height> pixels{};
    Palette palette = default_palette();
    // The text the cells show, as printed: it changes with the pixels, under the same lock.
    TextCells text;

    // Caller guarantees 0 <= x < picture_width and 0 <= y < picture_height.
    std::uint8_t& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * picture_width + x];
    }
    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * picture_width + x];
    }

    static bool contains(int x, int y) {
        return x >= 0 && x < picture_width && y >= 0 && y < picture_height;
    }
};

}  // namespace core
