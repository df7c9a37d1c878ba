#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/present/window_shape.hpp"

namespace {

using core::Rect;
using core::Size;
using core::WindowShape;

// Counts from the clock's epoch, so that the tests choose the time themselves and can hit the
// settling limit to the millisecond.
WindowShape::TimePoint at_ms(int ms) {
    return WindowShape::TimePoint{} + std::chrono::milliseconds(ms);
}

struct ResizeStep {
    Size now;
    // Empty when the size is to be left as it is, which differs from a correction to the same
    // size.
    std::optional<Size> wanted;
};

struct ResizeCase {
    const char* name;
    std::vector<ResizeStep> steps;
};

// Each size comes alone, as from a client that resizes the window in one go, and stays.
TEST(WindowShape, ResizesBackToThePicturesShape) {
    const std::vector<ResizeCase> cases = {
        {"wider: the height follows",
         {{{1000, 380}, Size{1000, 593}}, {{1000, 593}, std::nullopt}}},
        {"taller: the width follows", {{{640, 500}, Size{842, 500}}, {{842, 500}, std::nullopt}}},
        {"both, width changed more", {{{900, 400}, Size{900, 534}}}},
        {"both, height changed more", {{{700, 600}, Size{1010, 600}}}},
        {"both by the same amount: the height stays", {{{740, 480}, Size{808, 480}}}},
        {"the picture's own shape is left alone", {{{1280, 760}, std::nullopt}}},
        {"so is a shape a pixel off it", {{{705, 419}, std::nullopt}}},
        {"a pixel lower is left alone", {{{640, 379}, std::nullopt}}},
        {"a pixel higher is left alone", {{{640, 381}, std::nullopt}}},
        {"a pixel narrower is left alone", {{{639, 380}, std::nullopt}}},
        {"a pixel wider is left alone", {{{641, 380}, std::nullopt}}},
        {"two pixels lower: the width follows", {{{640, 378}, Size{636, 378}}}},
        {"two pixels higher: the width follows", {{{640, 382}, Size{643, 382}}}},
        {"two pixels narrower: the height follows", {{{638, 380}, Size{638, 378}}}},
        {"four pixels wider, two too wide for the height: the height follows",
         {{{644, 380}, Size{644, 382}}}},
        {"a multiple of the corrected shape, as a window manager's scaling makes it, is left "
         "alone",
         {{{1001, 380}, Size{1001, 594}},
          {{1001, 594}, std::nullopt},
          {{6006, 3564}, std::nullopt}}},
        {"one pixel wide: no height of 0 is asked for", {{{1, 100}, std::nullopt}}},
        {"a drawing area of no width is left alone", {{{0, 2000}, std::nullopt}}},
        {"a second drag is corrected again",
         {{{1000, 380}, Size{1000, 593}},
          {{1000, 593}, std::nullopt},
          {{1200, 593}, Size{1200, 712}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowShape shape({640, 380});
        int time_ms = 0;
        for (const auto& step : c.steps) {
            shape.on_resized(step.now, at_ms(time_ms));
            time_ms += 300;
            EXPECT_EQ(shape.correction(at_ms(time_ms)), step.wanted);
        }
    }
}

// A maximised, tiled or full-screen window has the window manager's size: corrected, it grew
// off the screen or shrank inside its space. Let go, it has its size from before again.
TEST(WindowShape, LeavesAManagedSizeAloneAndGoesBackToTheSizeBefore) {
    using core::Sizing;
    struct Step {
        Size now;
        Sizing sizing;
        std::optional<Size> wanted;
        // When the correction is asked for.
        int after_ms = 300;
    };
    struct ManagedCase {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<ManagedCase> cases = {
        {"maximised and given back its size",
         {{{1280, 1000}, Sizing::Managed, std::nullopt}, {{840, 498}, Sizing::Free, std::nullopt}}},
        {"maximised and restored to a size of the manager's own",
         {{{1268, 959}, Sizing::Managed, std::nullopt},
          {{1615, 959}, Sizing::Free, Size{840, 498}}}},
        {"tiled, its space changed twice, then floating at the tile's size",
         {{{640, 1000}, Sizing::Managed, std::nullopt},
          {{900, 1000}, Sizing::Managed, std::nullopt},
          {{900, 1000}, Sizing::Free, Size{840, 498}}}},
        {"full screen, and out of it at the screen's size first",
         {{{1920, 1080}, Sizing::Managed, std::nullopt},
          {{1920, 1080}, Sizing::Free, Size{840, 498}},
          {{840, 498}, Sizing::Free, std::nullopt}}},
        {"maximised, restored and maximised again before the way back",
         {{{1280, 1000}, Sizing::Managed, std::nullopt},
          {{1615, 959}, Sizing::Free, std::nullopt, 100},
          {{1280, 1000}, Sizing::Managed, std::nullopt},
          {{1615, 959}, Sizing::Free, Size{840, 498}}}},
        // The manager may have refused the correction or not carried it out yet; the way back
        // cannot tell, and asks for the corrected size once more.
        {"a correction not carried out, then maximised: back at the corrected size",
         {{{1000, 498}, Sizing::Free, Size{1000, 593}},
          {{1280, 1000}, Sizing::Managed, std::nullopt},
          {{1000, 498}, Sizing::Free, Size{1000, 593}},
          // A multiple of the shape it went back to, as a window manager's scaling makes it.
          {{6000, 3558}, Sizing::Free, std::nullopt}}},
        {"maximised a second time after the way back, and back again",
         {{{1280, 1000}, Sizing::Managed, std::nullopt},
          {{840, 498}, Sizing::Free, std::nullopt},
          {{1280, 1000}, Sizing::Managed, std::nullopt},
          {{1615, 959}, Sizing::Free, Size{840, 498}}}},
        {"after the way back a drag is corrected again",
         {{{1280, 1000}, Sizing::Managed, std::nullopt},
          {{840, 498}, Sizing::Free, std::nullopt},
          {{1000, 498}, Sizing::Free, Size{1000, 593}}}},
        {"back at the size before, then at a multiple of its shape, as a manager's scaling makes "
         "it",
         {{{1280, 1000}, Sizing::Managed, std::nullopt},
          {{1615, 959}, Sizing::Free, Size{840, 498}},
          {{8400, 4980}, Sizing::Free, std::nullopt}}},
        {"a size the compositor gave, not of the picture's shape: back at the largest that fits "
         "in it",
         {{{1000, 380}, Sizing::Given, std::nullopt},
          {{1280, 1000}, Sizing::Managed, std::nullopt},
          {{1615, 959}, Sizing::Free, Size{640, 380}}}},
        {"a correction that a drag to a size of the shape overtook, then maximised",
         {{{1000, 498}, Sizing::Free, Size{1000, 593}},
          {{1200, 712}, Sizing::Free, std::nullopt},
          {{1280, 1000}, Sizing::Managed, std::nullopt},
          {{1615, 959}, Sizing::Free, Size{1200, 712}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowShape shape({840, 498});
        int time_ms = 0;
        for (const auto& step : c.steps) {
            shape.on_resized(step.now, at_ms(time_ms), step.sizing);
            time_ms += step.after_ms;
            EXPECT_EQ(shape.correction(at_ms(time_ms)), step.wanted);
        }
    }
}

// A manager that maximises soon after a resize takes the window before the resize settled, or
// before its correction landed: the window still goes back to the size the resize settles to,
// as it does when the manager takes it later.
TEST(WindowShape, GoesBackToTheSizeTheLatestResizeSettlesToWheneverTheManagerTookIt) {
    using core::Sizing;
    struct Moment {
        int at_ms;
        Size size;
        Sizing sizing;
    };
    struct TimingCase {
        const char* name;
        std::vector<Moment> moments;
    };
    // From 1000x594, made 1268x959: the height changed more and stays, the width follows.
    const Size settles_to{1615, 959};
    const Size maximised{1920, 1050};
    const std::vector<TimingCase> cases = {
        {"maximised 50 ms after the resize",
         {{0, {1268, 959}, Sizing::Free}, {50, maximised, Sizing::Managed}}},
        {"maximised after the correction was asked, before it landed",
         {{0, {1268, 959}, Sizing::Free}, {400, maximised, Sizing::Managed}}},
        {"maximised after the correction landed, before it settled",
         {{0, {1268, 959}, Sizing::Free},
          {330, settles_to, Sizing::Free},
          {400, maximised, Sizing::Managed}}},
        {"maximised long after",
         {{0, {1268, 959}, Sizing::Free}, {1000, maximised, Sizing::Managed}}},
        {"maximised while the state came after the size",
         {{0, {1268, 959}, Sizing::Free},
          {50, {1268, 959}, Sizing::Managed},
          {60, maximised, Sizing::Managed}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowShape shape({1000, 594});
        std::optional<Size> asked;
        int time_ms = 0;
        const auto run_until = [&](int until_ms) {
            for (; time_ms <= until_ms; time_ms += 10) {
                if (auto wanted = shape.correction(at_ms(time_ms))) {
                    asked = wanted;
                }
            }
        };
        for (const Moment& m : c.moments) {
            run_until(m.at_ms - 10);
            shape.on_resized(m.size, at_ms(m.at_ms), m.sizing);
            time_ms = m.at_ms;
        }
        run_until(time_ms + 1000);
        asked.reset();
        // Restored, at the size the manager kept from before it maximised.
        shape.on_resized({1268, 959}, at_ms(time_ms), Sizing::Free);
        run_until(time_ms + 1000);
        EXPECT_EQ(asked, settles_to);
    }
}

// Growing a side would take the window past the desktop's usable area, from where it is: the
// side that grew less is kept instead, and the window shrinks to the picture's shape.
TEST(WindowShape, ShrinksRatherThanGrowsPastItsRoom) {
    struct RoomCase {
        const char* name;
        std::optional<Size> room;
        Size from;
        Size resized;
        std::optional<Size> wanted;
    };
    const std::vector<RoomCase> cases = {
        {"room enough: the height stays, the width grows",
         Size{1900, 1000},
         {1000, 594},
         {1268, 959},
         Size{1615, 959}},
        {"too narrow for that: the width stays, the height shrinks",
         Size{1268, 1000},
         {1000, 594},
         {1268, 959},
         Size{1268, 752}},
        {"too low to grow the height: the width shrinks",
         Size{1900, 550},
         {640, 380},
         {1000, 450},
         Size{757, 450}},
        {"already past its room: the smaller of the two",
         Size{800, 500},
         {640, 380},
         {1000, 900},
         Size{1000, 593}},
        {"no room known: as before", std::nullopt, {1000, 594}, {1268, 959}, Size{1615, 959}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowShape shape(c.from);
        shape.set_room(c.room);
        shape.on_resized(c.resized, at_ms(0));
        EXPECT_EQ(shape.correction(at_ms(300)), c.wanted);
    }
}

// A size that a compositor chose on its own is kept as it is, and the next drag is measured
// from it; a size to go back to is forgotten, since the compositor has decided anew.
TEST(WindowShape, KeepsAGivenSizeAndMeasuresTheNextDragFromIt) {
    using core::Sizing;
    WindowShape shape({640, 380});
    shape.on_resized({1000, 380}, at_ms(0), Sizing::Given);
    EXPECT_EQ(shape.settles_at(), std::nullopt);
    EXPECT_EQ(shape.correction(at_ms(1000)), std::nullopt);
    shape.on_resized({1000, 480}, at_ms(1000));
    EXPECT_EQ(shape.correction(at_ms(1300)), (Size{808, 480}));

    WindowShape managed({640, 380});
    managed.on_resized({1280, 1000}, at_ms(0), Sizing::Managed);
    managed.on_resized({900, 500}, at_ms(100), Sizing::Given);
    EXPECT_EQ(managed.correction(at_ms(1000)), std::nullopt);
    // Maximised again: the way back is to the given size, at the picture's shape.
    managed.on_resized({1280, 1000}, at_ms(1000), Sizing::Managed);
    managed.on_resized({1615, 959}, at_ms(1100));
    EXPECT_EQ(managed.correction(at_ms(1400)), (Size{842, 500}));

    WindowShape dragged({640, 380});
    dragged.on_resized({1280, 1000}, at_ms(0), Sizing::Managed);
    dragged.on_resized({900, 500}, at_ms(100), Sizing::Given);
    dragged.on_resized({1000, 500}, at_ms(1000));
    EXPECT_EQ(dragged.correction(at_ms(1300)), (Size{1000, 593})) << "a drag, not the way back";
}

// Without remembering its own correction, the truncated size would be corrected again and
// again, shrinking the window a pixel at a time.
TEST(WindowShape, DoesNotFightItsOwnTruncation) {
    WindowShape shape({640, 380});
    shape.on_resized({1001, 380}, at_ms(0));
    const auto wanted = shape.correction(at_ms(300));
    // The loop dereferences the optional, so the test has to stop here if there is no correction.
    ASSERT_TRUE(wanted);
    for (int i = 0; i < 5; ++i) {
        // 1001 * 380 / 640 truncates to 594, but 594 * 640 / 380 gives only 1000: worked out from
        // the height, the corrected size would seem a pixel too wide.
        shape.on_resized(*wanted, at_ms(1000 * i));
        EXPECT_EQ(shape.correction(at_ms(1000 * i + 300)), std::nullopt);
    }
}

// A window manager sends a size at every step of a drag, each worked out from the size at the
// start of the drag; a correction between the steps would be undone at the next one.
TEST(WindowShape, WaitsUntilADragHasSettledAndMeasuresFromItsStart) {
    struct Moment {
        int at_ms;
        std::optional<Size> resized;
        std::optional<Size> wanted;
    };
    struct DragCase {
        const char* name;
        std::vector<Moment> moments;
    };
    const std::vector<DragCase> cases = {
        {"a one-shot resize once it has stayed",
         {{0, Size{1000, 380}, {}}, {299, {}, {}}, {300, {}, Size{1000, 593}}}},
        {"a sideways drag keeps its width",
         {{0, Size{680, 380}, {}},
          {120, Size{720, 380}, {}},
          {240, Size{760, 380}, {}},
          {539, {}, {}},
          {540, {}, Size{760, 451}},
          {2000, {}, {}}}},
        {"from the size before the drag, not from the step before",
         {{0, Size{900, 390}, {}}, {100, Size{905, 480}, {}}, {400, {}, Size{905, 537}}}},
        {"a refused correction is not asked for again when a drag comes back to its size",
         {{0, Size{1000, 380}, {}},
          {300, {}, Size{1000, 593}},
          {1000, Size{1100, 380}, {}},
          {1100, Size{1000, 380}, {}},
          {1400, {}, {}}}},
        {"a drag back to where it began",
         {{0, Size{700, 380}, {}}, {100, Size{640, 380}, {}}, {400, {}, {}}}},
        {"a manager that keeps the shape itself",
         {{0, Size{672, 399}, {}}, {100, Size{705, 418}, {}}, {400, {}, {}}}},
        {"the same size again does not put the correction off",
         {{0, Size{1000, 380}, {}}, {200, Size{1000, 380}, {}}, {300, {}, Size{1000, 593}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowShape shape({640, 380});
        for (const Moment& moment : c.moments) {
            SCOPED_TRACE(moment.at_ms);
            if (moment.resized) {
                shape.on_resized(*moment.resized, at_ms(moment.at_ms));
            }
            EXPECT_EQ(shape.correction(at_ms(moment.at_ms)), moment.wanted);
        }
    }
}

// The window loop sleeps until then; a deadline that came too late would leave the window
// uncorrected until some other event woke the loop.
TEST(WindowShape, SaysWhenTheLatestSizeSettles) {
    WindowShape shape({640, 380});
    EXPECT_EQ(shape.settles_at(), std::nullopt);
    shape.on_resized({700, 380}, at_ms(0));
    shape.on_resized({760, 380}, at_ms(120));
    // The second size restarts the wait: 120 + 300, not 0 + 300.
    EXPECT_EQ(shape.settles_at(), at_ms(420));
    EXPECT_TRUE(shape.correction(at_ms(420)));
    // Taking the correction clears the deadline, so the loop has nothing left to wake for.
    EXPECT_EQ(shape.settles_at(), std::nullopt);
}

// Truncation and a window manager's rounding of the aspect ratio leave a size up to one pixel
// off the picture's shape; two pixels off is another shape.
TEST(WindowShape, HasThePicturesShapeToWithinOnePixel) {
    struct ShapeCase {
        Size size;
        bool picture_shape;
    };
    const ShapeCase cases[] = {
        {{640, 380}, true},    {{640, 379}, true},   {{640, 381}, true},  {{639, 380}, true},
        {{642, 380}, true},    {{640, 378}, false},  {{640, 382}, false}, {{638, 380}, false},
        {{644, 380}, false},   {{1000, 593}, true},  {{1000, 594}, true}, {{1000, 592}, true},
        {{1000, 595}, false},  {{1000, 591}, false}, {{32, 19}, true},    {{1, 1}, true},
        {{645, 384}, true},    {{6, 1}, false},      {{0, 0}, false},     {{640, 0}, false},
        {{-640, -380}, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        EXPECT_EQ(core::has_picture_shape(c.size), c.picture_shape);
    }
}

// Sharp blocks only at the picture's own size, or at a whole multiple of it that is the
// desktop's own scale; any other size, a multiple of one and a half or a whole multiple the
// user made among them, is filtered.
TEST(WindowShape, ScalesSharplyOnlyAtItsOwnSizeOrTheDesktopsWholeScale) {
    struct ScalingCase {
        Rect area;
        int desktop_scale;
        core::Scaling scaling;
    };
    using core::Scaling;
    const ScalingCase cases[] = {
        {{0, 0, 640, 380}, 1, Scaling::Nearest},   {{0, 0, 640, 380}, 2, Scaling::Nearest},
        {{51, 7, 1280, 760}, 2, Scaling::Nearest}, {{0, 0, 1280, 760}, 1, Scaling::Linear},
        {{0, 0, 1920, 1140}, 3, Scaling::Nearest}, {{0, 0, 1920, 1140}, 2, Scaling::Linear},
        {{0, 0, 960, 570}, 2, Scaling::Linear},    {{0, 0, 1600, 950}, 2, Scaling::Linear},
        {{0, 0, 320, 190}, 1, Scaling::Linear},    {{0, 0, 1000, 593}, 1, Scaling::Linear},
        {{0, 0, 641, 380}, 1, Scaling::Linear},    {{0, 0, 640, 379}, 1, Scaling::Linear},
        {{0, 0, 1280, 761}, 2, Scaling::Linear},   {{0, 0, 1280, 380}, 2, Scaling::Linear},
        {{0, 0, 0, 0}, 1, Scaling::Linear},        {{0, 0, 0, 0}, 0, Scaling::Linear},
    };
    for (const ScalingCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.area.width) + "x" + std::to_string(c.area.height) + " at " +
                     std::to_string(c.desktop_scale));
        EXPECT_EQ(core::scaling_for(c.area, c.desktop_scale), c.scaling);
    }
}

// The size a window opens at, or goes back to, in a space of any shape: as wide as the space
// where the height that asks for fits, else as high; never below the smallest exact size.
TEST(WindowShape, TheLargestPictureSizeKeepsTheWidthWhereItCan) {
    struct LargestCase {
        Size space, size;
    };
    const LargestCase cases[] = {
        {{640, 380}, {640, 380}},  {{1000, 593}, {1000, 593}},  {{1000, 700}, {1000, 593}},
        {{2000, 593}, {998, 593}}, {{1280, 1024}, {1280, 760}}, {{1920, 1080}, {1818, 1080}},
        {{32, 19}, {32, 19}},      {{31, 100}, {32, 19}},       {{100, 18}, {32, 19}},
        {{0, 0}, {32, 19}},
    };
    for (const LargestCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.space.width) + "x" + std::to_string(c.space.height));
        EXPECT_EQ(core::largest_picture_size(c.space), c.size);
    }
}

TEST(WindowShape, FillsADrawingAreaOfThePicturesShapeAndLetterboxesAnyOther) {
    struct AreaCase {
        const char* name;
        Size drawing_area;
        Rect area;
    };
    const std::vector<AreaCase> cases = {
        {"the picture's size", {640, 380}, {0, 0, 640, 380}},
        {"a full screen, bars beside", {1920, 1080}, {51, 0, 1818, 1080}},
        {"a full screen, bars above and below", {1280, 1024}, {0, 132, 1280, 760}},
        {"a corrected window, height truncated", {1000, 593}, {0, 0, 1000, 593}},
        {"a pixel lower: filled", {640, 379}, {0, 0, 640, 379}},
        {"two pixels lower: bars beside", {640, 378}, {2, 0, 636, 378}},
        {"two pixels narrower: bars above and below", {638, 380}, {0, 1, 638, 378}},
        {"a corrected window, width truncated: filled, no black row", {842, 500}, {0, 0, 842, 500}},
        {"a window made wider, correction pending", {1000, 380}, {180, 0, 640, 380}},
        {"a window made taller, correction pending", {640, 580}, {0, 100, 640, 380}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::picture_area(c.drawing_area), c.area);
    }
}

TEST(WindowShape, APageShowsThePictureAtItsOwnSizeWhileItFits) {
    using core::Rect;
    struct OwnSizeCase {
        const char* name;
        core::Size area;
        Rect picture;
    };
    const OwnSizeCase cases[] = {
        {"exactly the picture's size", {640, 380}, {0, 0, 640, 380}},
        {"larger: centred, not stretched", {1000, 600}, {180, 110, 640, 380}},
        {"larger in the picture's shape: still not stretched", {1280, 760}, {320, 190, 640, 380}},
        {"an odd margin rounds down", {641, 381}, {0, 0, 640, 380}},
        {"one pixel too narrow: the largest that fits", {639, 600}, {0, 110, 639, 379}},
        {"too low: the largest that fits", {1000, 300}, {247, 0, 505, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::own_size_area(c.area), c.picture);
    }
}

}  // namespace
