/*
 * Checks the drawing calls of core::Runtime against a headless platform by reading back the
 * picture they leave. Each test gets a new platform and runtime from the fixture and calls
 * open_screen before it draws. Results are read from pixel indices, palette entries, the
 * foreground colour and the text cursor, while the window's state is asked of the platform.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"

namespace {

using core::LineForm;
using core::Picture;

struct Drawing : ::testing::Test {
    headless::HeadlessPlatform platform;
    core::Runtime runtime{platform};

    // Copies the picture inside the screen's read callback, so a copy stays as it was at that
    // moment; seeing a later change takes a new call.
    Picture picture() {
        return runtime.screen().read([](const Picture& p) { return p; });
    }
};

TEST_F(Drawing, SetColourChoosesForegroundAndPaletteEntryZero) {
    runtime.open_screen();
    runtime.set_colour(1, 8);
    runtime.draw_line({0, 0}, {0, 0});
    Picture p = picture();
    EXPECT_EQ(p.at(0, 0), 1);
    EXPECT_EQ(p.palette[0], (core::Rgb{0, 0, 0x55}));
    EXPECT_EQ(p.at(5, 5), 0) << "indices stay; only their colour changed";

    runtime.set_colour(15, 0);
    EXPECT_EQ(picture().palette[0], (core::Rgb{0, 0, 0}));
}

TEST_F(Drawing, OutOfRangeColoursAreRefused) {
    runtime.open_screen();
    runtime.set_colour(3, 0);
    runtime.set_colour(16, 0);
    // 4 is a valid foreground, but the refused 64 takes the whole call with it: the pixel drawn
    // below still comes out in 3.
    runtime.set_colour(4, 64);
    runtime.set_colour(-1, 8);
    runtime.draw_line({0, 0}, {0, 0});
    runtime.draw_line({1, 0}, {1, 0}, {.colour = 16});
    runtime.draw_circle(50, 50, 5, -1);
    // In a batch as alone: an out-of-range colour draws nothing, the others draw.
    const core::Drawing batch[] = {
        core::LineDrawing{{2, 0}, {2, 0}, {.colour = 16}},
        core::LineDrawing{{3, 0}, {3, 0}, {.colour = -1}},
        core::CircleDrawing{100, 50, 5, 17},
        core::LineDrawing{{4, 0}, {4, 0}, {.colour = 6}},
    };
    runtime.draw_batch(batch);
    const Picture p = picture();
    EXPECT_EQ(p.at(0, 0), 3);
    EXPECT_EQ(p.at(1, 0), 0);
    EXPECT_EQ(p.palette[0], (core::Rgb{0, 0, 0}));
    // Centre 50 less radius 5 gives the circle's leftmost pixel, x = 45; the batch's circle is
    // checked likewise at 100 - 5 = 95.
    EXPECT_EQ(p.at(45, 50), 0);
    EXPECT_EQ(p.at(2, 0), 0);
    EXPECT_EQ(p.at(3, 0), 0);
    EXPECT_EQ(p.at(95, 50), 0);
    EXPECT_EQ(p.at(4, 0), 6);
}

TEST_F(Drawing, OpenScreenStartsAfreshAndClearScreenBlanksEverything) {
    runtime.open_screen();
    EXPECT_TRUE(platform.window_exists());
    EXPECT_EQ(runtime.foreground(), 15);
    runtime.draw_line({0, 0}, {9, 9}, {.colour = 4, .form = LineForm::FilledBox});
    EXPECT_EQ(picture().at(9, 9), 4);
    runtime.clear_screen();
    const Picture p = picture();
    for (const auto pixel : p.pixels) {
        ASSERT_EQ(pixel, 0);
    }

    // Opened again, everything starts afresh, the text cursor too.
    runtime.set_colour(4, 8);
    runtime.locate(9, 1);
    // 80 characters from column 1 without a line end leave the cursor held at column 80, so the
    // reopening has a hold to drop.
    runtime.print_text(std::string(80, 'q'), core::LineEnd::No);
    ASSERT_TRUE(runtime.text_grid().held());
    runtime.open_screen();
    EXPECT_EQ(runtime.foreground(), 15);
    EXPECT_EQ(picture().palette, core::default_palette());
    EXPECT_EQ(runtime.text_grid().row(), 1);
    EXPECT_EQ(runtime.text_grid().column(), 1);
    EXPECT_FALSE(runtime.text_grid().held());
}

TEST_F(Drawing, CentreWindowWaitsForTheWindow) {
    EXPECT_THROW(runtime.centre_window(), headless::ScriptExhausted);
    EXPECT_FALSE(platform.window_centred()) << "must not move a window that is not there";
    EXPECT_EQ(platform.polls(), 0u) << "waited for it without looking on a timer";
    runtime.open_screen();
    runtime.centre_window();
    EXPECT_TRUE(platform.window_centred());
}

}  // namespace
