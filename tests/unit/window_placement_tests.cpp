/*
 * Checks how large a window opens and where it is put, given the usable part of a desktop and the
 * widths of a window frame. The tests are tables of plain numbers passed to two functions,
 * opening_size and centred_origin, so no window or screen is needed. Sizes and origins are those
 * of the picture area inside the frame; the borders only reduce the room or push the origin
 * inwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/present/window_placement.hpp"

namespace {

using core::Borders;
using core::Point;
using core::Rect;
using core::Size;

// A window manager's frame: a title bar above, thin borders elsewhere.
constexpr Borders framed{4, 23, 4, 4};

TEST(WindowPlacement, OpensAtThePicturesSizeWhereItFitsElseAtTheLargestThatDoes) {
    struct OpeningCase {
        const char* name;
        // An all-zero rectangle means the desktop is unknown and sets no limit, unlike a tiny one,
        // which gives the smallest size, 32x19, even where that does not fit.
        Rect usable;
        Borders borders;
        Size size;
    };
    // With the frame, 640x400 leaves 632x373; the height decides, and 373 * 640 / 380 = 628.2 is
    // truncated to 628.
    const std::vector<OpeningCase> cases = {
        {"a large desktop", {0, 0, 1280, 1024}, framed, {640, 380}},
        {"a desktop of the picture's size, no frame", {0, 0, 640, 380}, {}, {640, 380}},
        {"a desktop too small for the frame too", {0, 0, 640, 400}, framed, {628, 373}},
        {"a small desktop: the width decides", {0, 0, 320, 240}, {}, {320, 190}},
        {"a narrow tall desktop", {0, 0, 300, 1000}, {}, {300, 178}},
        {"a desktop too small for anything", {0, 0, 10, 10}, {}, {32, 19}},
        {"nothing known of the desktop", {}, framed, {640, 380}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::opening_size(c.usable, c.borders), c.size);
    }
}

// At a desktop's scale the window opens as large as the desktop draws, as long as it fits.
TEST(WindowPlacement, OpensAtTheDesktopsScaleCappedToWhatFits) {
    struct ScaledCase {
        const char* name;
        Rect usable;
        int scale;
        Size size;
    };
    // The frame takes 8 pixels across and 27 down, so scale 2 needs exactly 1288x787. At 320x240
    // not even scale 1 fits: 312 pixels of width remain, and 312 * 380 / 640 gives 185.
    const std::vector<ScaledCase> cases = {
        {"a 4K desktop at 2", {0, 0, 3840, 2160}, 2, {1280, 760}},
        {"a 4K desktop at 3", {0, 0, 3840, 2160}, 3, {1920, 1140}},
        {"3 does not fit with the frame, 2 does", {0, 0, 1920, 1140}, 3, {1280, 760}},
        {"2 fits exactly with the frame", {0, 0, 1288, 787}, 2, {1280, 760}},
        {"a small desktop at 2: the small-screen rule", {0, 0, 320, 240}, 2, {312, 185}},
        {"nothing known of the desktop", {}, 2, {1280, 760}},
        {"a scale below 1 counts as 1", {0, 0, 3840, 2160}, 0, {640, 380}},
        {"a scale far too large is held to the largest", {}, 1000, {640 * 8, 380 * 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::opening_size(c.usable, framed, c.scale), c.size);
    }
}

TEST(WindowPlacement, CentresOnTheDesktopWithTheFramesCornerKeptOnIt) {
    struct CentreCase {
        const char* name;
        Rect desktop;
        Rect usable;
        Size window;
        Borders borders;
        // The expected top left corner of the picture area, in the same coordinates as the
        // desktop, so a second screen's offset is included: 1280 + (1920 - 640) / 2 = 1920.
        Point origin;
    };
    // Centring gives way to the frame: 373 rows in 400 would start at 13, but the title bar needs
    // 23. Below a panel 30 high the least is 30 + 23 = 53.
    const std::vector<CentreCase> cases = {
        {"centred", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {640, 380}, {}, {320, 322}},
        {"odd leftovers are truncated",
         {0, 0, 801, 601},
         {0, 0, 801, 601},
         {640, 380},
         {},
         {80, 110}},
        {"on a second screen",
         {1280, 0, 1920, 1080},
         {1280, 0, 1920, 1080},
         {640, 380},
         framed,
         {1920, 350}},
        {"larger than the desktop with a frame: the frame's corner at the desktop's",
         {0, 0, 320, 240},
         {0, 0, 320, 240},
         {640, 380},
         framed,
         {4, 23}},
        {"larger than the desktop: at its corner",
         {0, 0, 320, 240},
         {0, 0, 320, 240},
         {640, 380},
         {},
         {0, 0}},
        {"the title bar stays on the desktop",
         {0, 0, 640, 400},
         {0, 0, 640, 400},
         {628, 373},
         framed,
         {6, 23}},
        {"and below a panel at the top",
         {0, 0, 800, 600},
         {0, 30, 800, 570},
         {640, 580},
         framed,
         {80, 53}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::centred_origin(c.desktop, c.usable, c.window, c.borders), c.origin);
    }
}

}  // namespace
