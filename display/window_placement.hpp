#pragma once

#include "display/window_shape.hpp"

namespace display {

// A rectangle of the desktop, in the window system's pixels.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The frame that a window manager puts around the drawing area: title bar and borders. All 0
// without a window manager.
struct Borders {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The drawing area a window opens with: the picture's own 640x380 where that fits in the
// desktop's usable area together with the frame, else the largest 640:380 size that does. An
// empty usable area tells nothing, and the window opens at 640x380.
Size opening_size(Rect usable, Borders borders);

// Where the drawing area's top-left corner goes to centre the window on the desktop: left =
// (desktop width - window width) / 2 and top likewise, integer division, from the desktop's
// corner. A window larger than the desktop would get a negative place, its title bar out of
// reach; the place is moved right and down until the frame's top-left corner lies inside the
// usable area.
Point centred_origin(Rect desktop, Rect usable, Size window, Borders borders);

}  // namespace display
