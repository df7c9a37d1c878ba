#pragma once

#include "display/geometry.hpp"

namespace display {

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
