#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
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
    // Wider than the picture's 640 pixels, so rows do not follow each other directly: pixel (3, 1)
    // lies at 650 + 3 = 653. Code that took the width for the pitch would shift every row after
    // the first.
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
        if (on_show) {
            on_show();
        }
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
    std::function<void()> on_show;
    std::vector<std::uint32_t> texture =
        std::vector<std::uint32_t>(std::size_t{pitch} * core::picture_height);
};

// A presenter on virtual time over a screen that wakes it as the window's event would.
struct VirtualWindow {
    // The waker and the clock below both capture this, so the object has to stay where it was
    // built: a copy would go on counting and reading the time in the old one.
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
    // Members are built in the order they are declared: the presenter takes the screen and a clock
    // that reads now, so both have to stand before it.
    Presenter presenter{screen, [this] { return now; }};
    MemoryTarget target;
    int wakes = 0;
};

const core::PixelLayout bgra{0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};

TEST(Presenter, ShowsAChangeAtOnceAtRestAndWithinASlotWhileThePictureMoves) {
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
    // Frames 1/30 s apart: slots at 10, 43.3, 76.7 ms, then from the frame after each rest. The
    // waits are rounded to whole milliseconds, and a turn within half of one takes its slot.
    const std::vector<Step> steps = {
        {"without a window there is nothing to wait for", 0, A::Nothing, false, false, {}},
        {"the window comes: its first frame at once", 10, A::Attach, true, true, 33},
        {"a change between slots waits for the slot", 20, A::Draw, false, false, 23},
        {"and is shown there, a third of a millisecond early", 43, A::Nothing, true, true, 34},
        {"a slot with nothing new: at rest, no timeout", 77, A::Nothing, false, false, {}},
        {"a key's turn before its echo: nothing new, no slot spent", 200, A::Nothing, false, false,
         std::nullopt},
        {"the echo wakes it and is shown at once", 201, A::Draw, true, true, 33, true},
        {"drawing goes on: no wake, the next slot", 210, A::Draw, false, false, 24},
        {"not yet two thirds of a millisecond before it", 233, A::Nothing, false, false, 1},
        {"shown at that slot", 235, A::Nothing, true, true, 33},
        {"at rest again", 268, A::Nothing, false, false, {}},
        {"a window that needs the frame again shows it at once, without converting it again", 300,
         A::Refresh, true, false, 33},
        {"the slot after it finds nothing new", 334, A::Nothing, false, false, {}},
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
                window.draw(step.at_ms % 640, static_cast<std::uint8_t>(1 + step.at_ms % 15));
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

// A window system that gives no event to wake the presenter with: it looks for changes once a
// slot, and shows one at the next slot after it came.
TEST(Presenter, WithNothingToWakeItLooksOnceASlot) {
    core::Screen screen;
    auto now = std::chrono::steady_clock::time_point{};
    Presenter presenter(screen, [&now] { return now; });
    MemoryTarget target;
    presenter.set_target(target, bgra);
    EXPECT_EQ(presenter.turn(), VirtualWindow::ms(33)) << "the first frame";
    now += VirtualWindow::ms(34);
    EXPECT_EQ(presenter.turn(), VirtualWindow::ms(33)) << "nothing new: a slot later";
    EXPECT_EQ(target.shows, 1);
    now += VirtualWindow::ms(10);
    screen.modify([](Picture& p) { return core::draw_line(p, {1, 1}, {2, 2}, 5); });
    EXPECT_EQ(presenter.turn(), VirtualWindow::ms(23)) << "not before the slot";
    now += VirtualWindow::ms(23);
    presenter.turn();
    EXPECT_EQ(target.shows, 2);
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
    // Slots 1/30 s apart, as on a display whose rate is not known.
    window.at(0);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(33));
    window.draw(1, 4);
    window.at(37);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(30)) << "the next slot is still at 66.7";
    EXPECT_EQ(window.target.shows, 2);
    window.draw(2, 4);
    window.at(110);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(33)) << "more than a slot late: afresh";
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

// While the beam moves, a change waits for its slot; once the drawing thread settles to wait for
// a key (the pause), what it drew shows at the next turn, and the slots count afresh from it. A
// settle with no change since the last one wakes nothing, and nor does one at rest, where the
// change itself has woken the presenter.
TEST(Presenter, ShowsWhatWasDrawnAtOnceWhenTheDrawingSettlesForAKey) {
    VirtualWindow window;
    window.presenter.set_target(window.target, bgra);
    window.at(0);
    window.presenter.turn();
    window.draw(1, 4);
    window.at(34);
    window.presenter.turn();
    ASSERT_EQ(window.target.shows, 2) << "moving";

    window.draw(2, 4);
    window.at(40);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(27))
        << "not yet settled: the slot at 66.7";
    EXPECT_EQ(window.target.shows, 2);
    const int wakes = window.wakes;
    window.screen.settle();
    EXPECT_EQ(window.wakes, wakes + 1) << "the settle wakes the presenter";
    window.screen.settle();
    EXPECT_EQ(window.wakes, wakes + 1) << "nothing new since: no second wake";
    window.at(41);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(33)) << "shown, the next slot from now";
    EXPECT_EQ(window.target.shows, 3);

    window.at(80);
    EXPECT_EQ(window.presenter.turn(), std::nullopt) << "nothing new: at rest";
    window.draw(3, 4);
    EXPECT_EQ(window.wakes, wakes + 2) << "a change at rest wakes the presenter";
    window.screen.settle();
    EXPECT_EQ(window.wakes, wakes + 2) << "and the settle after it does not again";
    window.presenter.turn();
    EXPECT_EQ(window.target.shows, 4);
}

// A texture that refuses its pixels must not leave a change unshown: the presenter does not
// rest, and the next slot shows the picture although nothing changed since; nor may it ask
// for the texture at every turn meanwhile.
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
    window.at(34);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(33)) << "not at rest, the slot spent";
    EXPECT_EQ(window.target.shows, 1);

    window.at(67);
    EXPECT_EQ(window.presenter.turn(), VirtualWindow::ms(33));
    EXPECT_EQ(window.target.shows, 2);
    const auto lookup = core::palette_lookup(Picture{}.palette, bgra);
    EXPECT_EQ(window.target.pixel(3, 0), lookup[4]);
    EXPECT_EQ(window.target.pixel(5, 0), lookup[12]);
    EXPECT_EQ(window.target.pixel(4, 0), lookup[0]);

    window.at(101);
    EXPECT_EQ(window.presenter.turn(), std::nullopt) << "everything shown: at rest";
}

// Frames come at a whole number of the display's refresh periods, as few as keep them at most
// 34 a second; a rate that is unknown or that no display has gives 30 a second.
TEST(Presenter, FramesAreAWholeNumberOfRefreshesApart) {
    struct RateCase {
        const char* name;
        double refresh_hz;
        // Refreshes a frame; 0: 1/30 s.
        int refreshes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<RateCase> cases = {
        {"60 Hz", 60, 2},
        {"59.94 Hz", 59.94, 2},
        {"120 Hz", 120, 4},
        {"144 Hz", 144, 5},
        {"75 Hz", 75, 3},
        {"100 Hz", 100, 3},
        {"165 Hz", 165, 5},
        {"240 Hz", 240, 8},
        {"50 Hz", 50, 2},
        {"30 Hz: every refresh", 30, 1},
        {"24 Hz: every refresh, slower than 30 a second", 24, 1},
        {"unknown", 0, 0},
        {"negative", -60, 0},
        {"not a number", nan, 0},
        {"infinite", infinity, 0},
        {"too slow for a display", 5, 0},
        {"too fast for a display", 5000, 0},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double expected_s =
            c.refreshes == 0 ? 1.0 / 30 : static_cast<double>(c.refreshes) / c.refresh_hz;
        const std::chrono::duration<double> interval = Presenter::frame_interval_for(c.refresh_hz);
        EXPECT_NEAR(interval.count(), expected_s, 1e-9);
    }
    // Every rate a display may have: whole refreshes, at most 34 a second, and none fewer would
    // do.
    for (int quarters = 80; quarters <= 4000; ++quarters) {
        const double hz = quarters / 4.0;
        SCOPED_TRACE(hz);
        const std::chrono::duration<double> interval = Presenter::frame_interval_for(hz);
        const double refreshes = interval.count() * hz;
        ASSERT_NEAR(refreshes, std::round(refreshes), 1e-6);
        ASSERT_LE(1 / interval.count(), Presenter::most_frames_per_second + 1e-6);
        if (refreshes > 1.5) {
            ASSERT_GT(hz / (std::round(refreshes) - 1), Presenter::most_frames_per_second);
        }
    }
}

// While the picture changes without pause, the window loop waits as long as each turn says
// and the frames keep to their slots: each within half a millisecond (the waits are whole
// milliseconds) of a whole number of refreshes after the first, also when showing a frame
// takes time and the loop turns a little late, and none lost over time.
TEST(Presenter, KeepsThePaceOfTheDisplayWhileThePictureMoves) {
    for (const double hz : {60.0, 120.0, 144.0, 0.0}) {
        SCOPED_TRACE(hz);
        VirtualWindow window;
        window.presenter.set_refresh_rate(hz);
        window.presenter.set_target(window.target, bgra);
        const auto interval = Presenter::frame_interval_for(hz);
        std::vector<std::chrono::steady_clock::time_point> shown;
        // Showing a frame takes 0.7 ms.
        window.target.on_show = [&window, &shown] {
            shown.push_back(window.now);
            window.now += std::chrono::microseconds(700);
        };
        for (int turn = 0; turn < 2000; ++turn) {
            window.draw(turn % 640, static_cast<std::uint8_t>(1 + turn % 15));
            const auto wait = window.presenter.turn();
            ASSERT_TRUE(wait) << "never at rest while the picture moves";
            // The loop turns a little later than it was told, as a busy one does.
            window.now += *wait + std::chrono::microseconds(50 * (turn % 3));
        }
        ASSERT_GT(shown.size(), 300u);
        for (std::size_t i = 1; i < shown.size(); ++i) {
            const std::chrono::duration<double, std::milli> off =
                shown[i] - (shown.front() + static_cast<int>(i) * interval);
            ASSERT_LE(std::abs(off.count()), 0.6) << "frame " << i;
        }
    }
}

// In a page the presenter turns at the browser's frames, which the display shows: each frame
// of a moving picture is taken at the frame nearest its slot and stays for the same number of
// refreshes, also when the browser leaves a frame out now and then or the first frame after a
// rest came between two of the browser's frames; a rate not known is taken for 60 Hz.
TEST(Presenter, TakesItsSlotsAtTheDisplaysOwnFrames) {
    for (const double told_hz : {60.0, 144.0, 0.0}) {
        SCOPED_TRACE(told_hz);
        VirtualWindow window;
        window.presenter.set_refresh_rate(told_hz);
        window.presenter.set_target(window.target, bgra);
        const double hz = told_hz == 0 ? 60 : told_hz;
        const auto period =
            std::chrono::duration_cast<Presenter::Duration>(std::chrono::duration<double>(1 / hz));
        const int refreshes = hz == 60.0 ? 2 : 5;
        const auto frame_time = [&](int frame) {
            return std::chrono::steady_clock::time_point{} + std::chrono::seconds(1) +
                   frame * period;
        };
        // A change at rest, a third of the way between frames 0 and 1: shown at once.
        window.now = frame_time(0) + period / 3;
        window.draw(1, 4);
        ASSERT_TRUE(window.presenter.turn());
        ASSERT_EQ(window.target.shows, 1);
        std::vector<int> shown_at;
        for (int frame = 1; frame < 600; ++frame) {
            window.draw(frame % 640, static_cast<std::uint8_t>(1 + frame % 15));
            // The browser's thread is busy: every seventh frame is left out.
            if (frame % 7 == 0) {
                continue;
            }
            // The frames' times, as a browser gives them, a little off the display's.
            const auto jitter = std::chrono::microseconds(frame % 2 == 0 ? 300 : -300);
            const int shows = window.target.shows;
            ASSERT_TRUE(window.presenter.turn_at_frame(frame_time(frame) + jitter));
            if (window.target.shows > shows) {
                shown_at.push_back(frame);
            }
        }
        ASSERT_EQ(shown_at.front(), refreshes) << "the frame nearest the slot after the first";
        for (std::size_t i = 1; i < shown_at.size(); ++i) {
            const int apart = shown_at[i] - shown_at[i - 1];
            const bool left_out = (shown_at[i - 1] + refreshes) % 7 == 0;
            ASSERT_EQ(apart, left_out ? refreshes + 1 : refreshes) << "at frame " << shown_at[i];
        }
    }
}

// In a page the turns at the display's frames come between turns for events, and a frame's
// time is when it began, which may be before an event handled during it put the presenter at
// rest: a refresh asked for then is owed a frame, not slept through until the picture changes.
TEST(Presenter, ARefreshAtRestIsNotSleptThroughAtAFrameThatBeganBeforeTheRest) {
    VirtualWindow window;
    window.presenter.set_refresh_rate(60);
    window.presenter.set_target(window.target, bgra);
    window.at(0);
    window.presenter.turn();
    window.at(40);
    ASSERT_EQ(window.presenter.turn(), std::nullopt) << "nothing new: at rest";
    window.presenter.refresh();
    const auto frame_began = std::chrono::steady_clock::time_point{} + VirtualWindow::ms(20);
    EXPECT_TRUE(window.presenter.turn_at_frame(frame_began)) << "a frame is owed";
    window.at(41);
    window.presenter.turn();
    EXPECT_EQ(window.target.shows, 2);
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
    window.at(40);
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
// drawing area as it is then, the whole picture in it. Sharp is for the picture at its own size
// and at the desktop's own scale, which the window opens at; any size a user makes is filtered,
// a whole multiple too.
TEST(Presenter, ShowsThePictureWholeInTheDrawingAreaAsItIsAndSharpOnlyAtTheDesktopsScale) {
    struct AreaCase {
        const char* name;
        int desktop_scale;
        Size drawing_area;
        Rect area;
        Scaling scaling;
    };
    const std::vector<AreaCase> cases = {
        {"a window at the picture's size", 1, {640, 380}, {0, 0, 640, 380}, Scaling::Nearest},
        {"a window stretched in the picture's shape",
         1,
         {1000, 593},
         {0, 0, 1000, 593},
         Scaling::Linear},
        {"a window made wider whose correction was refused",
         1,
         {840, 380},
         {100, 0, 640, 380},
         Scaling::Nearest},
        {"a window made taller whose correction was refused",
         1,
         {640, 580},
         {0, 100, 640, 380},
         Scaling::Nearest},
        {"a window resized to twice the picture's size",
         1,
         {1280, 760},
         {0, 0, 1280, 760},
         Scaling::Linear},
        {"a window at twice the picture's size on a desktop at twice the density",
         2,
         {1280, 760},
         {0, 0, 1280, 760},
         Scaling::Nearest},
        {"three times the picture's size there",
         2,
         {1920, 1140},
         {0, 0, 1920, 1140},
         Scaling::Linear},
        {"the picture's size there", 2, {640, 380}, {0, 0, 640, 380}, Scaling::Nearest},
        {"a full screen", 1, {1920, 1080}, {51, 0, 1818, 1080}, Scaling::Linear},
    };
    VirtualWindow window;
    window.presenter.set_target(window.target, bgra);
    window.presenter.turn();
    int time_ms = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int shows = window.target.shows;
        window.target.drawing_area_now = c.drawing_area;
        window.presenter.set_desktop_scale(c.desktop_scale);
        window.presenter.refresh();
        time_ms += 34;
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
        time_ms += 34;
        window.at(time_ms);
        window.presenter.turn();
        EXPECT_EQ(window.target.last_area, c.area);
        EXPECT_EQ(window.target.last_scaling, c.scaling);
    }
}

}  // namespace
