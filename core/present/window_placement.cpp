/*
 * Picks the size and position a window opens with, by plain arithmetic on the rectangles passed
 * in, keeping no state between calls.
 */
#include "core/present/window_placement.hpp"

#include <algorithm>

#include "core/picture/picture.hpp"
#include "core/present/desktop_scale.hpp"
#include "core/present/window_shape.hpp"

namespace core {

Size opening_size(Rect usable, Borders borders, int scale) {
    scale = std::clamp(scale, 1, largest_scale);
    const auto at = [](int n) { return Size{picture_width * n, picture_height * n}; };
    if (usable.width <= 0 || usable.height <= 0) {
        return at(scale);
    }
    const Size space{usable.width - borders.left - borders.right,
                     usable.height - borders.top - borders.bottom};
    // With 1920x1050 left inside the borders and scale 3, 1920x1140 is too tall, so 1280x760 is
    // chosen.
    for (int n = scale; n >= 1; --n) {
        if (space.width >= at(n).width && space.height >= at(n).height) {
            return at(n);
        }
    }
    return largest_picture_size(space);
}

Point centred_origin(Rect desktop, Rect usable, Size window, Borders borders) {
    const Point centred{desktop.x + (desktop.width - window.width) / 2,
                        desktop.y + (desktop.height - window.height) / 2};
    // The usable corner is a lower bound only: nothing here pulls back a window that reaches past
    // the right or bottom.
    return {std::max(centred.x, usable.x + borders.left),
            std::max(centred.y, usable.y + borders.top)};
}

}  // namespace core
