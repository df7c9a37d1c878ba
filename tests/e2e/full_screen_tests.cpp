// Full screen, as a desktop's window manager gives it: F11 and Alt+Enter switch to it and back,
// the picture keeps its shape between black bars, and neither key reaches the program: pressed
// during a pause, they do not end it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "private_x_server.hpp"
#include "program_test.hpp"

namespace e2e {
namespace {

constexpr int screen_width = 1280;
constexpr int screen_height = 1024;

bool is(const std::optional<Geometry>& geometry, int width, int height) {
    return geometry && geometry->width == width && geometry->height == height;
}

// Xvfb has no window manager of its own, and full screen is the window manager's to give.
class FullScreen : public ProgramTest {
  protected:
    XServerOptions server_options() const override {
        return {.width = screen_width,
                .height = screen_height,
                .window_manager = WindowManager::Openbox};
    }
};

TEST_F(FullScreen, SwitchesBackAndForthKeepingTheShapeAndTheKeysNeverReachTheProgram) {
    ASSERT_TRUE(session().wait_for(asks_mode, patience(15))) << "the mode question did not appear";
    session().type("g\r0\r.8\r0\r1\r0\r.8\r90\r2\r0\r200\r");
    ASSERT_TRUE(session().wait_for([](const Shot& s) { return trace_dots(s) > 0; }, patience(15)))
        << "the animation did not begin";
    session().type("p");
    ASSERT_TRUE(session().wait_until_still(stillness(0.3), patience(15)))
        << "the animation did not pause";
    const Shot paused = session().last();
    XConnection& x = session().x();
    const WindowId window = session().window();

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
            session().press(into.key, into.held);
            ASSERT_TRUE(wait_until(
                [&] { return is(x.geometry(window), screen_width, screen_height); }, patience(10)))
                << "not in full screen";
            // The largest 640:380 picture that fits 1280x1024 is 1280x760, 132 rows from the
            // top: black bars above and below, the cabinet's grey inside.
            EXPECT_TRUE(session().wait_for(
                [](const Shot& s) {
                    return s.width == screen_width && s.height == screen_height &&
                           count_index(s, colour::black, 0, 0, screen_width - 1, 130) ==
                               screen_width * 131 &&
                           count_index(s, colour::black, 0, 893, screen_width - 1,
                                       screen_height - 1) == screen_width * (screen_height - 893) &&
                           index_at(s, 6, 132 + 600) == colour::light_grey;
                },
                patience(10)))
                << "the picture is not fitted between black bars; the window shows "
                << session().last().width << "x" << session().last().height;
            session().press(back.key, back.held);
            ASSERT_TRUE(wait_until([&] { return is(x.geometry(window), 640, 380); }, patience(10)))
                << "not back in the window";
            EXPECT_TRUE(
                session().wait_for([&](const Shot& s) { return s == paused; }, patience(10)))
                << "the pause ended or the picture changed while switching";
        }
    }

    // Only now does a key end the pause; q stays queued and ends the program a step later.
    session().type("q");
    ASSERT_TRUE(session().wait_for(
        [](const Shot& s) { return read_text(s, 27, 1, 25) == "Press any key to continue"; },
        patience(15)))
        << "q did not end the animation";
    session().type("x");
    const auto status = session().process().wait_for_exit(patience(5));
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << describe(*status);
}

}  // namespace
}  // namespace e2e
