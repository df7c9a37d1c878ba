#pragma once

#include <optional>

namespace display {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Keeps a resized window at the picture's 640:380 shape. Fed every new drawing-area size, it
// answers the size to ask the window for, or nothing. A size whose shape is the one the last
// correction produced is left alone: truncation makes that shape differ slightly from
// 640:380, and correcting it again would creep the window smaller with every event.
class WindowShape {
  public:
    explicit WindowShape(Size initial) : previous_(initial) {}

    std::optional<Size> on_resized(Size now);

  private:
    Size previous_;
    std::optional<Size> corrected_;
};

// How the picture goes into a drawing area. `Fill` takes all of it, whatever its shape (a
// window); `Letterbox` the largest 640:380 rectangle that fits, centred, with black bars
// around it (a full screen, which has the desktop's shape); `OwnSize` the picture at its own
// size, centred, with black around it, or as `Letterbox` in an area too small for that (a web
// page, whose size the program cannot choose).
enum class Fit { Fill, Letterbox, OwnSize };

// Where the picture goes in a drawing area.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

Area picture_area(Size drawing_area, Fit fit);

}  // namespace display
