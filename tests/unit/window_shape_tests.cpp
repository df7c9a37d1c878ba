#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "display/window_shape.hpp"

namespace {

using display::Size;
using display::WindowShape;

struct ResizeStep {
    Size now;
    std::optional<Size> wanted;
};

struct ResizeCase {
    const char* name;
    std::vector<ResizeStep> steps;
};

TEST(WindowShape, ResizesBackToThePicturesShape) {
    const std::vector<ResizeCase> cases = {
        {"wider: the height follows",
         {{{1000, 380}, Size{1000, 593}}, {{1000, 593}, std::nullopt}}},
        {"taller: the width follows", {{{640, 500}, Size{842, 500}}, {{842, 500}, std::nullopt}}},
        {"both, width changed more", {{{900, 400}, Size{900, 534}}}},
        {"both, height changed more", {{{700, 600}, Size{1010, 600}}}},
        {"both by the same amount: the height stays", {{{740, 480}, Size{808, 480}}}},
        {"the picture's own shape is left alone", {{{1280, 760}, std::nullopt}}},
        {"a second drag is corrected again",
         {{{1000, 380}, Size{1000, 593}},
          {{1000, 593}, std::nullopt},
          {{1200, 593}, Size{1200, 712}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowShape shape({640, 380});
        for (const auto& step : c.steps) {
            EXPECT_EQ(shape.on_resized(step.now), step.wanted);
        }
    }
}

// Without remembering its own correction, the truncated size would be corrected again and
// again, shrinking the window a pixel at a time.
TEST(WindowShape, DoesNotFightItsOwnTruncation) {
    WindowShape shape({640, 380});
    const auto wanted = shape.on_resized({1001, 380});
    ASSERT_TRUE(wanted);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shape.on_resized(*wanted), std::nullopt);
    }
}

TEST(WindowShape, FullScreenFitsThePictureBetweenBars) {
    using display::Area;
    using display::Fit;
    EXPECT_EQ(display::picture_area({1920, 1080}, Fit::Letterbox), (Area{51, 0, 1818, 1080}));
    EXPECT_EQ(display::picture_area({1280, 1024}, Fit::Letterbox), (Area{0, 132, 1280, 760}));
    EXPECT_EQ(display::picture_area({640, 380}, Fit::Letterbox), (Area{0, 0, 640, 380}));
    EXPECT_EQ(display::picture_area({1000, 380}, Fit::Fill), (Area{0, 0, 1000, 380}))
        << "a window is filled whatever its shape";
}

TEST(WindowShape, APageShowsThePictureAtItsOwnSizeWhileItFits) {
    using display::Area;
    using display::Fit;
    struct FitCase {
        const char* name;
        display::Size area;
        Area picture;
    };
    const FitCase cases[] = {
        {"exactly the picture's size", {640, 380}, {0, 0, 640, 380}},
        {"larger: centred, not stretched", {1000, 600}, {180, 110, 640, 380}},
        {"an odd margin rounds down", {641, 381}, {0, 0, 640, 380}},
        {"one pixel too narrow: the largest that fits", {639, 600}, {0, 110, 639, 379}},
        {"too low: the largest that fits", {1000, 300}, {247, 0, 505, 300}},
        {"nothing to show in", {0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(display::picture_area(c.area, Fit::OwnSize), c.picture);
    }
}

}  // namespace
