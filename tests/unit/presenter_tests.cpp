#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/picture/raster.hpp"
#include "core/present/presenter.hpp"

namespace {

using core::Picture;
using core::Presenter;
using core::Rect;
using core::Scaling;
using core::Size;

// A texture in memory that can refuse its pixels, and the frames shown from it.
class MemoryTarget final : public core::FrameTarget {
  public:
    static constexpr int pitch = 650;

    std::optional<core::PixelRows> begin_upload() override {
        if (refusals > 0) {
            --refusals;
            return std::nullopt;
        }
        return core::PixelRows{texture.data(), pitch};
    }
    void end_upload() override { ++uploads; }
    Size drawing_area() override { return drawing_area_now; }
    void show(const Rect& area, Scaling scaling) override {
        ++shows;
        last_area = area;
        last_scaling = scaling;
    }

    std::uint32_t pixel(int x, int y) const {
        return texture[static_cast<std::size_t>(y) * pitch + x];
    }

    // The drawing area as the window system has it now.
    Size drawing_area_now{640, 380};
    int refusals = 0;
    int uploads = 0;
    int shows = 0;
    Rect last_area;
    Scaling last_scaling = Scaling::Linear;
    std::vector<std::uint32_t> texture =
        std::vector<std::uint32_t>(std::size_t{pitch} * core::picture_height);
};

// A presenter on virtual time over a screen that wakes it as the window's event would.
struct VirtualWindow {
    VirtualWindow() {
        screen.set_waker([this] { ++wakes; });
    }

    void draw(int x, std::uint8_t colour) {
        screen.modify([&](Picture& p) {
            const auto at = static_cast<float>(x);
            return core::draw_line(p, {at, 0}, {at, 0}, colour);
        });
    }
    void at(int time_ms) { now = std::chrono::steady_clock::time_point{} + ms(time_ms); }

    using ms = std::chrono::milliseconds;
    core::Screen screen;
    std::chrono::steady_clock::time_point now{};
    Presenter presenter{screen, [this] { return now; }};
    MemoryTarget target;
    int wakes = 0;
};

const core::PixelLayout bgra{0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};

TEST(Presenter, KeepsToItsSlotsWhileThePictureChangesAndRestsWhenItStops) {
    enum class Action { Nothing, Attach, Draw, Refresh };
    struct Step {
        const char* name;
        int at_ms;
        Action action;
        bool shown;
        bool uploaded;
        // How long the window loop may wait afterwards; nothing: until an event.
        std::optional<int> wait_ms;
        bool woken = false;
    };
    using A = Action;
    const std::vector<Step> steps = {
        {"without a window it still keeps to its slots", 0, A::Nothing, false, false, 30},
        {"the window comes between two slots", 10, A::Attach, false, false, 20},
        {"its first frame at the slot", 30, A::Nothing, true, true, 30},
        {"a change between slots waits for the slot", 40, A::Draw, false, false, 20},
        {"and is shown there", 60, A::Nothing, true, true, 30},
        {"a slot with nothing new: at rest, no timeout", 90, A::Nothing, false, false, {}},
        {"a change at rest wakes it and is shown at once", 200, A::Draw, true, true, 30, true},
        {"drawing goes on: no wake, the next slot", 210, A::Draw, false, false, 20},
        {"shown at that slot", 230, A::Nothing, true, true, 30},
        {"at rest again", 260, A::Nothing, false, false, {}},
        {"a window that needs the frame again waits for the slot", 265, A::Refresh, false, false,
         25},
        {"and shows it without converting it again", 290, A::Nothing, true, false, 30},
    };
    VirtualWindow window;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        window.at(step.at_ms);
        const int shows = window.target.shows;
        const int uploads = window.target.uploads;
        const int wakes = window.wakes;
        switch (step.action) {
            case A::Attach:
                window.presenter.set_target(window.target, bgra);
                break;
            case A::Draw:
                window.draw(step.at_ms % 640, 4);
                break;
            case A::Refresh:
                window.presenter.refresh();
                break;
            case A::Nothing:
                break;
        }
        EXPECT_EQ(window.wakes - wakes, step.woken ? 1 : 0);
        const auto wait = window.presenter.turn();
        EXPECT_EQ(window.target.shows - shows, step.shown ? 1 : 0);
        EXPECT_EQ(window.target.uploads - uploads, step.uploaded ? 1 : 0);
        EXPECT_EQ(wait ? std::optional<int>(static_cast<int>(wait->count())) : std::nullopt,
                  step.wait_ms);
    }
}

// A frame shows the picture through its own palette, as it stood when the picture was copied.
TEST(Presenter, ConvertsThroughThePicturesOwnPalette) {
    VirtualWindow window;
    const core::Rgb dark_blue{0, 0, 0x55};
    window.screen.modify([&](Picture& p) {
        p.palette[0] = dark_blue;
        p.palette[4] = core::Rgb{1, 2, 3};
        return core::draw_line(p, {3, 0}, {3, 0}, 4);
    });
    window.presenter.set_target(window.target, bgra);
    window.presenter.turn();
    core::Palette palette = core::default_palette();
    palette[0] = dark_blue;
    palette[4] = core::Rgb{1, 2, 3};
    const auto lookup = core::palette_lookup(palette, bgra);
    EXPECT_EQ(window.target.pixel(3, 0), lookup[4]);
    EXPECT_EQ(window.target.pixel(4, 0), lookup[0]);
    EXPECT_NE(lookup[0], core::palette_lookup(core::default_palette(), bgra)[0]);
}

// A turn that comes late shows its frame and keeps the slots where they were, so that frames
// keep their pace; only a turn a whole interval late starts the slots afresh. A presentation
// that outlasts its slot still lets the loop wait a millisecond, not spin.
TEST(Presenter, KeepsItsSlotsWhenATurnComesLate) {
    VirtualWindow window;
    window.presenter.set_target(window.target, bgra);
    window.at(0);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(30));
    window.draw(1, 4);
    window.at(37);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(23)) << "the next slot is still at 60";
    EXPECT_EQ(window.target.shows, 2);
    window.draw(2, 4);
    window.at(100);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(30)) << "more than a slot late: afresh";
    EXPECT_EQ(window.target.shows, 3);

    // A clock that has moved past the next slot by the time the turn asks it again.
    std::vector<int> times_ms = {0, 45};
    std::size_t asked = 0;
    core::Screen screen;
    Presenter slow(screen, [&] {
        const int ms = times_ms[std::min(asked++, times_ms.size() - 1)];
        return std::chrono::steady_clock::time_point{} + VirtualWindow::ms(ms);
    });
    MemoryTarget target;
    slow.set_target(target, bgra);
    EXPECT_EQ(slow.turn(), VirtualWindow::ms(1));
    EXPECT_EQ(target.shows, 1);
}

// A texture that refuses its pixels must not leave a change unshown: the presenter does not
// rest, and the next slot shows the picture although nothing changed since.
TEST(Presenter, TriesAFailedUploadAgainAtTheNextSlot) {
    VirtualWindow window;
    window.presenter.set_target(window.target, bgra);
    window.at(0);
    window.presenter.turn();
    ASSERT_EQ(window.target.shows, 1);

    window.at(10);
    window.draw(3, 4);
    window.draw(5, 12);
    window.target.refusals = 1;
    window.at(30);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(30)) << "not at rest";
    EXPECT_EQ(window.target.shows, 1);

    window.at(60);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(30));
    EXPECT_EQ(window.target.shows, 2);
    const auto lookup = core::palette_lookup(Picture{}.palette, bgra);
    EXPECT_EQ(window.target.pixel(3, 0), lookup[4]);
    EXPECT_EQ(window.target.pixel(5, 0), lookup[12]);
    EXPECT_EQ(window.target.pixel(4, 0), lookup[0]);

    window.at(90);
    EXPECT_EQ(window.presenter.turn(), std::nullopt) << "everything shown: at rest";
}

// A new target, as a window or renderer made again brings, holds nothing yet: the next slot
// converts the picture into it and shows it, although the picture has not changed since the
// last frame went to the target before.
TEST(Presenter, ANewTargetGetsThePictureWithoutAChangeOfIt) {
    VirtualWindow window;
    window.draw(3, 4);
    window.presenter.set_target(window.target, bgra);
    window.at(0);
    window.presenter.turn();
    window.at(30);
    ASSERT_EQ(window.presenter.turn(), std::nullopt) << "everything shown: at rest";
    ASSERT_EQ(window.target.uploads, 1);

    MemoryTarget second;
    window.presenter.set_target(second, bgra);
    window.at(60);
    window.presenter.turn();
    EXPECT_EQ(second.uploads, 1);
    EXPECT_EQ(second.shows, 1);
    const auto lookup = core::palette_lookup(Picture{}.palette, bgra);
    EXPECT_EQ(second.pixel(3, 0), lookup[4]);
    EXPECT_EQ(second.pixel(4, 0), lookup[0]);
    EXPECT_EQ(window.target.uploads, 1) << "the former target is left alone";
}

// The window system may have refused the size that was last asked for: each frame goes to the
// drawing area as it is then, the whole picture in it.
TEST(Presenter, ShowsThePictureWholeInTheDrawingAreaAsItIsAndFiltersOnlyAtAnotherSize) {
    struct AreaCase {
        const char* name;
        Size drawing_area;
        Rect area;
        Scaling scaling;
    };
    const std::vector<AreaCase> cases = {
        {"a window at the picture's size", {640, 380}, {0, 0, 640, 380}, Scaling::Nearest},
        {"a window stretched in the picture's shape",
         {1000, 593},
         {0, 0, 1000, 593},
         Scaling::Linear},
        {"a window made wider whose correction was refused",
         {840, 380},
         {100, 0, 640, 380},
         Scaling::Nearest},
        {"a window made taller whose correction was refused",
         {640, 580},
         {0, 100, 640, 380},
         Scaling::Nearest},
        {"a window at twice the picture's size", {1280, 760}, {0, 0, 1280, 760}, Scaling::Nearest},
        {"a full screen", {1920, 1080}, {51, 0, 1818, 1080}, Scaling::Linear},
    };
    VirtualWindow window;
    window.presenter.set_target(window.target, bgra);
    window.presenter.turn();
    int time_ms = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int shows = window.target.shows;
        window.target.drawing_area_now = c.drawing_area;
        window.presenter.refresh();
        time_ms += Presenter::frame_interval_ms;
        window.at(time_ms);
        window.presenter.turn();
        EXPECT_EQ(window.target.shows, shows + 1) << "shown again without a change of the picture";
        EXPECT_EQ(window.target.last_area, c.area);
        EXPECT_EQ(window.target.last_scaling, c.scaling);
    }
}

// A web page keeps the picture at its own size while the page holds it, and only then.
TEST(Presenter, ShowsThePictureAtItsOwnSizeWhileAskedTo) {
    struct OwnSizeCase {
        const char* name;
        int own_scale;
        Size drawing_area;
        Rect area;
        Scaling scaling;
    };
    const std::vector<OwnSizeCase> cases = {
        {"a large page", 1, {1000, 600}, {180, 110, 640, 380}, Scaling::Nearest},
        {"a page too small for it", 1, {500, 300}, {0, 2, 500, 296}, Scaling::Linear},
        {"a large page at a ratio of 2", 2, {2000, 1200}, {360, 220, 1280, 760}, Scaling::Nearest},
        {"at a ratio of 3, too small for 3", 3, {1000, 600}, {0, 3, 1000, 593}, Scaling::Linear},
        {"a large page, no longer asked", 0, {1000, 600}, {0, 3, 1000, 593}, Scaling::Linear},
    };
    VirtualWindow window;
    window.presenter.set_target(window.target, bgra);
    window.presenter.turn();
    int time_ms = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.target.drawing_area_now = c.drawing_area;
        window.presenter.set_own_scale(c.own_scale);
        time_ms += Presenter::frame_interval_ms;
        window.at(time_ms);
        window.presenter.turn();
        EXPECT_EQ(window.target.last_area, c.area);
        EXPECT_EQ(window.target.last_scaling, c.scaling);
    }
}

}  // namespace
