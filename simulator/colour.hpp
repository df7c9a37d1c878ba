#pragma once

#include <cmath>

#include "core/picture/palette.hpp"

namespace simulator {

// The stages name their colours by the palette's indices.
namespace colour = core::colour;

// A field passed as a colour: the nearest integer, halves to even. The colour fields only ever
// hold small whole numbers.
inline int colour_index(float field) { return static_cast<int>(std::nearbyint(field)); }

}  // namespace simulator
