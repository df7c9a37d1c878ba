// The program on a high-density X11 desktop, which asks its programs to draw at a whole scale,
// and under a window manager that maximises the window.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "core_picture.hpp"
#include "dialogue.hpp"
#include "private_x_server.hpp"
#include "program_test.hpp"
#include "session.hpp"

namespace e2e {
namespace {

// Each case's settings are the only ones the program sees.
void clear_scale_settings() {
    unsetenv("GDK_SCALE");
    unsetenv("QT_SCALE_FACTOR");
}

TEST(HighDensityDesktop, OpensAtTheDesktopsScaleWithEachPicturePixelASharpBlock) {
    struct ScaleCase {
        const char* name;
        const char* resources;
        int scale;
    };
    std::string error;
    const auto first_screen = core_picture({}, error);
    ASSERT_TRUE(first_screen) << error;
    for (const ScaleCase& c :
         {ScaleCase{"Xft.dpi: 192", "Xft.dpi:\t192\n", 2}, ScaleCase{"no scale set", "", 1}}) {
        SCOPED_TRACE(c.name);
        clear_scale_settings();
        auto server = PrivateXServer::start({.width = 3840, .height = 2160}, error);
        ASSERT_TRUE(server) << error;
        // Held open from before the program starts, so that the server keeps the database.
        auto desktop = XConnection::open(server->display(), error);
        ASSERT_TRUE(desktop) << error;
        desktop->set_resources(c.resources);
        auto session = Session::start(OSC_PROGRAM_PATH, server->display(), error);
        ASSERT_TRUE(session) << error;
        const auto geometry = session->x().geometry(session->window());
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->width, 640 * c.scale);
        EXPECT_EQ(geometry->height, 380 * c.scale);
        std::optional<Shot> shown;
        EXPECT_TRUE(session->wait_for(
            [&](const Shot& shot) {
                shown = unscaled(shot, c.scale);
                return shown && *shown == *first_screen;
            },
            patience(10)))
            << "the window does not show the core's picture at " << c.scale
            << " pixels a pixel: " << save_picture(session->last(), c.name);
        // Resized and back at the desktop's scale, the picture is sharp again.
        session->x().move_resize(session->window(), {geometry->left, geometry->top, 1000, 594});
        EXPECT_TRUE(session->wait_for(
            [](const Shot& shot) { return shot.width == 1000 && shot.height == 594; },
            patience(10)));
        session->x().move_resize(session->window(), *geometry);
        EXPECT_TRUE(session->wait_for(
            [&](const Shot& shot) {
                shown = unscaled(shot, c.scale);
                return shown && *shown == *first_screen;
            },
            patience(10)))
            << "back at " << 640 * c.scale << "x" << 380 * c.scale
            << ", the window is not sharp: " << save_picture(session->last(), c.name);
        const auto status = session->close(patience(5));
        EXPECT_EQ(status, (ExitStatus{true, 0, 0}));
    }
}

// A window manager maximises by marking the window's state and giving it the size it chose;
// the shape correction resized it anew, off the screen. Restored to a size of the manager's
// own, the window goes back to the size it had.
TEST(MaximisedWindow, KeepsTheManagersSizeAndGoesBackToItsOwnWhenRestored) {
    std::string error;
    auto server = PrivateXServer::start({}, error);
    ASSERT_TRUE(server) << error;
    auto session = Session::start(OSC_PROGRAM_PATH, server->display(), error);
    ASSERT_TRUE(session) << error;
    XConnection& x = session->x();
    const WindowId window = session->window();
    ASSERT_TRUE(session->wait_for(asks_mode, patience(15)));
    const auto before = x.geometry(window);
    ASSERT_TRUE(before);
    const Geometry maximised{0, 0, 1280, 1000};
    x.set_maximised(window, true);
    x.move_resize(window, maximised);
    // Well past the time a resize takes to settle and its correction to land.
    std::this_thread::sleep_for(patience(1.5));
    EXPECT_EQ(x.geometry(window), maximised)
        << "the maximised window is " << describe(*x.geometry(window));
    x.set_maximised(window, false);
    x.move_resize(window, {before->left, before->top, 1615, 959});
    std::optional<Geometry> restored;
    EXPECT_TRUE(wait_until(
        [&] {
            restored = x.geometry(window);
            return restored && restored->width == before->width &&
                   restored->height == before->height;
        },
        patience(10)))
        << "restored, the window is " << (restored ? describe(*restored) : "gone") << ", it was "
        << describe(*before);
    EXPECT_TRUE(session->wait_for(asks_mode, patience(10)));
    EXPECT_EQ(session->close(patience(5)), (ExitStatus{true, 0, 0}));
}

}  // namespace
}  // namespace e2e
