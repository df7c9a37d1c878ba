#pragma once

#include "core/base/geometry.hpp"

namespace core {

// The drawing area a window opens with: the picture at the desktop's whole `scale` (640x380
// times it) where that fits in the desktop's usable area together with the frame, else at the
// largest whole scale below it that fits; where not even 640x380 fits, the largest 640:380 size
// that does. An empty usable area tells nothing, and the window opens at `scale`.
Size opening_size(Rect usable, Borders borders, int scale = 1);

// Where the drawing area's top-left corner goes to centre the window on the desktop: left =
// (desktop width - window width) / 2 and top likewise, integer division, from the desktop's
// corner. A window larger than the desktop would get a negative place, its title bar out of
// reach; the place is moved right and down until the frame's top-left corner lies inside the
// usable area.
Point centred_origin(Rect desktop, Rect usable, Size window, Borders borders);

}  // namespace core
