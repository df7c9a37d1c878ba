#pragma once

// The simulator's drawing vocabulary. Every stage draws through a Canvas: in the program that
// is the display runtime itself, and a benchmark puts a recording in its place to learn what
// an animation step draws.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "core/picture/raster.hpp"
#include "core/runtime/runtime.hpp"

namespace simulator {

// The two drawing operations of the display runtime, with its meaning.
class Canvas {
  public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    virtual ~Canvas() = default;

    virtual void draw_line(core::PointF from, core::PointF to,
                           const core::LineOptions& options) = 0;
    virtual void draw_circle(double x, double y, double radius, int colour) = 0;
    // The drawings in turn, in one call.
    virtual void draw_batch(std::span<const core::Drawing> drawings) {
        for (const core::Drawing& drawing : drawings) {
            if (const auto* l = std::get_if<core::LineDrawing>(&drawing)) {
                draw_line(l->from, l->to, l->options);
            } else {
                const auto& c = std::get<core::CircleDrawing>(drawing);
                draw_circle(c.x, c.y, c.radius, c.colour);
            }
        }
    }
};

// Hands every call on to the runtime unchanged.
class RuntimeCanvas final : public Canvas {
  public:
    explicit RuntimeCanvas(core::Runtime& runtime) : runtime_(runtime) {}

    void draw_line(core::PointF from, core::PointF to, const core::LineOptions& options) override {
        runtime_.draw_line(from, to, options);
    }
    void draw_circle(double x, double y, double radius, int colour) override {
        runtime_.draw_circle(x, y, radius, colour);
    }
    void draw_batch(std::span<const core::Drawing> drawings) override {
        runtime_.draw_batch(drawings);
    }

  private:
    core::Runtime& runtime_;
};

// Keeps what is drawn on it and hands it on to `target` in one draw_batch call at each flush,
// in the order it was drawn: a run of drawings then costs one call of the target, and in the
// runtime one hold of the picture's lock and one advance of its change counter, instead of one
// of each per drawing. Nothing drawn here shows before the flush, so a caller flushes before
// anything that lets time pass or waits. A full batch is handed on before it takes the next
// drawing, so any number may be drawn.
class BatchCanvas final : public Canvas {
  public:
    // An animation step draws about seventy lines and rings.
    static constexpr std::size_t capacity = 96;

    explicit BatchCanvas(Canvas& target) : target_(target) {}

    void draw_line(core::PointF from, core::PointF to, const core::LineOptions& options) override {
        auto& line = slot().emplace<core::LineDrawing>();
        line.from = from;
        line.to = to;
        // Field by field, the optionals too: the caller stored each of their parts on its own.
        if (options.colour) {
            line.options.colour = *options.colour;
        }
        line.options.form = options.form;
        if (options.style) {
            line.options.style = *options.style;
        }
    }
    void draw_circle(double x, double y, double radius, int colour) override {
        auto& circle = slot().emplace<core::CircleDrawing>();
        circle.x = x;
        circle.y = y;
        circle.radius = radius;
        circle.colour = colour;
    }
    void draw_batch(std::span<const core::Drawing> drawings) override {
        for (const core::Drawing& drawing : drawings) {
            slot() = drawing;
        }
    }

    void flush() {
        if (count_ > 0) {
            target_.draw_batch(std::span(drawings_.data(), count_));
            count_ = 0;
        }
    }

  private:
    // The next free slot. Drawings are written into it field by field: one put together
    // elsewhere and copied in would be stored in pieces and read back whole, which the
    // processor cannot forward from its store buffer and waits for instead.
    core::Drawing& slot() {
        if (count_ == capacity) {
            flush();
        }
        return drawings_[count_++];
    }

    Canvas& target_;
    std::array<core::Drawing, capacity> drawings_{};
    std::size_t count_ = 0;
};

// The one line pattern the simulator uses: a pixel, then three gaps.
inline constexpr std::uint16_t dotted = 0x8888;

// A colour argument that leaves the runtime's current foreground colour in force.
inline constexpr std::optional<int> current_foreground = std::nullopt;

// Coordinates are worked out in double precision and handed over in single precision.
inline core::PointF at(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

enum class Stroke { Solid, Dotted };

inline void line(Canvas& canvas, core::PointF from, core::PointF to, std::optional<int> colour,
                 Stroke stroke = Stroke::Solid) {
    canvas.draw_line(from, to,
                     {.colour = colour,
                      .style = stroke == Stroke::Dotted ? std::optional(dotted) : std::nullopt});
}

inline void dotted_line(Canvas& canvas, core::PointF from, core::PointF to,
                        std::optional<int> colour) {
    line(canvas, from, to, colour, Stroke::Dotted);
}

// The inclusive axis-parallel rectangle with corners `from` and `to`.
inline void filled_box(Canvas& canvas, core::PointF from, core::PointF to, int colour) {
    canvas.draw_line(from, to, {.colour = colour, .form = core::LineForm::FilledBox});
}

}  // namespace simulator
