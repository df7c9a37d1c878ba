#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "core/picture/raster.hpp"

namespace {

using core::Picture;
using core::PointF;
using Lit = std::set<std::pair<int, int>>;

// Must not be 0, because lit_pixels takes 0 to mean untouched.
constexpr std::uint8_t colour = 9;

Lit lit_pixels(const Picture& picture) {
    Lit lit;
    for (int y = 0; y < core::picture_height; ++y) {
        for (int x = 0; x < core::picture_width; ++x) {
            if (picture.at(x, y) != 0) {
                lit.insert({x, y});
            }
        }
    }
    return lit;
}

Lit row(int y, std::initializer_list<int> xs) {
    Lit lit;
    for (int x : xs) {
        lit.insert({x, y});
    }
    return lit;
}

Lit join(std::initializer_list<Lit> parts) {
    Lit all;
    for (const auto& part : parts) {
        all.insert(part.begin(), part.end());
    }
    return all;
}

// Starts at `from` and includes `to` only if a step lands on it; it counts down when `from` is the
// larger. `every` must be positive or the loop would not move towards its end. span_x(20, 25, 333,
// 4) holds 25, 29 and so on up to 333.
Lit span_x(int y, int from, int to, int every = 1) {
    Lit lit;
    const int step = from <= to ? every : -every;
    for (int x = from; from <= to ? x <= to : x >= to; x += step) {
        lit.insert({x, y});
    }
    return lit;
}

// Counts upwards only; a `from` beyond `to` gives an empty set.
Lit span_y(int x, int from, int to) {
    Lit lit;
    for (int y = from; y <= to; ++y) {
        lit.insert({x, y});
    }
    return lit;
}

// Guard bytes on both sides of a picture, wider than any ring the tests draw near an edge can
// reach: a write above the first row lands before the pixels, one below the last row in the
// palette and the text cells stored after them and beyond, all inside the same object, where
// the address sanitizer cannot see it.
struct GuardedPicture {
    static constexpr std::uint8_t guard_byte = 0xA5;
    static constexpr std::size_t guard_size = std::size_t{32} * core::picture_width;

    std::array<std::uint8_t, guard_size> before;
    Picture picture;
    std::array<std::uint8_t, guard_size> after;

    GuardedPicture() {
        before.fill(guard_byte);
        after.fill(guard_byte);
    }

    // Everything but the pixels as a fresh picture has it.
    ::testing::AssertionResult only_pixels_written() const {
        const auto intact = [](const auto& guard) {
            return std::all_of(guard.begin(), guard.end(),
                               [](std::uint8_t g) { return g == guard_byte; });
        };
        if (!intact(before)) {
            return ::testing::AssertionFailure() << "a call wrote before the picture";
        }
        if (picture.palette != core::default_palette()) {
            return ::testing::AssertionFailure() << "a call wrote into the palette";
        }
        if (picture.text != core::TextCells{}) {
            return ::testing::AssertionFailure() << "a call wrote into the text cells";
        }
        if (!intact(after)) {
            return ::testing::AssertionFailure() << "a call wrote past the picture";
        }
        return ::testing::AssertionSuccess();
    }
};

struct LineCase {
    const char* name;
    PointF from, to;
    // Left empty for a solid line.
    std::optional<std::uint16_t> style;
    Lit lit;
};

TEST(Raster, LinesLightExactlyTheirPixels) {
    const std::vector<LineCase> cases = {
        {"left frame edge starting below the picture", {0, 479}, {0, 0}, {}, span_y(0, 0, 379)},
        {"dotted from the left", {25, 20}, {335, 20}, 0x8888, span_x(20, 25, 333, 4)},
        {"dotted from the right", {335, 20}, {25, 20}, 0x8888, span_x(20, 335, 27, 4)},
        {"a point", {7, 9}, {7, 9}, {}, row(9, {7})},
        {"end point halves round to even", {2.5f, 10}, {3.5f, 10}, {}, row(10, {2, 3, 4})},
        {"steep arrow head",
         {400, 18},
         {398, 23},
         {},
         {{400, 18}, {400, 19}, {399, 20}, {399, 21}, {398, 22}, {398, 23}}},
        {"diagonal is y-major and exact", {0, 0}, {3, 3}, {}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"shallow with halves rounded away from zero",
         {0, 0},
         {4, 2},
         {},
         {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"entirely outside", {-10, -10}, {-1, 500}, {}, {}},
        {"horizontal from far left keeps to its row",
         {-1e38f, 100},
         {100, 100},
         {},
         span_x(100, 0, 100)},
        {"vertical to far below", {26, 130}, {26, 1e30f}, {}, span_y(26, 130, 379)},
        {"dotted pattern keeps its phase where the line enters",
         {-3, 5},
         {8, 5},
         0x8888,
         span_x(5, 1, 8, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        core::draw_line(picture, c.from, c.to, colour, c.style);
        EXPECT_EQ(lit_pixels(picture), c.lit);
    }
}

TEST(Raster, FilledBoxCoversTheInclusiveRectangle) {
    Picture picture;
    EXPECT_TRUE(core::fill_box(picture, {360, 349}, {1, 1}, colour));
    const Lit lit = lit_pixels(picture);
    EXPECT_EQ(lit.size(), 360u * 349u);
    EXPECT_TRUE(lit.count({1, 1}) && lit.count({360, 349}));
    EXPECT_FALSE(lit.count({0, 0}) || lit.count({361, 349}) || lit.count({360, 350}));

    Picture clipped;
    core::fill_box(clipped, {-1e38f, -5}, {2.5f, std::numeric_limits<float>::infinity()}, colour);
    EXPECT_EQ(lit_pixels(clipped).size(), 3u * 380u);
}

TEST(Raster, BoxesOnePixelWideOrHighLightTheirColumnOrRow) {
    struct BoxCase {
        const char* name;
        PointF from, to;
        Lit lit;
    };
    const BoxCase cases[] = {
        {"one pixel wide", {5, 10}, {5, 20}, span_y(5, 10, 20)},
        {"one pixel wide, from its bottom", {5, 20}, {5, 10}, span_y(5, 10, 20)},
        {"one pixel high", {10, 7}, {30, 7}, span_x(7, 10, 30)},
        {"a single pixel", {3, 3}, {3, 3}, row(3, {3})},
        {"corners that round to one column", {4.6f, 1}, {5.4f, 2}, span_y(5, 1, 2)},
        {"the last column", {639, -10}, {639, 400}, span_y(639, 0, 379)},
        {"the last row", {-5, 379}, {700, 379}, span_x(379, 0, 639)},
        {"the first pixel, cut from a box outside", {-3, -3}, {0, 0}, row(0, {0})},
        {"the last pixel, cut from a box outside", {639, 379}, {1e6f, 1e6f}, row(379, {639})},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        EXPECT_TRUE(core::fill_box(picture, c.from, c.to, colour));
        EXPECT_EQ(lit_pixels(picture), c.lit);
    }
}

struct CircleCase {
    const char* name;
    // The radius counts in columns; vertically it shrinks by 35/48, so a radius of 5 reaches 5
    // columns but, with 3.65 rounded, 4 rows.
    double x, y, radius;
    Lit lit;
};

TEST(Raster, CirclesLightExactlyTheirPixels) {
    const std::vector<CircleCase> cases = {
        {"radius 5", 80, 255, 5,
         join({row(251, {79, 80, 81}), row(259, {79, 80, 81}), row(252, {77, 78, 82, 83}),
               row(258, {77, 78, 82, 83}), row(253, {76, 84}), row(257, {76, 84}),
               row(254, {75, 85}), row(255, {75, 85}), row(256, {75, 85})})},
        {"radius 2", 80, 255, 2,
         join({row(254, {79, 80, 81}), row(256, {79, 80, 81}), row(255, {78, 82})})},
        {"radius 1.2", 80, 255, 1.2, join({row(254, {80}), row(255, {79, 81}), row(256, {80})})},
        {"centre halves round away from zero", 2.5, 10, 1.2,
         join({row(9, {3}), row(10, {2, 4}), row(11, {3})})},
        {"negative centre halves round away from zero", -2.5, 10, 5,
         join({row(7, {0}), row(8, {1}), row(9, {2}), row(10, {2}), row(11, {2}), row(12, {1}),
               row(13, {0})})},
        {"clipped at the corner", 0, 0, 2, join({row(0, {2}), row(1, {0, 1})})},
        {"far outside", 1e30, 100, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        core::draw_circle(picture, c.x, c.y, c.radius, colour);
        EXPECT_EQ(lit_pixels(picture), c.lit);
    }
}

// NaN lies nowhere: a line, box or ring with NaN in any coordinate draws nothing and says so,
// whatever the other coordinates are.
TEST(Raster, NanAnywhereDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ends that share a column and ends that do not, so that both ways of drawing a line meet
    // the NaN.
    const PointF ends[][2] = {{{5, 5}, {5, 300}}, {{5, 5}, {300, 200}}};
    for (const auto& pair : ends) {
        for (int coordinate = 0; coordinate < 4; ++coordinate) {
            SCOPED_TRACE(coordinate);
            PointF from = pair[0];
            PointF to = pair[1];
            float* const each[] = {&from.x, &from.y, &to.x, &to.y};
            *each[coordinate] = nan;
            Picture picture;
            EXPECT_FALSE(core::draw_line(picture, from, to, colour));
            EXPECT_FALSE(core::draw_line(picture, from, to, colour, 0x8888));
            EXPECT_FALSE(core::fill_box(picture, from, to, colour));
            EXPECT_TRUE(lit_pixels(picture).empty());
        }
    }
    Picture picture;
    EXPECT_FALSE(core::draw_circle(picture, nan, 100, 5, colour));
    EXPECT_FALSE(core::draw_circle(picture, 100, nan, 5, colour));
    EXPECT_FALSE(core::draw_circle(picture, 100, 100, nan, colour));
    EXPECT_TRUE(lit_pixels(picture).empty());
}

// A dotted line keeps its pattern's phase from its start point, also when that lies billions
// of pixels away: a pixel m steps from the start is lit when bit 15 - m mod 16 of the pattern
// is set. One set bit makes the phase show at every one of the sixteen.
TEST(Raster, APatternKeepsItsPhaseFromAStartBillionsOfPixelsAway) {
    constexpr double start_x = -2147483648.0 * 1.5;
    struct FarCase {
        const char* name;
        PointF from, to;
    };
    const FarCase cases[] = {
        {"along a row", {static_cast<float>(start_x), 40}, {600, 40}},
        {"sloped, entering through the top", {static_cast<float>(start_x), -1.6e9f}, {600, 293}},
    };
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture solid;
        Picture dotted;
        core::draw_line(solid, c.from, c.to, colour);
        core::draw_line(dotted, c.from, c.to, colour, 0x8000);
        const Lit line = lit_pixels(solid);
        ASSERT_GT(line.size(), 100u);
        Lit wanted;
        for (const auto& [x, y] : line) {
            // x-major: the steps from the start are the columns from it.
            const auto steps = static_cast<std::int64_t>(x - start_x);
            if (steps % 16 == 0) {
                wanted.insert({x, y});
            }
        }
        EXPECT_EQ(lit_pixels(dotted), wanted);
    }
}

TEST(Raster, ChangedPixelsAreReported) {
    Picture picture;
    EXPECT_FALSE(core::draw_line(picture, {-5, -5}, {-1, -1}, colour));
    EXPECT_FALSE(core::draw_circle(picture, -100, -100, 5, colour));
    EXPECT_FALSE(core::fill_box(picture, {700, 0}, {800, 10}, colour));
    EXPECT_TRUE(core::draw_line(picture, {-5, 3}, {1, 3}, colour));
}

// Whatever arrives, nothing is written outside the picture (guard bytes and the sanitizers
// watch), every call says truly whether it lit anything, since the presenter shows a new frame
// only then, and every call returns after at most a picture's worth of work.
TEST(Raster, HostileCoordinatesAreClippedSafely) {
    const float specials[] = {0.0f,
                              -0.0f,
                              0.5f,
                              -0.5f,
                              639.5f,
                              379.5f,
                              1e38f,
                              -1e38f,
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min(),
                              16777217.0f,
                              -2147483648.0f,
                              2147483648.0f};
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(specials) - 1);
    std::uniform_real_distribution<float> near(-2000.0f, 2000.0f);
    const auto any = [&] { return random() % 2 ? specials[pick(random)] : near(random); };
    GuardedPicture guarded;
    Picture& picture = guarded.picture;
    static const decltype(Picture::pixels) blank_pixels{};
    // memcmp rather than a loop: the sanitizers make a byte-by-byte look at 15000 pictures slow.
    const auto blank = [&picture] {
        return std::memcmp(picture.pixels.data(), blank_pixels.data(), blank_pixels.size()) == 0;
    };
    // Each call on a blank picture, so that its answer can be held against what it lit.
    const auto truthful = [&](bool touched, const auto& call) {
        if (touched == blank()) {
            ADD_FAILURE() << call() << " says it " << (touched ? "lit" : "did not light")
                          << " pixels, and it did the opposite";
            return false;
        }
        if (touched) {
            picture.pixels.fill(0);
        }
        return true;
    };
    for (int i = 0; i < 5000; ++i) {
        const PointF a{any(), any()};
        const PointF b{any(), any()};
        const auto between = [&](const char* shape) {
            std::ostringstream text;
            text << std::setprecision(9) << shape << " from (" << a.x << ", " << a.y << ") to ("
                 << b.x << ", " << b.y << ")";
            return text.str();
        };
        const bool line = core::draw_line(
            picture, a, b, colour, i % 3 ? std::nullopt : std::optional<std::uint16_t>(0x8888));
        ASSERT_TRUE(truthful(line, [&] { return between("a line"); }));
        ASSERT_TRUE(
            truthful(core::fill_box(picture, a, b, colour), [&] { return between("a box"); }));
        ASSERT_TRUE(truthful(core::draw_circle(picture, a.x, a.y, b.x, colour), [&] {
            std::ostringstream text;
            text << std::setprecision(9) << "a circle around (" << a.x << ", " << a.y
                 << ") of radius " << b.x;
            return text.str();
        }));
    }
    EXPECT_TRUE(guarded.only_pixels_written());
}

// A ring whose centre lies near an edge, or beyond it, lights exactly the part of the same ring
// drawn in the middle that falls inside the picture, and writes nowhere else: not into the row
// above the first or below the last, where the palette and the text cells are stored. Signal
// values that an entry accepts put the beam spot's rings across every edge.
TEST(Raster, RingsCutByAnEdgeLightOnlyTheirPartInside) {
    constexpr int middle_x = 320;
    constexpr int middle_y = 190;
    const double radii[] = {1, 1.5, 2, 2.25, 3, 5, 7.5, 12};
    // Fractions of the centre that round to the same pixel; radii and fractions are exact in
    // binary, so the ring's size does not depend on where its centre is.
    const double fractions[] = {0, 0.25, -0.375};
    GuardedPicture guarded;
    Picture& picture = guarded.picture;
    auto wanted = std::make_unique<Picture>();
    for (const double radius : radii) {
        for (const double fraction : fractions) {
            Picture middle;
            core::draw_circle(middle, middle_x + fraction, middle_y + fraction, radius, colour);
            const Lit ring = lit_pixels(middle);
            ASSERT_FALSE(ring.empty());
            // Centres from outside each edge, across it, to a little inside.
            const int reach = static_cast<int>(radius) + 3;
            std::vector<std::pair<int, int>> centres;
            for (int d = -reach; d <= reach; ++d) {
                centres.push_back({middle_x, d});
                centres.push_back({middle_x, core::picture_height - 1 + d});
                centres.push_back({d, middle_y});
                centres.push_back({core::picture_width - 1 + d, middle_y});
                for (const int corner_x : {0, core::picture_width - 1}) {
                    for (const int corner_y : {0, core::picture_height - 1}) {
                        centres.push_back({corner_x + d, corner_y + d});
                        centres.push_back({corner_x - d, corner_y + d});
                    }
                }
            }
            for (const auto& [cx, cy] : centres) {
                const double x = cx + fraction;
                const double y = cy + fraction;
                const double rx = radius;
                const double ry = radius * (35.0 / 48.0);
                // The bounds half a pixel around the unrounded outline: a ring wholly beyond
                // them is not drawn, even where its rounded points would reach the edge.
                const bool beyond = x + rx + 0.5 < 0 || y + ry + 0.5 < 0 ||
                                    x - rx - 0.5 > core::picture_width - 1 ||
                                    y - ry - 0.5 > core::picture_height - 1;
                Lit inside;
                for (const auto& [ring_x, ring_y] : beyond ? Lit{} : ring) {
                    const int px = ring_x - middle_x + cx;
                    const int py = ring_y - middle_y + cy;
                    if (Picture::contains(px, py)) {
                        inside.insert({px, py});
                        wanted->at(px, py) = colour;
                    }
                }
                const bool touched = core::draw_circle(picture, x, y, radius, colour);
                // memcmp first: a look at every pixel of some 20000 pictures would be slow.
                if (std::memcmp(picture.pixels.data(), wanted->pixels.data(),
                                picture.pixels.size()) != 0 ||
                    touched == inside.empty()) {
                    ADD_FAILURE() << "ring of radius " << radius << " around (" << x << ", " << y
                                  << ") lit " << lit_pixels(picture).size() << " pixels instead of "
                                  << inside.size() << ", and says it "
                                  << (touched ? "lit some" : "lit none");
                    picture.pixels.fill(0);
                } else {
                    for (const auto& [px, py] : inside) {
                        picture.at(px, py) = 0;
                    }
                }
                // Only the wanted ring's pixels were set: taking them off leaves it blank.
                for (const auto& [px, py] : inside) {
                    wanted->at(px, py) = 0;
                }
            }
        }
    }
    EXPECT_TRUE(guarded.only_pixels_written());
}

// Beyond the sizes that are traced point by point the outline is swept across the picture's
// columns and rows instead: each pixel it lights is where the exact ellipse around the rounded
// centre crosses that pixel's column or row, rounded. Wherever its arc crosses the picture it
// crosses it unbroken, from edge to edge, the last column and the last row included.
TEST(Raster, HugeCirclesCrossThePictureUnbrokenFromEdgeToEdge) {
    constexpr double aspect = 35.0 / 48.0;
    struct HugeCase {
        const char* name;
        double x, y, radius;
        // The arc runs across the columns (one pixel in each) or down the rows.
        bool across;
    };
    const double r = 50000;
    const double huge = 1e7;
    const HugeCase cases[] = {
        {"centre below, arc through row 100", 320, r * aspect + 100, r, true},
        {"centre above, arc through the last row", 200, 379 - r * aspect, r, true},
        {"centre far below, arc through row 0", 600, huge * aspect, huge, true},
        {"centre to the left, arc through the last column", 639 - r, 190, r, false},
        {"centre to the right, arc through column 0", r, 100, r, false},
        {"centre far to the left, arc through column 320", 320 - huge, 190, huge, false},
    };
    for (const HugeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        EXPECT_TRUE(core::draw_circle(picture, c.x, c.y, c.radius, colour));
        // std::round takes halves away from zero, as the centre does.
        const double cx = std::round(c.x);
        const double cy = std::round(c.y);
        const double rx = c.radius;
        const double ry = c.radius * aspect;
        // How far a pixel lies from the nearer crossing of its column or row with the ellipse.
        const auto off = [&](int x, int y) {
            double nearest = std::numeric_limits<double>::infinity();
            const double u = (x - cx) / rx;
            if (std::fabs(u) <= 1) {
                const double v = ry * std::sqrt(1 - u * u);
                nearest = std::min({nearest, std::fabs(y - (cy + v)), std::fabs(y - (cy - v))});
            }
            const double w = (y - cy) / ry;
            if (std::fabs(w) <= 1) {
                const double h = rx * std::sqrt(1 - w * w);
                nearest = std::min({nearest, std::fabs(x - (cx + h)), std::fabs(x - (cx - h))});
            }
            return nearest;
        };
        const int lines = c.across ? core::picture_width : core::picture_height;
        std::vector<int> lit_in_line(static_cast<std::size_t>(lines), 0);
        for (const auto& [x, y] : lit_pixels(picture)) {
            EXPECT_LE(off(x, y), 0.5 + 1e-6) << "(" << x << ", " << y << ")";
            ++lit_in_line[static_cast<std::size_t>(c.across ? x : y)];
        }
        for (int at = 0; at < lines; ++at) {
            EXPECT_GE(lit_in_line[static_cast<std::size_t>(at)], 1)
                << "nothing lit in " << (c.across ? "column " : "row ") << at;
        }
    }
}

TEST(Raster, HugeCircleThroughThePictureStillShowsItsArc) {
    // Centre far below, radius reaching just into the picture: the arc crosses row 100.
    Picture picture;
    core::draw_circle(picture, 320, 1e7 + 100, 1e7 / (35.0 / 48.0), colour);
    const Lit lit = lit_pixels(picture);
    ASSERT_FALSE(lit.empty());
    EXPECT_TRUE(lit.count({320, 100}));
    for (const auto& [x, y] : lit) {
        EXPECT_GE(y, 99);
    }
}

}  // namespace
