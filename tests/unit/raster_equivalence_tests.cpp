// The raster operations take short cuts for the lines and rings the animation draws most. Every
// short cut must light exactly the pixels of the plain algorithm, so these tests hold the fast
// code against a plain walk kept here, and the whole animation against pictures recorded from
// the plain code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/picture/raster.hpp"
#include "simulator_fixture.hpp"

namespace recordings {
// tests/unit/recorded/animation_steps.bin, compiled in.
extern const unsigned char animation_steps[];
// The array is declared without a bound, so sizeof cannot measure it here and its length has to
// come with it.
extern const std::size_t animation_steps_size;
}  // namespace recordings

namespace {

using core::Picture;
using core::PointF;
using simulator_testing::Outcome;
using simulator_testing::Signals;
using simulator_testing::Simulation;

// Takes the hash so far and returns it extended by these bytes, so a run of pictures folds into
// one number by passing each result into the next call. The product wraps modulo 2^64, as unsigned
// arithmetic does, and the order of the bytes counts.
std::uint64_t fnv1a(std::uint64_t hash, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    }
    return hash;
}

// The plain algorithm, pixel by pixel, with the maths library's rounding.
namespace plain {

// Brings infinite ends back to finite ones: the difference of two equal infinities would be NaN
// and spoil the slope, while ends within 1e300 differ by at most 2e300, which a double still
// holds.
double tame(double value) { return std::clamp(value, -1e300, 1e300); }

// Works in two stages: it finds the first and last pixels of the ideal line that lie inside the
// picture, then walks between those two with a step in single precision. The result tells whether
// a pixel was written, even if it had that colour already.
bool draw_line(Picture& picture, PointF from, PointF to, std::uint8_t colour,
               std::optional<std::uint16_t> style) {
    // NaN has to go first, as no comparison or clamp below would sort it out.
    if (std::isnan(from.x) || std::isnan(from.y) || std::isnan(to.x) || std::isnan(to.y)) {
        return false;
    }
    // In the default rounding mode nearbyint takes halves to the even number, so 2.5 becomes 2 and
    // 3.5 becomes 4. The std::round used further down takes halves away from zero; the two are not
    // interchangeable.
    const double x1 = tame(std::nearbyint(static_cast<double>(from.x)));
    const double y1 = tame(std::nearbyint(static_cast<double>(from.y)));
    const double x2 = tame(std::nearbyint(static_cast<double>(to.x)));
    const double y2 = tame(std::nearbyint(static_cast<double>(to.y)));
    // A tie, such as an exact diagonal, walks along y.
    const bool x_major = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    const double a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
    const double a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
    // The major axis is the longer one, so equal major ends mean that both ends are the same
    // pixel; the zero avoids 0 / 0. Otherwise the slope is at most 1 in size.
    const double slope = a1 == a2 ? 0.0 : (b2 - b1) / (a2 - a1);
    const auto minor_at = [&](double m) {
        // Measures from the nearer end, so that each end gives exactly its own minor coordinate.
        // From an end at 1e38, where neighbouring doubles are some 1e22 apart, the visible
        // coordinates would be lost in the rounding.
        return std::fabs(m - a1) <= std::fabs(m - a2) ? std::round(b1 + (m - a1) * slope)
                                                      : std::round(b2 + (m - a2) * slope);
    };
    const double major_max = x_major ? 639 : 379;
    const double minor_max = x_major ? 379 : 639;

    // Every major coordinate whose pixel on the ideal line is inside, in walking order.
    std::vector<double> inside;
    // The rounded ends are whole numbers, so the visible major coordinates are too.
    const double lo = std::max(std::min(a1, a2), 0.0);
    const double hi = std::min(std::max(a1, a2), major_max);
    // When the line's span misses the picture, 1 and 0 make the loop below empty. The test also
    // comes before the casts because lo or hi may then be far beyond what an int holds.
    const int first_whole = lo <= hi ? static_cast<int>(lo) : 1;
    const int last_whole = lo <= hi ? static_cast<int>(hi) : 0;
    for (int whole = first_whole; whole <= last_whole; ++whole) {
        const double m = whole;
        const double minor = minor_at(m);
        // Compared as a double, since the minor coordinate may still be huge here; only those that
        // pass are turned into int by `point`.
        if (minor >= 0 && minor <= minor_max) {
            inside.push_back(m);
        }
    }
    if (inside.empty()) {
        return false;
    }
    // The loop above goes upwards, but the line runs from `from` to `to`, and the style has to
    // start at the end where the line starts.
    if (a2 < a1) {
        std::reverse(inside.begin(), inside.end());
    }
    const double first = inside.front();
    const double last = inside.back();
    const auto point = [&](double m) {
        const auto minor = static_cast<int>(minor_at(m));
        return x_major ? std::pair{static_cast<int>(m), minor}
                       : std::pair{minor, static_cast<int>(m)};
    };
    const auto [sx, sy] = point(first);
    const auto [ex, ey] = point(last);
    // The style counts from the line's true start, not from the picture's edge. A line along a row
    // from x = -20 enters at 0, so 20 mod 16 = 4 positions are used up first. The remainder is
    // taken as a double because the distance may not fit an integer.
    const auto skip = static_cast<unsigned>(std::fmod(std::fabs(first - a1), 16.0));

    const int dx = ex - sx;
    const int dy = ey - sy;
    // Chosen afresh from the clipped ends, which may be an exact diagonal where the whole line was
    // not, so it can differ from x_major.
    const bool walk_x = std::abs(dx) > std::abs(dy);
    const int major_delta = walk_x ? dx : dy;
    const int minor_delta = walk_x ? dy : dx;
    // A single visible pixel has no major distance, and the zero avoids dividing by it. The step
    // is a float and is added up pixel by pixel: its accumulated rounding decides which pixel a
    // near half falls on, so a wider type could light others.
    const float minor_step = major_delta == 0 ? 0.0f
                                              : static_cast<float>(minor_delta) /
                                                    static_cast<float>(std::abs(major_delta));
    int major = walk_x ? sx : sy;
    auto minor = static_cast<float>(walk_x ? sy : sx);
    const std::uint32_t pattern = style.value_or(0xFFFF);
    // With the 16-bit pattern held twice, rotating the 32-bit word also rotates the pattern,
    // without a case for its end.
    std::uint32_t word = (pattern << 16) | pattern;
    for (unsigned i = 0; i < skip; ++i) {
        word = (word << 1) | (word >> 31);
    }
    bool touched = false;
    for (int i = 0; i <= std::max(std::abs(dx), std::abs(dy)); ++i) {
        // The word turns before its lowest bit is tested, so the pattern's highest bit belongs to
        // the first pixel: 0x8888 lights pixels 0, 4, 8 and 12 of each sixteen.
        word = (word << 1) | (word >> 31);
        if (word & 1U) {
            const auto m = static_cast<int>(std::round(minor));
            const int x = walk_x ? major : m;
            const int y = walk_x ? m : major;
            if (Picture::contains(x, y)) {
                picture.at(x, y) = colour;
                touched = true;
            }
        }
        major += major_delta < 0 ? -1 : 1;
        minor += minor_step;
    }
    return touched;
}

// Traces one quadrant, from the rightmost point to a quarter turn on, and mirrors each chosen
// point into the other three. A ring that surrounds the picture without crossing it is traced too
// and returns false, as no pixel was touched.
bool draw_circle(Picture& picture, double x, double y, double radius, std::uint8_t colour) {
    // The absolute value lets a negative radius draw a ring like its positive one. Going through x
    // + radius keeps the rounding of that sum in the result, so this is not always exactly the
    // radius.
    const double rx = std::fabs((x + radius) - x);
    const double ry = rx * (35.0 / 48.0);
    // The half pixel is the margin for rounding: only a ring whose box is outside even with it is
    // turned away untraced.
    if (x + rx + 0.5 < 0 || y + ry + 0.5 < 0 || x - rx - 0.5 > 639 || y - ry - 0.5 > 379) {
        return false;
    }
    const auto cx = static_cast<int>(std::round(x));
    const auto cy = static_cast<int>(std::round(y));
    // About one sample for each pixel of a quarter of the circumference: radius 10 gives
    // floor(15.7 + 0.5) = 16. Below a radius of about 0.318 it gives 0, and the loop then runs
    // once, with c = 1 and s = 0, so that step has no part in the points drawn.
    const auto n = static_cast<int>(std::floor(2 * std::numbers::pi * rx / 4 + 0.5));
    const double step = (std::numbers::pi / 2) / n;
    bool touched = false;
    const auto draw = [&](std::pair<int, int> d) {
        for (const int px : {cx + d.first, cx - d.first}) {
            for (const int py : {cy + d.second, cy - d.second}) {
                if (Picture::contains(px, py)) {
                    picture.at(px, py) = colour;
                    touched = true;
                }
            }
        }
    };
    double c = 1;
    double s = 0;
    std::pair<int, int> last{}, pending{};
    for (int i = 0; i <= n; ++i) {
        const std::pair<int, int> d{static_cast<int>(std::floor(c * rx + 0.5)),
                                    static_cast<int>(std::floor(s * ry + 0.5))};
        if (i == 0) {
            draw(d);
            last = pending = d;
        } else if (std::abs(d.first - last.first) <= 1 && std::abs(d.second - last.second) <= 1) {
            pending = d;
        } else {
            draw(pending);
            last = pending;
            pending = d;
        }
        // Turns the point by one step with the angle sums. The new cosine waits in next_c because
        // the sine still needs the old one.
        const double next_c = c * std::cos(step) - s * std::sin(step);
        s = s * std::cos(step) + c * std::sin(step);
        c = next_c;
    }
    // The loop draws a held point only when a later one moves away from it, so the quadrant's last
    // point is still owed here.
    draw(pending);
    return touched;
}

}  // namespace plain

struct Pictures {
    Picture fast;
    Picture reference;
    // Compares the pixels alone; whether a call reported a touch has to be checked separately.
    bool same() const { return fast.pixels == reference.pixels; }
};

std::string describe(PointF from, PointF to, std::optional<std::uint16_t> style) {
    std::ostringstream text;
    // Nine significant digits are enough to give back the same float, so a failing line can be
    // repeated from its message.
    text << std::setprecision(9) << "(" << from.x << ", " << from.y << ") to (" << to.x << ", "
         << to.y << ") style " << (style ? std::to_string(*style) : "solid");
    return text.str();
}

// The seed is fixed, so a failure returns with the same library. Both pictures gather all the
// lines without being cleared, and each line's colour differs from the one before.
TEST(RasterEquivalence, LinesMatchThePlainWalk) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> near(-60.0f, 700.0f);
    std::uniform_int_distribution<int> whole(-60, 700);
    std::uniform_int_distribution<int> choice(0, 99);
    const float far[] = {-1e38f,
                         1e38f,
                         -3000.5f,
                         2500.5f,
                         1e6f,
                         -1e6f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const auto coordinate = [&] {
        const int pick = choice(random);
        // Ten picks share eight values, so 8 and 9 wrap round to the first two, -1e38 and 1e38.
        if (pick < 10) {
            return far[static_cast<std::size_t>(pick) % std::size(far)];
        }
        // Odd picks add a half, which puts coordinates exactly on the ties where the ways of
        // rounding part.
        if (pick < 40) {
            return static_cast<float>(whole(random)) + (pick % 2 ? 0.5f : 0.0f);
        }
        return near(random);
    };
    Pictures pictures;
    for (int i = 0; i < 20000; ++i) {
        PointF from{coordinate(), coordinate()};
        PointF to{coordinate(), coordinate()};
        // Most of what the program draws runs along a row or a column.
        const int shape = choice(random);
        // A quarter's offset may or may not survive rounding: rows 10 and 10.25 are both row 10,
        // while 10.3 and 10.55 become 10 and 11. Both the straight line and the one with a single
        // step in it are thus drawn.
        if (shape < 30) {
            to.y = shape < 20 ? from.y : from.y + 0.25f;
        } else if (shape < 60) {
            to.x = shape < 50 ? from.x : from.x - 0.25f;
        }
        std::optional<std::uint16_t> style;
        const int style_pick = choice(random);
        if (style_pick < 40) {
            style = 0x8888;
        } else if (style_pick < 60) {
            style = static_cast<std::uint16_t>(random());
        } else if (style_pick < 63) {
            // The ends of the range: style 0 lights nothing, so the call must report false, and
            // 0xFFFF is a style that must look solid. The picks from 63 up leave the style unset.
            style = style_pick == 60 ? 0 : 0xFFFF;
        }
        const auto colour = static_cast<std::uint8_t>(1 + i % 15);
        const bool fast = core::draw_line(pictures.fast, from, to, colour, style);
        const bool reference = plain::draw_line(pictures.reference, from, to, colour, style);
        ASSERT_EQ(fast, reference) << describe(from, to, style);
        ASSERT_TRUE(pictures.same()) << describe(from, to, style);
    }
}

TEST(RasterEquivalence, CirclesMatchThePlainTrace) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> centre(-400, 1000);
    std::uniform_real_distribution<double> size(0, 700);
    const double small[] = {0, 0.2, 0.32, 0.5, 1, 1.2, 1.5, 2, 2.5, 3, 5, 7.25, -2, -5};
    Pictures pictures;
    for (int i = 0; i < 5000; ++i) {
        double x = centre(random);
        double y = centre(random) * 0.6;
        // Every third centre is put on half pixels, where rounding the centre is a tie.
        if (i % 3 == 0) {
            x = std::floor(x) + 0.5;
            y = std::floor(y) - 0.5;
        }
        // Odd rounds go through the table in turn; even ones are random, below 700 when i leaves 2
        // on division by 4 and below 14 when it leaves 0.
        const double radius = i % 2 ? small[static_cast<std::size_t>(i / 2) % std::size(small)]
                                    : size(random) * (i % 4 ? 1 : 0.02);
        const auto colour = static_cast<std::uint8_t>(1 + i % 15);
        const bool fast = core::draw_circle(pictures.fast, x, y, radius, colour);
        const bool reference = plain::draw_circle(pictures.reference, x, y, radius, colour);
        ASSERT_EQ(fast, reference) << x << ", " << y << " radius " << radius;
        ASSERT_TRUE(pictures.same()) << x << ", " << y << " radius " << radius;
    }
}

// Rings up to the size beyond which the outline is swept instead of traced are traced point
// by point, tens of thousands of points a quadrant, with the plain trace's pixels: arcs
// through the picture from centres below, beside and inside it.
TEST(RasterEquivalence, RingsOfThousandsOfPixelsMatchThePlainTrace) {
    constexpr double aspect = 35.0 / 48.0;
    // The last radius takes floor(41721 × π / 2 + 0.5) = 65535 steps a quadrant in the plain
    // trace.
    const double radii[] = {3000, 4200.5, 10000, 41000, 41721};
    Pictures pictures;
    for (const double radius : radii) {
        const double ry = radius * aspect;
        // Each centre is set back by the ring's own half-width or half-height, so that an edge
        // falls inside the picture whatever the radius: the top at row 100, the right side at
        // column 500, the left side at column 100 and the bottom at row 379.
        const std::pair<double, double> centres[] = {
            {320, 100 + ry}, {500 - radius, 190}, {100 + radius, 300.5}, {320, 379 - ry}};
        for (const auto& [x, y] : centres) {
            const bool fast = core::draw_circle(pictures.fast, x, y, radius, 9);
            const bool reference = plain::draw_circle(pictures.reference, x, y, radius, 9);
            ASSERT_EQ(fast, reference) << x << ", " << y << " radius " << radius;
            ASSERT_TRUE(pictures.same()) << x << ", " << y << " radius " << radius;
        }
    }
}

// A recorded run holds the picture after every step, as the pixels that changed since the
// step before (since a blank picture for the first): runs of one colour, each as the count of
// unchanged pixels before it, its length, both as 7-bit groups with a continuation bit, and
// its colour; a run of length 0 ends the step. The recording is compiled into the tests.
void put_count(std::vector<std::uint8_t>& bytes, std::size_t count) {
    // The lowest seven bits go first: 300 becomes 0xAC, 0x02. A count of 0 still takes one byte.
    while (count >= 0x80) {
        bytes.push_back(static_cast<std::uint8_t>(count | 0x80));
        count >>= 7;
    }
    bytes.push_back(static_cast<std::uint8_t>(count));
}

// Reads what put_count wrote and moves `at` past it, also when it fails. It gives nothing when the
// bytes run out or when a fifth byte still announces another.
std::optional<std::size_t> take_count(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
    std::size_t count = 0;
    for (unsigned shift = 0; at < bytes.size() && shift < 32; shift += 7) {
        const std::uint8_t byte = bytes[at++];
        count |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return count;
        }
    }
    return std::nullopt;
}

// If pixels 5 and 6 turn to colour 4 and pixel 7 to colour 9, the step is 5, 2, 4, then 0, 1, 9,
// then 0, 0. A run has at least one pixel, so a length of 0 is free to mark the end.
void record_step(const Picture& before, const Picture& after, std::vector<std::uint8_t>& bytes) {
    const auto& old_pixels = before.pixels;
    const auto& pixels = after.pixels;
    std::size_t unchanged_from = 0;
    for (std::size_t i = 0; i < pixels.size();) {
        if (pixels[i] == old_pixels[i]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < pixels.size() && pixels[end] != old_pixels[end] && pixels[end] == pixels[i]) {
            ++end;
        }
        put_count(bytes, i - unchanged_from);
        put_count(bytes, end - i);
        bytes.push_back(pixels[i]);
        unchanged_from = i = end;
    }
    // The reader takes two counts before it looks at the length, so the end mark needs both, and
    // no colour follows it. A step that changes nothing is just these two bytes.
    put_count(bytes, 0);
    put_count(bytes, 0);
}

// Applies the next recorded step to `picture`; false when the recording ends or leads outside
// the picture.
bool replay_step(const std::vector<std::uint8_t>& bytes, std::size_t& at, Picture& picture) {
    std::size_t position = 0;
    for (;;) {
        const auto unchanged = take_count(bytes, at);
        const auto length = take_count(bytes, at);
        if (!unchanged || !length) {
            return false;
        }
        if (*length == 0) {
            return true;
        }
        position += *unchanged;
        // A colour byte must be left and the run must fit. Without the min, a position past the
        // last pixel would wrap the unsigned subtraction to a huge remainder and let the run
        // through; with it the remainder is 0.
        if (at >= bytes.size() ||
            *length > picture.pixels.size() - std::min(position, picture.pixels.size())) {
            return false;
        }
        std::fill_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(position), *length,
                    bytes[at++]);
        position += *length;
    }
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings out errors that buffered bytes would hide until the file closes. A
    // file that failed to open also ends up false here.
    return static_cast<bool>(file.flush());
}

// Where `drawn` and `recorded` differ: the first pixel in reading order, with both colours,
// and how many differ in all.
std::string difference(const Picture& drawn, const Picture& recorded) {
    std::ostringstream text;
    int count = 0;
    for (int y = 0; y < core::picture_height; ++y) {
        for (int x = 0; x < core::picture_width; ++x) {
            if (drawn.at(x, y) != recorded.at(x, y)) {
                // The count goes up for each differing pixel, but only the first finds it at 0 and
                // is described.
                if (count++ == 0) {
                    text << "pixel (" << x << ", " << y << ") is "
                         << static_cast<int>(drawn.at(x, y)) << ", recorded "
                         << static_cast<int>(recorded.at(x, y));
                }
            }
        }
    }
    text << "; " << count << " pixels differ";
    return text.str();
}

// Every step of each run is held against the recording, which was made from the plain code
// and is held in turn against the checksum recorded with it: the picture after every step,
// folded into one number, so that a mark drawn and erased again within the run counts as much
// as one that stays.
struct AnimationCase {
    const char* name;
    Signals signals;
    float points_per_cycle;
    float time_mode_on;
    // The step at which the run is stopped, and so also how many recorded steps this case uses up.
    int steps;
    std::uint64_t checksum;
};

// With OSC_RECORD_ANIMATION set the test records afresh instead, where the run still gives the
// checksums, and fails: a recording is never also a comparison.
TEST(RasterEquivalence, AnimationPicturesStayAsRecorded) {
    // The runs lie one after another in the recording with nothing to name them, so changing the
    // order, the number or the steps of the cases calls for a new recording.
    const std::vector<AnimationCase> cases = {
        {"x-y figure over three cycles",
         {.ux_j = 0.3f, .ux_n = 1, .fx = 1, .uy_j = -0.2f, .uy_n = 1, .tetay = 45, .fy = 2},
         100,
         0,
         230,
         0x7f71bf7e3a831350ULL},
        {"time mode with a fractional plot step",
         {.ux_j = 0.3f, .uy_j = 0.1f, .uy_n = 0.8f, .tetay = 30, .fy = 3},
         360,
         1,
         400,
         0xe97f7ae5e729221dULL},
        {"signals running off the picture",
         {.ux_j = -1, .ux_n = 4, .tetax = 10, .fx = 1.5f, .uy_j = 2, .uy_n = 3, .fy = 0.5f},
         37,
         0,
         120,
         0x60b54981249cfd9fULL},
    };
    const std::string path = std::string{OSC_RECORDINGS_DIR}.append("/animation_steps.bin");
    // Only the variable's presence counts, not its value.
    const bool recording = std::getenv("OSC_RECORD_ANIMATION") != nullptr;
    const std::vector<std::uint8_t> recorded(
        recordings::animation_steps,
        recordings::animation_steps + recordings::animation_steps_size);
    std::vector<std::uint8_t> fresh;
    // Shared by the cases: each run goes on reading where the one before it stopped.
    std::size_t at = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        run.entered(c.signals, c.points_per_cycle, c.time_mode_on);
        // Blank again for each case, since a run's first step is recorded against a blank picture.
        Picture previous;
        Picture expected;
        std::uint64_t checksum = 0xcbf29ce484222325ULL;
        std::string fault;
        // Called by the run as it steps; throwing Stop is how it ends the run, both at a fault and
        // at the last step wanted.
        run.at_step = [&] {
            const Picture drawn = run.picture();
            if (recording) {
                record_step(previous, drawn, fresh);
                previous = drawn;
                checksum = fnv1a(checksum, drawn.pixels.data(), drawn.pixels.size());
            } else {
                if (!replay_step(recorded, at, expected)) {
                    fault = "the recording ends or is damaged";
                } else if (drawn.pixels != expected.pixels) {
                    fault = difference(drawn, expected);
                }
                if (!fault.empty()) {
                    fault = std::string{"at step "}
                                .append(std::to_string(run.steps))
                                .append(": ")
                                .append(fault);
                    // A failed ASSERT would only return from this lambda and let the run go on, so
                    // the fault is kept and reported after animate returns.
                    throw simulator_testing::Stop{};
                }
                // Folds in the recorded picture, not the drawn one, so that the checksum tests the
                // recording itself.
                checksum = fnv1a(checksum, expected.pixels.data(), expected.pixels.size());
            }
            if (run.steps == c.steps) {
                throw simulator_testing::Stop{};
            }
        };
        ASSERT_EQ(run.animate(), Outcome::Stopped);
        // Comes before the checksum, which is incomplete after a fault and would only hide the
        // cause.
        ASSERT_TRUE(fault.empty()) << fault;
        ASSERT_EQ(checksum, c.checksum)
            << (recording ? "this code no longer draws the run the checksum was recorded from"
                          : "the recording is not the run its checksum was recorded from");
    }
    // Reached only when all the runs gave their checksums, so a run drawn differently never
    // replaces the recording.
    if (recording) {
        ASSERT_TRUE(write_file(path, fresh)) << "cannot write " << path;
        FAIL() << "recorded " << path << "; build and run the test again without "
               << "OSC_RECORD_ANIMATION to compare";
    }
    EXPECT_EQ(at, recorded.size()) << "the recording holds more than the runs";
}

}  // namespace
