#pragma once

#include <cstdint>
#include <optional>

#include "core/base/geometry.hpp"

namespace core {

// Rows of 32-bit pixels to write a frame into; `pitch` is a row's length in pixels.
struct PixelRows {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
};

// How a picture shown at another size than its own is scaled.
enum class Scaling { Nearest, Linear };

// Where the presenter's frames go: a window system's texture of the picture's size, and the
// window that shows it. Called on the presenter's thread only.
class FrameTarget {
  public:
    virtual ~FrameTarget() = default;

    // The texture's pixels, for one frame; nothing when the window system refuses them, and
    // then the presenter tries again at the next frame slot.
    virtual std::optional<PixelRows> begin_upload() = 0;
    // The frame is written: the texture has it from now on.
    virtual void end_upload() = 0;
    // The drawing area's size in the window system's pixels, as it is now: a window manager
    // may have refused a size that was asked for.
    virtual Size drawing_area() = 0;
    // Shows the texture at `area` of the drawing area, black around it.
    virtual void show(const Rect& area, Scaling scaling) = 0;
};

}  // namespace core
