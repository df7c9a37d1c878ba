#pragma once

// The simulator's drawing vocabulary. Every stage draws through a Canvas: in the program that
// is the display runtime itself, and a benchmark puts a recording in its place to learn what
// an animation step draws.

#include <cstdint>
#include <optional>

#include "display/raster.hpp"
#include "display/runtime.hpp"

namespace simulator {

// The two drawing operations of the display runtime, with its meaning.
class Canvas {
  public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    virtual ~Canvas() = default;

    virtual void draw_line(display::PointF from, display::PointF to,
                           display::LineOptions options) = 0;
    virtual void draw_circle(double x, double y, double radius, int colour) = 0;
};

// Hands every call on to the runtime unchanged.
class RuntimeCanvas final : public Canvas {
  public:
    explicit RuntimeCanvas(display::Runtime& runtime) : runtime_(runtime) {}

    void draw_line(display::PointF from, display::PointF to,
                   display::LineOptions options) override {
        runtime_.draw_line(from, to, options);
    }
    void draw_circle(double x, double y, double radius, int colour) override {
        runtime_.draw_circle(x, y, radius, colour);
    }

  private:
    display::Runtime& runtime_;
};

// The one line pattern the simulator uses: a pixel, then three gaps.
inline constexpr std::uint16_t dotted = 0x8888;

// A colour argument that leaves the runtime's current foreground colour in force.
inline constexpr std::optional<int> current_foreground = std::nullopt;

// Coordinates are worked out in double precision and handed over in single precision.
inline display::PointF at(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

enum class Stroke { Solid, Dotted };

inline void line(Canvas& canvas, display::PointF from, display::PointF to,
                 std::optional<int> colour, Stroke stroke = Stroke::Solid) {
    canvas.draw_line(from, to,
                     {.colour = colour,
                      .style = stroke == Stroke::Dotted ? std::optional(dotted) : std::nullopt});
}

inline void dotted_line(Canvas& canvas, display::PointF from, display::PointF to,
                        std::optional<int> colour) {
    line(canvas, from, to, colour, Stroke::Dotted);
}

// The inclusive axis-parallel rectangle with corners `from` and `to`.
inline void filled_box(Canvas& canvas, display::PointF from, display::PointF to, int colour) {
    canvas.draw_line(from, to, {.colour = colour, .form = display::LineForm::FilledBox});
}

}  // namespace simulator
