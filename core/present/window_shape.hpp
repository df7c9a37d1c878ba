#pragma once

#include <chrono>
#include <optional>

#include "core/base/geometry.hpp"
#include "core/present/frame_target.hpp"

namespace core {

// Whether `size` has the picture's 640:380 shape to within one pixel: the width that its
// height asks for, or the height that its width asks for, is at most a pixel away. Truncation
// and a window manager's own rounding of an aspect ratio stay within that.
bool has_picture_shape(Size size);

// Whether a window's size is its user's or its window manager's.
enum class Sizing {
    // The window's size is the user's: the picture's shape is kept.
    Free,
    // Maximised, tiled or full screen: the window manager's, left alone, and the size before
    // comes back when the manager lets the window go.
    Managed,
    // A size that the window system chose once, outside any such state and without the user
    // resizing (a compositor's configure that answers no request of the program's): kept as it
    // is, as if the user had settled on it.
    Given,
};

// Keeps a resized window at the picture's 640:380 shape. It is fed every new drawing-area size
// with the time it came, and asked for its correction on the same clock. A user's drag brings
// a new size at every step of the pointer, and a window manager works each of them out from
// the size at the start of the drag; so the correction waits until the size has stayed for
// `settle_time`, and then compares it with the size the window had before the drag began, not
// with the steps between. A size already of the picture's shape, or of the shape that the last
// correction produced, is left alone: truncation makes that shape differ slightly from 640:380,
// and correcting it again would creep the window smaller with every event. A correction that
// would grow the window past its room (the desktop's usable area, from where the window is)
// shrinks the other side instead.
//
// A window that is maximised, tiled or full screen has the size its window manager gives it,
// and a correction would push it off the screen or out of its place: such sizes are left
// alone. When the window is its own again, it goes back to the size it was to have when the
// manager took it, at the picture's shape, unless the window manager has given that back
// already: the size the latest resize settles to, even when the manager took the window before
// it settled, or before the correction landed.
class WindowShape {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::milliseconds settle_time{300};

    explicit WindowShape(Size initial) : settled_(initial), latest_(initial) {}

    // The largest drawing area the window may be corrected to; nothing when the desktop does
    // not tell. It holds from now on, for the corrections and the size to go back to.
    void set_room(std::optional<Size> room) { room_ = room; }
    // `sizing` is the window's state as of this size; a change of state alone, at the same
    // size, is a call too.
    void on_resized(Size now, TimePoint at, Sizing sizing = Sizing::Free);
    // The size to ask the window for, once the latest size has settled; else nothing.
    std::optional<Size> correction(TimePoint now);
    // When `correction` will next have something to decide; nothing while no resize waits.
    std::optional<TimePoint> settles_at() const;

  private:
    // The correction of `size`, reached from `before`; nothing when it needs none.
    std::optional<Size> shaped(Size size, Size before) const;
    // The size the window is to have once everything asked for has landed and settled.
    Size target() const;

    // The size the window had when it last stayed, which the next correction is measured from.
    Size settled_;
    Size latest_;
    TimePoint changed_at_{};
    bool pending_ = false;
    std::optional<Size> corrected_;
    // The correction asked for that no size has answered yet.
    std::optional<Size> awaited_;
    bool managed_ = false;
    // The size to go back to once the window manager lets the window go.
    std::optional<Size> restore_;
    std::optional<Size> room_;
};

// A drawing area of the picture's shape is filled; any other (a window whose correction has
// not landed, a full screen) gets the largest 640:380 rectangle that fits, centred, with black
// bars beside it, so that the whole picture is always seen.
Rect picture_area(Size drawing_area);

// Where the picture goes in a drawing area whose size the program cannot choose (a web page):
// at its own size times the whole `scale` (the display's pixels per page pixel), centred, with
// black around it, when the area holds it; in a smaller one as `picture_area` places it.
Rect own_size_area(Size drawing_area, int scale = 1);

// How the picture is scaled into `area`: at its own size, and at its own size times the whole
// `sharp_scale` that the desktop or the page draws at, each picture pixel is a sharp block of
// n x n; any other size, which the user makes by resizing or a full screen gives, is filtered,
// even a whole multiple.
Scaling scaling_for(const Rect& area, int sharp_scale = 1);

// The largest size of the picture's shape that fits in `space`, the width kept where it can
// be and the other side truncated; at least 32x19, the smallest exact 640:380 size.
Size largest_picture_size(Size space);

}  // namespace core
