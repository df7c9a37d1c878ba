// Full screen, as a desktop's window manager gives it: F11 and Alt+Enter switch to it and back,
// the picture keeps its shape between black bars, and neither key reaches the program: pressed
// during a pause, they do not end it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "private_x_server.hpp"
#include "program_test.hpp"

namespace e2e {
namespace {

constexpr int screen_width = 1280;
constexpr int screen_height = 1024;

void type(XConnection& x, std::string_view keys) {
    for (const char c : keys) {
        if (c == '\r') {
            x.press(SpecialKey::Enter);
        } else {
            x.type_character(c);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

bool seen(XConnection& x, WindowId window, const std::function<bool(const Shot&)>& condition,
          Shot* last = nullptr) {
    return wait_until(
        [&] {
            const auto shot = x.grab(window);
            if (shot && last != nullptr) {
                *last = *shot;
            }
            return shot && condition(*shot);
        },
        patience(15));
}

bool is(const std::optional<Geometry>& geometry, int width, int height) {
    return geometry && geometry->width == width && geometry->height == height;
}

// Xvfb has no window manager of its own, and full screen is the window manager's to give.
TEST(FullScreen, SwitchesBackAndForthKeepingTheShapeAndTheKeysNeverReachTheProgram) {
    std::string error;
    bool missing = false;
    auto server = PrivateXServer::start(error, missing, "1280x1024x24");
    if (missing) {
        GTEST_SKIP() << "Xvfb is not installed: " << error;
    }
    ASSERT_TRUE(server) << error;
    auto manager =
        HelperProcess::start({"openbox", "--sm-disable"}, server->display(), error, missing);
    if (missing) {
        GTEST_SKIP() << "no window manager to give full screen: " << error;
    }
    ASSERT_TRUE(manager) << error;
    auto x = XConnection::open(server->display(), error);
    ASSERT_TRUE(x) << error;
    ChildProcess program(OSC_PROGRAM_PATH, server->display());
    ASSERT_TRUE(program.started()) << program.error();
    WindowId window = 0;
    ASSERT_TRUE(wait_until(
        [&] {
            window = x->find_window(program.pid());
            return window != 0 || !program.running();
        },
        patience(15)));
    ASSERT_NE(window, 0u) << "no window: " << program.standard_error();
    ASSERT_TRUE(seen(*x, window, asks_mode)) << "the mode question did not appear";
    x->focus(window);

    type(*x, "g\r0\r.8\r0\r1\r0\r.8\r90\r2\r0\r200\r");
    ASSERT_TRUE(seen(*x, window, [](const Shot& s) { return trace_dots(s) > 0; }))
        << "the animation did not begin";
    type(*x, "p");
    // Paused: the picture holds still.
    Shot previous;
    ASSERT_TRUE(wait_until(
        [&] {
            const auto shot = x->grab(window);
            if (!shot) {
                return false;
            }
            const bool still = *shot == previous;
            previous = *shot;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return still;
        },
        patience(15)))
        << "the animation did not pause";
    const Shot paused = previous;

    struct Switch {
        const char* name;
        SpecialKey key;
        Held held;
    };
    const Switch switches[] = {{"F11", SpecialKey::F11, Held::Nothing},
                               {"Alt+Enter", SpecialKey::Enter, Held::Alt}};
    for (const Switch& into : switches) {
        for (const Switch& back : switches) {
            SCOPED_TRACE(std::string{into.name}
                             .append(" into full screen, ")
                             .append(back.name)
                             .append(" back"));
            x->press(into.key, into.held);
            ASSERT_TRUE(wait_until(
                [&] { return is(x->geometry(window), screen_width, screen_height); }, patience(10)))
                << "not in full screen";
            // The largest 640:380 picture that fits 1280x1024 is 1280x760, 132 rows from the
            // top: black bars above and below, the cabinet's grey inside.
            Shot full;
            EXPECT_TRUE(seen(
                *x, window,
                [](const Shot& s) {
                    return s.width == screen_width && s.height == screen_height &&
                           count_index(s, 0, 0, 0, screen_width - 1, 130) == screen_width * 131 &&
                           count_index(s, 0, 0, 893, screen_width - 1, screen_height - 1) ==
                               screen_width * (screen_height - 893) &&
                           index_at(s, 6, 132 + 600) == 7;
                },
                &full))
                << "the picture is not fitted between black bars; the window shows " << full.width
                << "x" << full.height;
            x->press(back.key, back.held);
            ASSERT_TRUE(wait_until([&] { return is(x->geometry(window), 640, 380); }, patience(10)))
                << "not back in the window";
            Shot now;
            EXPECT_TRUE(seen(
                *x, window, [&](const Shot& s) { return s == paused; }, &now))
                << "the pause ended or the picture changed while switching";
        }
    }

    // Only now does a key end the pause; q stays queued and ends the program a step later.
    type(*x, "q");
    ASSERT_TRUE(seen(*x, window, [](const Shot& s) {
        return read_text(s, 27, 1, 25) == "Press any key to continue";
    })) << "q did not end the animation";
    type(*x, "x");
    const auto status = program.wait_for_exit(patience(5));
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << describe(*status);
}

}  // namespace
}  // namespace e2e
