#include "core/picture/raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace core {

namespace {

constexpr double max_x = picture_width - 1;
constexpr double max_y = picture_height - 1;

// Infinities become huge finite values so that directions and slopes stay defined; finite
// coordinates are kept as they are, since doubles hold every float and its products exactly
// enough for the pixels that can land inside the picture.
double tame(double value) {
    constexpr double far = 1e300;
    return std::clamp(value, -far, far);
}

// From here on every double is an integer, so no rounding is needed.
constexpr double integral_from = 4503599627370496.0;  // 2^52

// Half to even, as the default rounding mode does: adding and taking away 2^52 leaves the
// nearest integer, ties to even, and is exact below it. Inlined, since every line rounds four.
double round_end_point(float a_value) {
    const auto value = static_cast<double>(a_value);
    const double magnitude = std::fabs(value);
    if (!(magnitude < integral_from)) {
        return tame(value);
    }
    return std::copysign((magnitude + integral_from) - integral_from, value);
}

// Half away from zero. The fraction of a double below 2^52 is exact, so comparing it with a
// half decides the tie without the error of adding 0.5 first.
double round_away(double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < integral_from)) {
        return value;
    }
    auto whole = static_cast<double>(static_cast<std::int64_t>(magnitude));
    if (magnitude - whole >= 0.5) {
        whole += 1;
    }
    return std::copysign(whole, value);
}

// The ideal line between two rounded end points, written along its major axis: for each major
// coordinate m between the ends, the minor coordinate is the exact value on the line rounded
// halves away from zero. The exact value is taken from the nearer end point, so that a far end
// at 1e38 does not swamp a near one.
struct IdealLine {
    double major1, minor1, major2, minor2, slope;

    double minor_at(double m) const {
        return std::fabs(m - major1) <= std::fabs(m - major2)
                   ? round_away(minor1 + (m - major1) * slope)
                   : round_away(minor2 + (m - major2) * slope);
    }
};

// The visible part of the line as the range of major coordinates whose pixel lies inside
// 0..major_max x 0..minor_max, in walking order; false when there is none.
bool visible_range(const IdealLine& line, double major_max, double minor_max, double& first,
                   double& last) {
    const auto minor_inside = [&](double m) {
        const double minor = line.minor_at(m);
        return minor >= 0 && minor <= minor_max;
    };
    const double lo = std::max(std::min(line.major1, line.major2), 0.0);
    const double hi = std::min(std::max(line.major1, line.major2), major_max);
    if (lo > hi) {
        return false;
    }
    // Along the major axis the minor coordinate is monotonic, so the inside part is one run;
    // the scan covers at most one picture width.
    double a = lo;
    while (a <= hi && !minor_inside(a)) {
        a += 1;
    }
    if (a > hi) {
        return false;
    }
    double b = hi;
    while (!minor_inside(b)) {
        b -= 1;
    }
    const bool forward = line.major2 >= line.major1;
    first = forward ? a : b;
    last = forward ? b : a;
    return true;
}

std::uint32_t rotate_left(std::uint32_t word, unsigned count) {
    count &= 31U;
    return count == 0 ? word : (word << count) | (word >> (32U - count));
}

constexpr std::uint16_t solid = 0xFFFF;

std::uint16_t rotate_left16(std::uint16_t word, unsigned count) {
    count &= 15U;
    return static_cast<std::uint16_t>(count == 0 ? word
                                                 : (word << count) | (word >> (16U - count)));
}

// Half away from zero, exactly: in double, a float's magnitude plus one half never rounds up
// to the next integer (the largest float below a half gives 1 - 2^-25), so truncating the sum
// is the rounding. Caller passes a value whose rounding fits an int.
int round_away_to_int(float value) {
    const double magnitude = std::fabs(static_cast<double>(value));
    const auto rounded = static_cast<int>(magnitude + 0.5);  // NOLINT(bugprone-incorrect-roundings)
    return value < 0 ? -rounded : rounded;
}

// A line whose clipped part runs along a row or a column: its minor coordinate never moves, so
// only the pattern's set pixels are visited, and a solid row is one memset. Pixel i of the walk
// takes the pattern's bit 15 - (skip + i) mod 16, as the rotating word of the general walk does.
// Caller has clipped: both ends lie inside and share a row or a column.
bool draw_straight(Picture& picture, int sx, int sy, int ex, int ey, std::uint16_t pattern,
                   unsigned skip, std::uint8_t colour) {
    if (pattern == 0) {
        return false;
    }
    const bool along_row = sy == ey;
    const int count = along_row ? std::abs(ex - sx) + 1 : std::abs(ey - sy) + 1;
    if (pattern == solid && along_row) {
        std::memset(&picture.at(std::min(sx, ex), sy), colour, static_cast<std::size_t>(count));
        return true;
    }
    const std::ptrdiff_t stride =
        along_row ? (ex < sx ? -1 : 1) : (ey < sy ? -picture_width : picture_width);
    std::uint8_t* const first = &picture.at(sx, sy);
    if (pattern == solid) {
        for (int i = 0; i < count; ++i) {
            first[i * stride] = colour;
        }
        return true;
    }
    // A pattern that repeats within fewer than 16 pixels, like 0x8888, is walked in one pass
    // per set pixel of its period rather than of all 16.
    int period = 16;
    while (period > 1 && rotate_left16(pattern, static_cast<unsigned>(period / 2)) == pattern) {
        period /= 2;
    }
    bool touched = false;
    for (int offset = 0; offset < period && offset < count; ++offset) {
        if ((pattern >> (15U - ((skip + static_cast<unsigned>(offset)) & 15U))) & 1U) {
            touched = true;
            for (int i = offset; i < count; i += period) {
                first[i * stride] = colour;
            }
        }
    }
    return touched;
}

// The steps from the given start to where the line enters, modulo the pattern's length.
unsigned pattern_skip(double steps) {
    constexpr double exact_below = 2147483648.0;
    if (steps < exact_below) {
        return static_cast<unsigned>(steps) & 15U;
    }
    return static_cast<unsigned>(std::fmod(steps, 16.0));
}

// A line whose rounded ends share a row or a column, clipped with integers: the same pixels as
// the general clipping, whose ideal line here never leaves the ends' row or column.
// Caller passes rounded, tamed ends with y1 == y2 or x1 == x2.
bool draw_row_or_column(Picture& picture, double x1, double y1, double x2, double y2,
                        std::uint16_t pattern, std::uint8_t colour) {
    const bool along_row = x1 != x2;
    const double fixed = along_row ? y1 : x1;
    const double from = along_row ? x1 : y1;
    const double to = along_row ? x2 : y2;
    if (!(fixed >= 0 && fixed <= (along_row ? max_y : max_x))) {
        return false;
    }
    const double lo = std::max(std::min(from, to), 0.0);
    const double hi = std::min(std::max(from, to), along_row ? max_x : max_y);
    if (lo > hi) {
        return false;
    }
    const double first = to >= from ? lo : hi;
    const double last = to >= from ? hi : lo;
    const unsigned skip = pattern_skip(std::fabs(first - from));
    const auto f = static_cast<int>(fixed);
    const auto a = static_cast<int>(first);
    const auto b = static_cast<int>(last);
    return along_row ? draw_straight(picture, a, f, b, f, pattern, skip, colour)
                     : draw_straight(picture, f, a, f, b, pattern, skip, colour);
}

}  // namespace

bool draw_line(Picture& picture, PointF from, PointF to, std::uint8_t colour,
               std::optional<std::uint16_t> style) {
    if (std::isnan(from.x) || std::isnan(from.y) || std::isnan(to.x) || std::isnan(to.y)) {
        return false;
    }
    const double x1 = round_end_point(from.x);
    const double y1 = round_end_point(from.y);
    const double x2 = round_end_point(to.x);
    const double y2 = round_end_point(to.y);
    const std::uint16_t pattern = style.value_or(solid);
    if (x1 == x2 || y1 == y2) {
        return draw_row_or_column(picture, x1, y1, x2, y2, pattern, colour);
    }

    // Clip before walking: an end point at 1e38 would otherwise walk for ever.
    const bool x_major = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    IdealLine line{x_major ? x1 : y1, x_major ? y1 : x1, x_major ? x2 : y2, x_major ? y2 : x2, 0.0};
    if (line.major2 != line.major1) {
        line.slope = (line.minor2 - line.minor1) / (line.major2 - line.major1);
    }
    double first = 0;
    double last = 0;
    if (!visible_range(line, x_major ? max_x : max_y, x_major ? max_y : max_x, first, last)) {
        return false;
    }
    const auto first_minor = static_cast<int>(line.minor_at(first));
    const auto last_minor = static_cast<int>(line.minor_at(last));
    const int sx = x_major ? static_cast<int>(first) : first_minor;
    const int sy = x_major ? first_minor : static_cast<int>(first);
    const int ex = x_major ? static_cast<int>(last) : last_minor;
    const int ey = x_major ? last_minor : static_cast<int>(last);
    // Steps from the given start to where the line enters; the pattern keeps its phase.
    const unsigned skip = pattern_skip(std::fabs(first - line.major1));

    // Walk the clipped segment. Its ends lie inside the picture, and so does every pixel
    // between them: in at most 640 single-precision steps the running minor coordinate strays
    // from the straight line between the ends by a few hundredths of a pixel, too little for
    // its rounding to pass either end's row or column.
    const int cdx = ex - sx;
    const int cdy = ey - sy;
    if (cdx == 0 || cdy == 0) {
        return draw_straight(picture, sx, sy, ex, ey, pattern, skip, colour);
    }
    const bool walk_x = std::abs(cdx) > std::abs(cdy);
    const int count = std::max(std::abs(cdx), std::abs(cdy)) + 1;
    const int major_delta = walk_x ? cdx : cdy;
    const int minor_delta = walk_x ? cdy : cdx;
    const int step = major_delta < 0 ? -1 : 1;
    const float minor_slope =
        static_cast<float>(minor_delta) / static_cast<float>(std::abs(major_delta));
    int major = walk_x ? sx : sy;
    auto minor = static_cast<float>(walk_x ? sy : sx);

    std::uint32_t word = rotate_left(
        static_cast<std::uint32_t>(pattern) | (static_cast<std::uint32_t>(pattern) << 16), skip);
    bool touched = false;
    for (int i = 0; i < count; ++i) {
        word = rotate_left(word, 1);
        if (word & 1U) {
            const int m = round_away_to_int(minor);
            picture.at(walk_x ? major : m, walk_x ? m : major) = colour;
            touched = true;
        }
        major += step;
        minor += minor_slope;
    }
    return touched;
}

bool fill_box(Picture& picture, PointF from, PointF to, std::uint8_t colour) {
    if (std::isnan(from.x) || std::isnan(from.y) || std::isnan(to.x) || std::isnan(to.y)) {
        return false;
    }
    const double ax = round_end_point(from.x);
    const double ay = round_end_point(from.y);
    const double bx = round_end_point(to.x);
    const double by = round_end_point(to.y);
    const double left = std::max(std::min(ax, bx), 0.0);
    const double right = std::min(std::max(ax, bx), max_x);
    const double top = std::max(std::min(ay, by), 0.0);
    const double bottom = std::min(std::max(ay, by), max_y);
    if (left > right || top > bottom) {
        return false;
    }
    const auto x0 = static_cast<int>(left);
    const int width = static_cast<int>(right) - x0 + 1;
    for (auto y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y) {
        std::memset(&picture.at(x0, y), colour, static_cast<std::size_t>(width));
    }
    return true;
}

namespace {

constexpr double circle_aspect = 35.0 / 48.0;

// Beyond this many points per quadrant the outline is traced across the picture's rows and
// columns instead, so that a huge radius costs no more than the pixels it can light.
constexpr double max_traced_points = 65536;

// Caller has made sure that all four reflections lie inside.
void plot_reflections_inside(Picture& picture, int cx, int cy, int dx, int dy,
                             std::uint8_t colour) {
    picture.at(cx + dx, cy + dy) = colour;
    picture.at(cx - dx, cy + dy) = colour;
    picture.at(cx + dx, cy - dy) = colour;
    picture.at(cx - dx, cy - dy) = colour;
}

bool plot_reflections(Picture& picture, int cx, int cy, int dx, int dy, std::uint8_t colour) {
    bool touched = false;
    const int xs[2] = {cx + dx, cx - dx};
    const int ys[2] = {cy + dy, cy - dy};
    for (int x : xs) {
        for (int y : ys) {
            if (Picture::contains(x, y)) {
                picture.at(x, y) = colour;
                touched = true;
            }
        }
    }
    return touched;
}

struct Turn {
    double cos_step = 1.0;
    double sin_step = 0.0;
};

// The angle step of a quadrant of n points. The rings the program draws have a handful of
// points, so the sine and cosine would cost more than the ring: the turns of small quadrants
// are worked out once, with the very same expressions.
Turn turn_of(int n) {
    constexpr int kept = 64;
    const auto turn = [](int points) {
        const double step = (std::numbers::pi / 2) / points;
        return Turn{std::cos(step), std::sin(step)};
    };
    static const auto small = [&] {
        std::array<Turn, kept + 1> turns{};
        for (int points = 1; points <= kept; ++points) {
            turns[static_cast<std::size_t>(points)] = turn(points);
        }
        return turns;
    }();
    return n >= 1 && n <= kept ? small[static_cast<std::size_t>(n)] : turn(n);
}

// Exact for every value whose floor fits an int, without a call into the maths library.
int floor_to_int(double value) {
    const auto truncated = static_cast<int>(value);
    return value < truncated ? truncated - 1 : truncated;
}

// Caller has checked that the centre lies within a few radii of the picture and that the point
// count is small, so every coordinate fits an int.
bool trace_circle(Picture& picture, double cx, double cy, double rx, double ry,
                  std::uint8_t colour) {
    const auto icx = static_cast<int>(cx);
    const auto icy = static_cast<int>(cy);
    const int n = floor_to_int(2 * std::numbers::pi * rx / 4 + 0.5);
    const auto [cos_step, sin_step] = turn_of(n);
    // The turned angle pair may exceed 1 by a rounding error, hence the extra pixel. Most rings
    // lie wholly inside, and then no point needs checking.
    const int reach_x = floor_to_int(rx) + 2;
    const int reach_y = floor_to_int(ry) + 2;
    const bool inside = icx - reach_x >= 0 && icx + reach_x <= max_x && icy - reach_y >= 0 &&
                        icy + reach_y <= max_y;
    const auto plot = [&](int dx, int dy) {
        if (inside) {
            plot_reflections_inside(picture, icx, icy, dx, dy, colour);
            return true;
        }
        return plot_reflections(picture, icx, icy, dx, dy, colour);
    };
    double c = 1.0;
    double s = 0.0;
    bool touched = false;
    int last_x = 0;
    int last_y = 0;
    int pending_x = 0;
    int pending_y = 0;
    for (int i = 0; i <= n; ++i) {
        const int dx = floor_to_int(c * rx + 0.5);
        const int dy = floor_to_int(s * ry + 0.5);
        if (i == 0) {
            touched |= plot(dx, dy);
            last_x = pending_x = dx;
            last_y = pending_y = dy;
        } else if (std::abs(dx - last_x) <= 1 && std::abs(dy - last_y) <= 1) {
            pending_x = dx;
            pending_y = dy;
        } else {
            touched |= plot(pending_x, pending_y);
            last_x = pending_x;
            last_y = pending_y;
            pending_x = dx;
            pending_y = dy;
        }
        const double next_c = c * cos_step - s * sin_step;
        const double next_s = s * cos_step + c * sin_step;
        c = next_c;
        s = next_s;
    }
    touched |= plot(pending_x, pending_y);
    return touched;
}

bool sweep_huge_circle(Picture& picture, double cx, double cy, double rx, double ry,
                       std::uint8_t colour) {
    bool touched = false;
    const auto put = [&](double x, double y) {
        if (x >= 0 && x <= max_x && y >= 0 && y <= max_y) {
            picture.at(static_cast<int>(x), static_cast<int>(y)) = colour;
            touched = true;
        }
    };
    for (int x = 0; x < picture_width; ++x) {
        const double u = (x - cx) / rx;
        if (std::fabs(u) <= 1) {
            const double v = ry * std::sqrt(1 - u * u);
            put(x, round_away(cy + v));
            put(x, round_away(cy - v));
        }
    }
    for (int y = 0; y < picture_height; ++y) {
        const double w = (y - cy) / ry;
        if (std::fabs(w) <= 1) {
            const double h = rx * std::sqrt(1 - w * w);
            put(round_away(cx + h), y);
            put(round_away(cx - h), y);
        }
    }
    return touched;
}

}  // namespace

bool draw_circle(Picture& picture, double x, double y, double radius, std::uint8_t colour) {
    const double rx = std::fabs((x + radius) - x);
    const double ry = rx * circle_aspect;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(rx)) {
        return false;
    }
    if (x + rx + 0.5 < 0 || y + ry + 0.5 < 0 || x - rx - 0.5 > max_x || y - ry - 0.5 > max_y) {
        return false;
    }
    const double cx = round_away(x);
    const double cy = round_away(y);
    if (2 * std::numbers::pi * rx / 4 + 0.5 > max_traced_points) {
        return sweep_huge_circle(picture, cx, cy, rx, ry, colour);
    }
    return trace_circle(picture, cx, cy, rx, ry, colour);
}

}  // namespace core
