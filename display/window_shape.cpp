/*
 * Both parts here derive a missing side with the same truncating helpers. The resize handler
 * remembers the last size and its last correction, so sizes must reach it in order, while the area
 * function keeps no state.
 */
#include "display/window_shape.hpp"

#include <cstdint>
#include <cstdlib>

#include "display/picture.hpp"

namespace display {

namespace {

// Cross-multiplying compares the ratios exactly, without division, and 64 bits keep the products
// from overflowing.
bool same_shape(Size a, Size b) {
    return static_cast<std::int64_t>(a.width) * b.height ==
           static_cast<std::int64_t>(b.width) * a.height;
}

int height_for(int width) {
    return static_cast<int>(static_cast<std::int64_t>(width) * picture_height / picture_width);
}

int width_for(int height) {
    return static_cast<int>(static_cast<std::int64_t>(height) * picture_width / picture_height);
}

}  // namespace

std::optional<Size> WindowShape::on_resized(Size now) {
    const Size before = previous_;
    // Stored before the early returns, so the next change is measured from this size even when no
    // correction follows.
    previous_ = now;
    if (now.width <= 0 || now.height <= 0) {
        return std::nullopt;
    }
    if (same_shape(now, {picture_width, picture_height}) ||
        (corrected_ && same_shape(now, *corrected_))) {
        return std::nullopt;
    }
    const int width_change = std::abs(now.width - before.width);
    const int height_change = std::abs(now.height - before.height);
    // The height is kept on a tie. Going from 640x380 to 800x390 changes the width more, so 800
    // stays and the height becomes 475.
    bool keep_width = false;
    if (width_change != 0 && height_change == 0) {
        keep_width = true;
    } else if (width_change != 0 && height_change != 0) {
        keep_width = width_change > height_change;
    }
    const Size wanted = keep_width ? Size{now.width, height_for(now.width)}
                                   : Size{width_for(now.height), now.height};
    if (wanted.width <= 0 || wanted.height <= 0) {
        return std::nullopt;
    }
    corrected_ = wanted;
    return wanted;
}

Area picture_area(Size drawing_area, Fit fit) {
    if (fit == Fit::Fill) {
        return {0, 0, drawing_area.width, drawing_area.height};
    }
    if (fit == Fit::OwnSize && drawing_area.width >= picture_width &&
        drawing_area.height >= picture_height) {
        return {(drawing_area.width - picture_width) / 2,
                (drawing_area.height - picture_height) / 2, picture_width, picture_height};
    }
    // Full width is tried first: 1920x1080 would need height 1140, so height becomes 1080, width
    // 1818 and x 51.
    int width = drawing_area.width;
    int height = height_for(width);
    if (height > drawing_area.height) {
        height = drawing_area.height;
        width = width_for(height);
    }
    return {(drawing_area.width - width) / 2, (drawing_area.height - height) / 2, width, height};
}

}  // namespace display
