#pragma once

#include <cstdint>
#include <optional>

#include "core/base/geometry.hpp"
#include "core/picture/picture.hpp"

namespace core {

// Each returns whether it wrote at least one pixel, so that a caller can tell whether the
// picture changed. Any coordinate is accepted: NaN, infinities and huge values are clipped
// without undefined behaviour, and no call walks more pixels than the picture has.

// End points round to the nearest integer, halves to even. With a style, bit 15 of the pattern
// decides the first pixel of an unclipped line, then bits 14, 13, ... cyclically.
bool draw_line(Picture& picture, PointF from, PointF to, std::uint8_t colour,
               std::optional<std::uint16_t> style = std::nullopt);

// The inclusive axis-parallel rectangle with corners `from` and `to`.
bool fill_box(Picture& picture, PointF from, PointF to, std::uint8_t colour);

// The outline of the ellipse around (x, y) with horizontal radius `radius` and vertical radius
// `radius` x 35/48. The centre rounds halves away from zero.
bool draw_circle(Picture& picture, double x, double y, double radius, std::uint8_t colour);

}  // namespace core
