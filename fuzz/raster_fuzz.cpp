// Lines, boxes and circles with arbitrary floats, each drawn on a blank picture and checked
// against what such a call may light:
// - nothing beyond the pixels: the palette and the text cells stored after them are untouched
//   (a write past the array lands there, inside the same object, where the address sanitizer
//   cannot see it);
// - every lit pixel lies within the shape's bounds, so a negative coordinate never wraps into
//   the row above;
// - a line lights at most one pixel per step of its longer axis; one whose ends are both in the
//   picture lights exactly one pixel per step where its pattern says so, both ends included
//   when solid, each pixel next to the one before;
// - a box lights exactly its clipped rectangle;
// - a circle is symmetric about both axes through its centre, wherever both mirror images lie
//   in the picture;
// - each call says truly whether it lit anything, since the presenter shows a new frame only
//   then.
// The undefined-behaviour sanitizer watches the conversions and libFuzzer's per-input timeout
// that every call returns promptly.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/picture/raster.hpp"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;

    template <class T>
    T take() {
        T value{};
        if (size >= sizeof(T)) {
            std::memcpy(&value, data, sizeof(T));
            data += sizeof(T);
            size -= sizeof(T);
        }
        return value;
    }
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Lit {
    int x, y;
};

std::vector<Lit> lit_pixels(const core::Picture& picture) {
    static const std::uint8_t blank_row[core::picture_width] = {};
    std::vector<Lit> lit;
    for (int y = 0; y < core::picture_height; ++y) {
        // Whole rows at once first: the sanitizers make a pixel-by-pixel look at every row slow.
        if (std::memcmp(picture.pixels.data() + static_cast<std::size_t>(y) * core::picture_width,
                        blank_row, sizeof blank_row) == 0) {
            continue;
        }
        for (int x = 0; x < core::picture_width; ++x) {
            if (picture.at(x, y) != 0) {
                lit.push_back({x, y});
            }
        }
    }
    return lit;
}

bool inside_bounds(const std::vector<Lit>& lit, double left, double top, double right,
                   double bottom) {
    for (const Lit& p : lit) {
        if (p.x < left || p.x > right || p.y < top || p.y > bottom) {
            return false;
        }
    }
    return true;
}

bool in_picture(double x, double y) {
    return x >= 0 && x < core::picture_width && y >= 0 && y < core::picture_height;
}

double end_point(float value) { return std::nearbyint(static_cast<double>(value)); }

void check_line(const core::Picture& picture, const std::vector<Lit>& lit, core::PointF from,
                core::PointF to, std::optional<std::uint16_t> style) {
    if (std::isnan(from.x) || std::isnan(from.y) || std::isnan(to.x) || std::isnan(to.y)) {
        if (!lit.empty()) {
            fail("a line with a NaN end point lit pixels");
        }
        return;
    }
    const double x1 = end_point(from.x);
    const double y1 = end_point(from.y);
    const double x2 = end_point(to.x);
    const double y2 = end_point(to.y);
    if (!inside_bounds(lit, std::fmin(x1, x2), std::fmin(y1, y2), std::fmax(x1, x2),
                       std::fmax(y1, y2))) {
        fail("a line lit a pixel outside the rectangle of its end points");
    }
    const double steps = std::fmax(std::fabs(x2 - x1), std::fabs(y2 - y1)) + 1;
    if (static_cast<double>(lit.size()) > steps) {
        fail("a line lit more pixels than it has steps");
    }
    if (!in_picture(x1, y1) || !in_picture(x2, y2)) {
        return;
    }
    // Both ends inside: walk the longer axis (y on a tie) and count per step.
    const bool x_major = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    const int m1 = static_cast<int>(x_major ? x1 : y1);
    const int m2 = static_cast<int>(x_major ? x2 : y2);
    const int n1 = static_cast<int>(x_major ? y1 : x1);
    const int n2 = static_cast<int>(x_major ? y2 : x2);
    const int direction = m2 >= m1 ? 1 : -1;
    int previous_minor = n1;
    for (int i = 0, m = m1;; ++i, m += direction) {
        int count = 0;
        int minor = -1;
        for (int k = std::min(n1, n2); k <= std::max(n1, n2); ++k) {
            const int x = x_major ? m : k;
            const int y = x_major ? k : m;
            if (picture.at(x, y) != 0) {
                ++count;
                minor = k;
            }
        }
        const bool wanted = !style || ((*style >> (15 - i % 16)) & 1U) != 0;
        if (count != (wanted ? 1 : 0)) {
            fail(
                "a line inside the picture did not light one pixel exactly where its pattern "
                "says");
        }
        if (!style) {
            if ((i == 0 && minor != n1) || (m == m2 && minor != n2)) {
                fail("a solid line inside the picture missed an end point");
            }
            if (std::abs(minor - previous_minor) > 1) {
                fail("a solid line jumped by more than one pixel");
            }
            previous_minor = minor;
        }
        if (m == m2) {
            break;
        }
    }
}

void check_box(const std::vector<Lit>& lit, core::PointF from, core::PointF to) {
    if (std::isnan(from.x) || std::isnan(from.y) || std::isnan(to.x) || std::isnan(to.y)) {
        if (!lit.empty()) {
            fail("a box with a NaN corner lit pixels");
        }
        return;
    }
    const double left = std::fmax(std::fmin(end_point(from.x), end_point(to.x)), 0);
    const double right =
        std::fmin(std::fmax(end_point(from.x), end_point(to.x)), core::picture_width - 1);
    const double top = std::fmax(std::fmin(end_point(from.y), end_point(to.y)), 0);
    const double bottom =
        std::fmin(std::fmax(end_point(from.y), end_point(to.y)), core::picture_height - 1);
    const double area = left > right || top > bottom ? 0 : (right - left + 1) * (bottom - top + 1);
    if (static_cast<double>(lit.size()) != area || !inside_bounds(lit, left, top, right, bottom)) {
        fail("a box did not light exactly its clipped rectangle");
    }
}

void check_circle(const core::Picture& picture, const std::vector<Lit>& lit, double x, double y,
                  double radius) {
    const double rx = std::fabs((x + radius) - x);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(rx)) {
        if (!lit.empty()) {
            fail("a circle that is not finite lit pixels");
        }
        return;
    }
    const double ry = rx * 35.0 / 48.0;
    const double cx = std::round(x);
    const double cy = std::round(y);
    if (!inside_bounds(lit, cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1)) {
        fail("a circle lit a pixel outside its bounding box");
    }
    for (const Lit& p : lit) {
        const double mx = 2 * cx - p.x;
        const double my = 2 * cy - p.y;
        if (mx >= 0 && mx < core::picture_width && picture.at(static_cast<int>(mx), p.y) == 0) {
            fail("a circle is not symmetric about its vertical axis");
        }
        if (my >= 0 && my < core::picture_height && picture.at(p.x, static_cast<int>(my)) == 0) {
            fail("a circle is not symmetric about its horizontal axis");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static core::Picture picture;
    static const core::Palette palette = picture.palette;
    // Each call is checked alone; a few per input are enough to combine them.
    constexpr int calls_per_input = 4;
    Reader in{data, size};
    for (int call = 0; call < calls_per_input && in.size > 0; ++call) {
        const auto op = in.take<std::uint8_t>();
        const core::PointF from{in.take<float>(), in.take<float>()};
        const core::PointF to{in.take<float>(), in.take<float>()};
        const auto colour = static_cast<std::uint8_t>(1 + (op >> 4) % 15);
        picture.pixels.fill(0);
        bool touched = false;
        std::optional<std::uint16_t> style;
        double radius = 0;
        switch (op % 4) {
            case 0:
                touched = core::draw_line(picture, from, to, colour);
                break;
            case 1:
                style = in.take<std::uint16_t>();
                touched = core::draw_line(picture, from, to, colour, style);
                break;
            case 2:
                touched = core::fill_box(picture, from, to, colour);
                break;
            default:
                radius = in.take<double>();
                touched = core::draw_circle(picture, from.x, from.y, radius, colour);
                break;
        }
        if (picture.palette != palette) {
            fail("drawing changed the palette stored after the pixels");
        }
        if (picture.text != core::TextCells{}) {
            fail("drawing changed the text cells stored after the palette");
        }
        const std::vector<Lit> lit = lit_pixels(picture);
        if (touched != !lit.empty()) {
            fail("a call misreported whether it lit pixels");
        }
        switch (op % 4) {
            case 0:
            case 1:
                check_line(picture, lit, from, to, style);
                break;
            case 2:
                check_box(lit, from, to);
                break;
            default:
                check_circle(picture, lit, from.x, from.y, radius);
                break;
        }
    }
    return 0;
}
