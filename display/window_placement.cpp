/*
 * Integer arithmetic for a new window: one function picks the drawing area's size and the other
 * its top-left corner, both counting the frame's borders as outside that area.
 */
#include "display/window_placement.hpp"

#include <algorithm>

#include "display/picture.hpp"
#include "display/window_shape.hpp"

namespace display {

Size opening_size(Rect usable, Borders borders) {
    const Size picture{picture_width, picture_height};
    if (usable.width <= 0 || usable.height <= 0) {
        return picture;
    }
    const Size space{usable.width - borders.left - borders.right,
                     usable.height - borders.top - borders.bottom};
    if (space.width >= picture.width && space.height >= picture.height) {
        return picture;
    }
    return largest_picture_size(space);
}

Point centred_origin(Rect desktop, Rect usable, Size window, Borders borders) {
    const Point centred{desktop.x + (desktop.width - window.width) / 2,
                        desktop.y + (desktop.height - window.height) / 2};
    // A 640-wide window on a 600-wide desktop centres at -20; with usable.x 0 and a left border of
    // 8, it goes to 8.
    return {std::max(centred.x, usable.x + borders.left),
            std::max(centred.y, usable.y + borders.top)};
}

}  // namespace display
