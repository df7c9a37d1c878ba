/*
 * Checks, with tables of inputs and results, how a whole-number display scale is derived from
 * desktop settings, from X resource text and from a device pixel ratio. The functions are called
 * with plain values, so no display or environment variable is needed. Unusable input has a defined
 * result in each: scale 1, no DPI, or 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/present/desktop_scale.hpp"

namespace {

using core::ScaleSettings;

TEST(DesktopScale, IsTheWholeScaleNearestToTheFirstSettingThatNamesOne) {
    struct ScaleCase {
        const char* name;
        ScaleSettings settings;
        int scale;
    };
    // NaN compares false with every number, so it would slip past a plain test for values of zero
    // or less.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A DPI counts in units of 96 and halves round up: 144 / 96 = 1.5 gives 2, while 120 / 96 =
    // 1.25 gives 1. A setting that is not wholly a number is passed over for the next one, so
    // "two" falls back to 192 / 96 = 2. With nothing usable left the scale is 1, and huge values
    // are held at largest_scale.
    const std::vector<ScaleCase> cases = {
        {"nothing set", {}, 1},
        {"Xft.dpi 96", {.xft_dpi = 96.0}, 1},
        {"Xft.dpi 192", {.xft_dpi = 192.0}, 2},
        {"Xft.dpi 144 rounds up", {.xft_dpi = 144.0}, 2},
        {"Xft.dpi 120 rounds down", {.xft_dpi = 120.0}, 1},
        {"Xft.dpi 288", {.xft_dpi = 288.0}, 3},
        {"GDK_SCALE before Xft.dpi", {.xft_dpi = 96.0, .gdk_scale = "2"}, 2},
        {"QT_SCALE_FACTOR 1.5", {.qt_scale_factor = "1.5"}, 2},
        {"QT_SCALE_FACTOR 1.25", {.qt_scale_factor = "1.25"}, 1},
        {"GDK_SCALE before QT_SCALE_FACTOR", {.gdk_scale = "3", .qt_scale_factor = "2"}, 3},
        {"a GDK_SCALE that is no number", {.xft_dpi = 192.0, .gdk_scale = "two"}, 2},
        {"a GDK_SCALE with more after the number", {.gdk_scale = "2x"}, 1},
        {"a zero QT_SCALE_FACTOR", {.qt_scale_factor = "0"}, 1},
        {"a negative GDK_SCALE", {.gdk_scale = "-2"}, 1},
        {"an infinite GDK_SCALE", {.gdk_scale = "inf"}, 1},
        {"a huge GDK_SCALE", {.gdk_scale = "1e300"}, core::largest_scale},
        {"a missing Xft.dpi value", {.xft_dpi = nan}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::desktop_scale(c.settings), c.scale);
    }
}

TEST(DesktopScale, ReadsXftDpiFromTheResourceDatabase) {
    struct DatabaseCase {
        const char* name;
        const char* resources;
        std::optional<double> dpi;
    };
    // The whole name has to match, with blanks or tabs allowed around the colon. An empty optional
    // keeps a missing or unreadable entry apart from a real DPI.
    const std::vector<DatabaseCase> cases = {
        {"empty", "", std::nullopt},
        {"as xrdb writes it", "Xcursor.size:\t24\nXft.dpi:\t192\nXft.hinting:\t1\n", 192.0},
        {"spaces and no last newline", "Xft.dpi : 144", 144.0},
        {"the last setting counts", "Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0},
        {"another resource of the name's start", "Xft.dpiScale:\t2\n", std::nullopt},
        {"no number", "Xft.dpi:\thigh\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::xft_dpi(c.resources), c.dpi);
    }
}

// A result of 0 means that the ratio gives no scale. Unlike desktop_scale, nothing is rounded or
// held at a limit: 1.5 gives 0 instead of 2, and 1e9, though whole, gives 0 as well.
TEST(DesktopScale, TakesOnlyAWholeDevicePixelRatio) {
    struct RatioCase {
        double ratio;
        int scale;
    };
    // The first element names its type because the loop deduces the list's element type from it;
    // bare braces would give none.
    for (const RatioCase c : {RatioCase{1.0, 1},
                              {2.0, 2},
                              {3.0, 3},
                              {1.5, 0},
                              {2.25, 0},
                              {0.5, 0},
                              {0.0, 0},
                              {-2.0, 0},
                              {1e9, 0},
                              {std::numeric_limits<double>::infinity(), 0},
                              {std::numeric_limits<double>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(core::whole_scale(c.ratio), c.scale);
    }
}

}  // namespace
