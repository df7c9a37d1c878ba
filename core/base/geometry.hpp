#pragma once

// The small value types that the picture, the window and the desktop share. Integers are pixels
// of the window system (a drawing area, a desktop) or of the picture; floats are positions in
// the picture before the raster rounds them.

namespace core {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A position in the picture as the simulator computes it; the raster rounds it.
struct PointF {
    float x = 0.0f;
    float y = 0.0f;
};

// A rectangle: of the desktop, or where the picture goes in a drawing area.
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

}  // namespace core
