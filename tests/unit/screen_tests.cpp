/*
 * Tests how a picture gets from the code that draws to the code that shows it. Writers change the
 * picture through Screen::modify, whose callback reports whether anything was altered; a reader
 * keeps its own count in seen and gets a new copy when that count is behind. Before sleeping it
 * calls arm_wake, which refuses while a change is still unseen. The last tests turn palette
 * indices into 32-bit pixels through a lookup built for a given channel layout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "core/picture/raster.hpp"
#include "core/present/frame_conversion.hpp"
#include "core/present/screen.hpp"

namespace {

using core::Picture;
using core::Screen;

TEST(Screen, CopiesOnlyWhenSomethingChanged) {
    Screen screen;
    Picture copy;
    // Starting at 0 means nothing seen yet, so even the untouched picture is handed out once; the
    // copy moves seen forward and the second call finds nothing new.
    std::uint64_t seen = 0;
    EXPECT_TRUE(screen.copy_if_changed(seen, copy));
    EXPECT_FALSE(screen.copy_if_changed(seen, copy));

    screen.modify([](Picture& p) { return core::draw_line(p, {-9, -9}, {-1, -1}, 4); });
    EXPECT_FALSE(screen.copy_if_changed(seen, copy)) << "a clipped-away line changes nothing";

    screen.modify([](Picture& p) { return core::draw_line(p, {0, 0}, {3, 0}, 4); });
    ASSERT_TRUE(screen.copy_if_changed(seen, copy));
    EXPECT_EQ(copy.at(3, 0), 4);
}

// The presenter sleeps only when it has seen everything, and the next change that alters the
// picture wakes it exactly once.
TEST(Screen, WakesASleepingPresenterOnceAtTheNextChange) {
    Screen screen;
    std::uint64_t seen = 0;
    Picture copy;
    EXPECT_FALSE(screen.arm_wake(seen)) << "the first picture is not shown yet";
    {
        Screen bare;
        std::uint64_t shown = 0;
        ASSERT_TRUE(bare.copy_if_changed(shown, copy));
        EXPECT_FALSE(bare.arm_wake(shown)) << "without a waker the presenter must keep looking";
    }

    int wakes = 0;
    screen.set_waker([&] { ++wakes; });
    EXPECT_FALSE(screen.arm_wake(seen)) << "the first picture is not shown yet";
    ASSERT_TRUE(screen.copy_if_changed(seen, copy));
    ASSERT_TRUE(screen.arm_wake(seen));

    screen.modify([](Picture& p) { return core::draw_line(p, {-9, -9}, {-1, -1}, 4); });
    EXPECT_EQ(wakes, 0) << "a change that alters nothing is nothing to show";
    screen.modify([](Picture& p) { return core::draw_line(p, {0, 0}, {3, 0}, 4); });
    // The first line used up the arming, so this second change finds no sleeper to wake and the
    // count stays at 1.
    screen.modify([](Picture& p) { return core::draw_line(p, {0, 1}, {3, 1}, 4); });
    EXPECT_EQ(wakes, 1);
    EXPECT_FALSE(screen.arm_wake(seen)) << "a change is waiting to be shown";
    ASSERT_TRUE(screen.copy_if_changed(seen, copy));
    ASSERT_TRUE(screen.arm_wake(seen));
    screen.modify([](Picture& p) { return core::fill_box(p, {0, 0}, {1, 1}, 2); });
    EXPECT_EQ(wakes, 2);
}

// The presenter copies while the simulator draws: every copy must be a picture that existed
// between two drawing calls, never half of one. Each call paints the whole picture one colour.
TEST(Screen, ThreadsSeeOnlyWholeChanges) {
    Screen screen;
    std::atomic<bool> done{false};
    std::thread drawer([&] {
        // The colours run from 0 to 15 and neighbouring rounds differ, so a copy taken in the
        // middle of a fill would hold two colours.
        for (int i = 0; i < 2000; ++i) {
            const auto colour = static_cast<std::uint8_t>(i % 16);
            screen.modify([&](Picture& p) {
                return core::fill_box(p, {0, 0}, {639, 379}, colour);
            });
        }
        done = true;
    });
    Picture copy;
    std::uint64_t seen = 0;
    int torn = 0;
    while (!done) {
        if (screen.copy_if_changed(seen, copy)) {
            const std::uint8_t first = copy.pixels.front();
            for (const std::uint8_t p : copy.pixels) {
                torn += p != first;
            }
        }
    }
    // The thread uses screen and done by reference, so it must end before they go out of scope.
    drawer.join();
    EXPECT_EQ(torn, 0);
}

TEST(FrameConversion, MapsEveryIndexThroughThePaletteInTheGivenLayout) {
    Picture picture;
    for (int x = 0; x < 16; ++x) {
        picture.at(x, 0) = static_cast<std::uint8_t>(x);
    }
    picture.palette[0] = core::colour_set_entry(8);
    // The masks stand for red, green, blue and alpha in that order. Light red, FF 55 55, thus
    // becomes 0x0000FF00 + 0x00550000 + 0x55000000 + alpha 0xFF = 0x5555FFFF.
    const core::PixelLayout bgra{0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    std::vector<std::uint32_t> out(std::size_t{700} * core::picture_height);
    core::convert_frame(picture, core::palette_lookup(picture.palette, {}), out.data(), 700);
    EXPECT_EQ(out[0], 0xFF000055u) << "entry 0 as set, not black";
    EXPECT_EQ(out[1], 0xFF0000AAu);
    EXPECT_EQ(out[6], 0xFFAA5500u) << "brown";
    EXPECT_EQ(out[15], 0xFFFFFFFFu);
    EXPECT_EQ(out[700], 0xFF000055u) << "rows start at the pitch";

    core::convert_frame(picture, core::palette_lookup(picture.palette, bgra), out.data(), 700);
    EXPECT_EQ(out[12], 0x5555FFFFu) << "light red as B G R A";
}

// Pixels go two at a time: every pair of neighbours, odd ends of rows and the padding past
// the picture's width must come out as one lookup each would give.
TEST(FrameConversion, EveryPixelOfAFrameIsItsOwnLookup) {
    Picture picture;
    std::mt19937 random(99);
    for (auto& pixel : picture.pixels) {
        pixel = static_cast<std::uint8_t>(random() % 16);
    }
    const core::PixelLayout bgra{0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    const auto lookup = core::palette_lookup(picture.palette, bgra);
    // Three pixels wider than the picture and odd, so rows begin at even and odd offsets in turn
    // and each has padding to check.
    constexpr int pitch = 643;
    // Cannot be mistaken for a converted pixel: in this layout those end in the alpha byte 0xFF,
    // this value in 0x78.
    constexpr std::uint32_t untouched = 0x12345678;
    std::vector<std::uint32_t> out(std::size_t{pitch} * core::picture_height, untouched);
    core::convert_frame(picture, lookup, out.data(), pitch);
    for (int y = 0; y < core::picture_height; ++y) {
        for (int x = 0; x < pitch; ++x) {
            const std::uint32_t expected =
                x < core::picture_width ? lookup[picture.at(x, y)] : untouched;
            ASSERT_EQ(out[static_cast<std::size_t>(y) * pitch + x], expected) << x << ", " << y;
        }
    }
}

}  // namespace
