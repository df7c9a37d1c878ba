// The program on desktops as users have them: a window manager that resizes in its own way or
// one that grants nothing, no window manager at all, small screens, a keyboard layout of
// another alphabet, a window destroyed from outside and a display without true colour.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialogue.hpp"
#include "private_x_server.hpp"
#include "program_test.hpp"
#include "session.hpp"

namespace e2e {
namespace {

constexpr int picture_width = 640;
constexpr int picture_height = 380;

// The picture's 640:380 shape, to within the pixel that truncation or a window manager's own
// rounding of an aspect ratio may leave.
bool has_picture_shape(const Geometry& g) {
    return std::abs(g.width * picture_height / picture_width - g.height) <= 1 ||
           std::abs(g.height * picture_width / picture_height - g.width) <= 1;
}

// The part of `shot` from (left, top), `width` by `height` pixels; the caller keeps it inside.
Shot cropped(const Shot& shot, int left, int top, int width, int height) {
    Shot part;
    part.width = width;
    part.height = height;
    part.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            part.pixels.push_back(shot.at(x, y));
        }
    }
    return part;
}

std::string describe(const std::optional<Geometry>& geometry) {
    return geometry ? describe(*geometry) : std::string{"gone"};
}

// The program on an X server of the test's own, with openbox managing it when asked. A test
// that cannot start them fails.
struct Desktop {
    std::unique_ptr<PrivateXServer> server;
    std::unique_ptr<Session> session;

    // The program is closed as a user would close it, and must end with status 0.
    ::testing::AssertionResult close() {
        const auto status = session->close(patience(5));
        if (status != ExitStatus{true, 0, 0}) {
            return ::testing::AssertionFailure()
                   << "after the close request: "
                   << (status ? describe(*status) : std::string{"still running"});
        }
        return ::testing::AssertionSuccess();
    }
};

enum class Manager { Nothing, Openbox, Xfwm4 };

WindowManager manager_of(Manager manager) {
    switch (manager) {
        case Manager::Openbox:
            return WindowManager::Openbox;
        case Manager::Xfwm4:
            return WindowManager::Xfwm4;
        case Manager::Nothing:
            break;
    }
    return WindowManager::Nothing;
}

// `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
::testing::AssertionResult start_server(Desktop& desktop, const std::string& screen,
                                        Manager manager) {
    XServerOptions options{.window_manager = manager_of(manager)};
    if (std::sscanf(screen.c_str(), "%dx%dx%d", &options.width, &options.height, &options.depth) !=
        3) {
        return ::testing::AssertionFailure() << "not a screen: " << screen;
    }
    std::string error;
    desktop.server = PrivateXServer::start(options, error);
    if (!desktop.server) {
        return ::testing::AssertionFailure() << error;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult start_program(Desktop& desktop) {
    std::string error;
    desktop.session = Session::start(OSC_PROGRAM_PATH, desktop.server->display(), error);
    if (!desktop.session) {
        return ::testing::AssertionFailure() << error;
    }
    return ::testing::AssertionSuccess();
}

// Up to the mode question, with the picture at its own size.
::testing::AssertionResult start_desktop(Desktop& desktop, const std::string& screen,
                                         Manager manager) {
    if (auto started = start_server(desktop, screen, manager); !started) {
        return started;
    }
    if (auto started = start_program(desktop); !started) {
        return started;
    }
    if (!desktop.session->wait_for(asks_mode, patience(15))) {
        return ::testing::AssertionFailure() << "the mode question did not appear";
    }
    return ::testing::AssertionSuccess();
}

// A window manager works out every step of a drag from the size at its start; a correction
// made between the steps was undone at the next one, and the size flipped back and forth.
TEST(UnderOpenbox, ADragOnTheFramesEdgeGrowsSteadilyAndEndsInThePicturesShape) {
    Desktop desktop;
    ASSERT_TRUE(start_desktop(desktop, "1280x1024x24", Manager::Openbox));
    XConnection& x = desktop.session->x();
    const WindowId window = desktop.session->window();
    struct Drag {
        const char* name;
        bool sideways;
    };
    for (const Drag drag : {Drag{"the right edge", true}, Drag{"the bottom edge", false}}) {
        SCOPED_TRACE(drag.name);
        const auto frame = x.frame_geometry(window);
        const auto before = x.geometry(window);
        ASSERT_TRUE(frame && before);
        const int from_x =
            drag.sideways ? frame->left + frame->width - 1 : frame->left + frame->width / 2;
        const int from_y =
            drag.sideways ? frame->top + frame->height / 2 : frame->top + frame->height - 1;
        x.move_pointer(from_x, from_y);
        x.hold_button(true);
        std::vector<Geometry> steps{*before};
        for (int step = 1; step <= 8; ++step) {
            const int by = 20 * step;
            x.move_pointer(drag.sideways ? from_x + by : from_x,
                           drag.sideways ? from_y : from_y + by);
            // A user's hand takes about this long from one step to the next.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (const auto now = x.geometry(window)) {
                steps.push_back(*now);
            }
        }
        x.hold_button(false);
        for (std::size_t i = 1; i < steps.size(); ++i) {
            EXPECT_TRUE(steps[i].width >= steps[i - 1].width &&
                        steps[i].height >= steps[i - 1].height)
                << "the size went back from " << describe(steps[i - 1]) << " to "
                << describe(steps[i]) << " at step " << i;
        }
        std::optional<Geometry> settled;
        EXPECT_TRUE(wait_until(
            [&] {
                settled = x.geometry(window);
                return settled && settled->width > before->width && has_picture_shape(*settled);
            },
            patience(10)))
            << "after the drag from " << describe(*before) << " the window is "
            << describe(settled);
    }
    EXPECT_TRUE(desktop.close());
}

// The drawing area once it has stayed the same for a while: a resize and its correction have
// landed.
std::optional<Geometry> settled_geometry(XConnection& x, WindowId window) {
    std::optional<Geometry> last = x.geometry(window);
    auto since = std::chrono::steady_clock::now();
    wait_until(
        [&] {
            const auto now = x.geometry(window);
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= stillness(0.8);
        },
        patience(10));
    return last;
}

// A manager that maximised soon after a resize took the window before the resize had settled,
// or before its correction had landed; restored, the window came back at the size before the
// resize, at the resize's own size, or at a correction that ran off the screen.
void maximise_soon_after_a_resize(Manager manager) {
    Desktop desktop;
    ASSERT_TRUE(start_desktop(desktop, "1280x1024x24", manager));
    XConnection& x = desktop.session->x();
    const WindowId window = desktop.session->window();
    const auto on_screen = [&] {
        const auto frame = x.frame_geometry(window);
        return frame && frame->left >= 0 && frame->top >= 0 &&
               frame->left + frame->width <= x.screen_width() &&
               frame->top + frame->height <= x.screen_height();
    };
    // From the top left, 1000x594, made 1268x959: the height grew more, and the width that
    // would follow it does not fit on the screen.
    x.move_resize(window, {0, 0, 1000, 594});
    const auto before = settled_geometry(x, window);
    x.resize(window, 1268, 959);
    const auto settled = settled_geometry(x, window);
    ASSERT_TRUE(before && settled);
    EXPECT_TRUE(has_picture_shape(*settled)) << describe(settled);
    EXPECT_TRUE(on_screen()) << "settled at " << describe(settled) << ", the frame "
                             << describe(x.frame_geometry(window));
    for (const int after_ms : {50, 400, 1000}) {
        SCOPED_TRACE(after_ms);
        x.resize(window, before->width, before->height);
        settled_geometry(x, window);
        x.resize(window, 1268, 959);
        // The user's hand, not a wait for anything.
        std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
        x.ask_to_maximise(window, true);
        EXPECT_TRUE(wait_until([&] { return x.is_maximised(window); }, patience(5)))
            << "the manager did not maximise the window";
        const auto maximised = settled_geometry(x, window);
        x.ask_to_maximise(window, false);
        EXPECT_TRUE(wait_until([&] { return !x.is_maximised(window); }, patience(5)))
            << "the manager did not restore the window";
        const auto restored = settled_geometry(x, window);
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->width, settled->width)
            << "restored at " << describe(restored) << ", maximised at " << describe(maximised)
            << ", settled before at " << describe(settled);
        EXPECT_EQ(restored->height, settled->height);
        EXPECT_TRUE(on_screen()) << "the frame is " << describe(x.frame_geometry(window));
    }
    EXPECT_TRUE(desktop.close());
}

TEST(UnderOpenbox, MaximisedSoonAfterAResizeAndRestoredTheWindowHasTheSizeItSettledTo) {
    maximise_soon_after_a_resize(Manager::Openbox);
}

TEST(UnderXfwm4, MaximisedSoonAfterAResizeAndRestoredTheWindowHasTheSizeItSettledTo) {
    maximise_soon_after_a_resize(Manager::Xfwm4);
}

// Without a window manager only the X clients resize, and one of them may take the window
// manager's part and grant nothing, as some managers do during a drag: the program's
// correction never lands, and the picture must fit the window as it is.
TEST(RefusedCorrection, ShowsTheWholePictureBetweenBlackBars) {
    Desktop desktop;
    ASSERT_TRUE(start_desktop(desktop, "1280x1024x24", Manager::Nothing));
    Session& session = *desktop.session;
    XConnection& x = session.x();
    const auto start = x.geometry(session.window());
    ASSERT_TRUE(start);
    ASSERT_TRUE(x.refuse_all_requests()) << "another client manages the windows";
    struct Resize {
        const char* name;
        int width;
        int height;
        int picture_left;
        int picture_top;
    };
    for (const Resize resize :
         {Resize{"wider", 840, 380, 100, 0}, Resize{"taller", 640, 580, 0, 100}}) {
        SCOPED_TRACE(resize.name);
        x.move_resize(session.window(), {start->left, start->top, resize.width, resize.height});
        EXPECT_TRUE(session.wait_for(
            [&](const Shot& shot) {
                return shot.width == resize.width && shot.height == resize.height &&
                       asks_mode(cropped(shot, resize.picture_left, resize.picture_top,
                                         picture_width, picture_height)) &&
                       index_at(shot, resize.picture_left + 3, resize.picture_top + 300) ==
                           colour::light_grey &&
                       index_at(shot, resize.picture_left / 2, resize.picture_top / 2) ==
                           colour::black;
            },
            patience(10)))
            << "the picture is not whole between black bars: "
            << save_picture(session.last(), resize.name);
    }
    EXPECT_TRUE(desktop.close());
}

// Full screen is the window manager's to give. Without one, SDL drew for the screen's size in
// the window and only the picture's corner showed, and the next switch grew the window; a
// manager may also say that it gives full screen and then not give it.
TEST(WithoutWindowManager, FullScreenKeysLeaveTheWindowAndThePictureAsTheyAre) {
    struct Claim {
        const char* name;
        bool claims_full_screen;
    };
    for (const Claim claim : {Claim{"nothing claims to give full screen", false},
                              Claim{"a manager claims to and does not", true}}) {
        SCOPED_TRACE(claim.name);
        Desktop desktop;
        ASSERT_TRUE(start_desktop(desktop, "1280x1024x24", Manager::Nothing));
        Session& session = *desktop.session;
        XConnection& x = session.x();
        if (claim.claims_full_screen) {
            x.claim_full_screen_support();
        }
        ASSERT_TRUE(session.wait_for(
            [](const Shot& shot) {
                return shot.width == picture_width && shot.height == picture_height &&
                       asks_mode(shot);
            },
            patience(10)));
        const Shot before = session.last();
        const auto placed = x.geometry(session.window());
        struct Switch {
            const char* name;
            SpecialKey key;
            Held held;
            char typed;
        };
        int column = mode_answer_column;
        for (const Switch& press : {Switch{"F11", SpecialKey::F11, Held::Nothing, 'x'},
                                    Switch{"Alt+Enter", SpecialKey::Enter, Held::Alt, 'y'},
                                    Switch{"F11 again", SpecialKey::F11, Held::Nothing, 'z'}}) {
            SCOPED_TRACE(press.name);
            session.press(press.key, press.held);
            // The switch has been handled once the character typed after it shows where the
            // picture has it.
            session.type(std::string(1, press.typed));
            EXPECT_TRUE(session.wait_for(
                [&](const Shot& shot) {
                    return shows_text(shot, mode_answer_row, column, std::string(1, press.typed),
                                      colour::cyan) &&
                           x.geometry(session.window()) == placed;
                },
                patience(10)))
                << "the window was " << describe(placed) << " and is "
                << describe(x.geometry(session.window())) << "; its picture "
                << save_picture(session.last(), press.name);
            ++column;
        }
        // Everything but the row of the answer is as it was.
        const Shot& after = session.last();
        const int answer_top = (mode_answer_row - 1) * 14;
        const int below_answer = answer_top + 14;
        ASSERT_EQ(after.width, before.width);
        ASSERT_EQ(after.height, before.height);
        EXPECT_TRUE(
            cropped(after, 0, 0, picture_width, answer_top) ==
                cropped(before, 0, 0, picture_width, answer_top) &&
            cropped(after, 0, below_answer, picture_width, picture_height - below_answer) ==
                cropped(before, 0, below_answer, picture_width, picture_height - below_answer))
            << "the picture changed: " << save_picture(after, "switched");
        EXPECT_TRUE(desktop.close());
    }
}

// A window destroyed by another client, or with a crashing window manager's frame.
TEST(WithoutWindowManager, AWindowDestroyedFromOutsideEndsTheProgramWithOneLine) {
    Desktop desktop;
    ASSERT_TRUE(start_desktop(desktop, "1280x1024x24", Manager::Nothing));
    Session& session = *desktop.session;
    session.x().destroy(session.window());
    const auto status = session.process().wait_for_exit(patience(5));
    ASSERT_TRUE(status) << "the program still runs";
    EXPECT_EQ(*status, (ExitStatus{true, 1, 0})) << describe(*status);
    EXPECT_EQ(session.process().standard_error(),
              "oscilloscope: the window was closed by the window system\n");
}

// On a screen smaller than the window, centring gave a negative place: the title bar was out
// of reach under a window manager, the bottom of the picture without one.
TEST(SmallScreen, TheWindowOpensWholeOnTheScreenAtThePicturesShape) {
    struct ScreenCase {
        const char* name;
        const char* screen;
        int width;
        int height;
        Manager manager;
    };
    const ScreenCase cases[] = {
        {"320x240 without a window manager", "320x240x24", 320, 240, Manager::Nothing},
        {"640x400 under openbox, the frame counted", "640x400x24", 640, 400, Manager::Openbox},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop desktop;
        ASSERT_TRUE(start_server(desktop, c.screen, c.manager));
        ASSERT_TRUE(start_program(desktop));
        Session& session = *desktop.session;
        XConnection& x = session.x();
        std::optional<Geometry> frame;
        std::optional<Geometry> window;
        EXPECT_TRUE(wait_until(
            [&] {
                frame = x.frame_geometry(session.window());
                window = x.geometry(session.window());
                return frame && window && frame->left >= 0 && frame->top >= 0 &&
                       frame->left + frame->width <= c.width &&
                       frame->top + frame->height <= c.height && has_picture_shape(*window);
            },
            patience(10)))
            << "the frame is " << describe(frame) << ", the window " << describe(window);
        // The whole picture, scaled: the CRT area mostly blue between its dotted lines, the
        // cabinet's dark grey below the parameter box, black right of the signal plots and in
        // the bottom text row.
        EXPECT_TRUE(session.wait_for(
            [](const Shot& shot) {
                const auto x_of = [&](int picture_x) {
                    return picture_x * shot.width / picture_width;
                };
                const auto y_of = [&](int picture_y) {
                    return picture_y * shot.height / picture_height;
                };
                const int crt_area = (x_of(330) - x_of(30) + 1) * (y_of(240) - y_of(20) + 1);
                return 2 * count_index(shot, colour::blue, x_of(30), y_of(20), x_of(330),
                                       y_of(240)) >=
                           crt_area &&
                       index_at(shot, x_of(100), y_of(332)) == colour::dark_grey &&
                       index_at(shot, x_of(620), y_of(200)) == colour::black &&
                       index_at(shot, x_of(600), y_of(371)) == colour::black;
            },
            patience(10)))
            << "the picture is not whole: " << save_picture(session.last(), c.screen);
        EXPECT_TRUE(desktop.close());
    }
}

// The physical G and Q keys type Cyrillic letters that the program's code page lacks.
TEST(CyrillicLayout, GChoosesTheXyEntryAndQEndsTheAnimation) {
    Desktop desktop;
    ASSERT_TRUE(start_desktop(desktop, "1280x1024x24", Manager::Nothing));
    Session& session = *desktop.session;
    // The keys of the letters on the US layout the server starts with; the digits and Enter
    // stay where they are on the other layout.
    XConnection& x = session.x();
    const int g = x.key_of('g');
    const int q = x.key_of('q');
    ASSERT_NE(g, 0);
    ASSERT_NE(q, 0);
    std::string error;
    auto layout = HelperProcess::start({"setxkbmap", "rs"}, desktop.server->display(), error);
    ASSERT_TRUE(layout) << error;
    ASSERT_TRUE(wait_until([&] { return !layout->running(); }, patience(10)))
        << "setxkbmap did not end";
    // A connection reads the layout once; a new one sees the new layout.
    const auto fresh = XConnection::open(desktop.server->display(), error);
    ASSERT_TRUE(fresh) << error;
    ASSERT_EQ(fresh->key_of('g'), 0) << "the layout still has a Latin g";
    x.press_key(g, false);
    session.type("\r");
    struct Answer {
        Prompt prompt;
        const char* value;
    };
    for (const Answer& a :
         {Answer{prompt::ux_j, "0"}, Answer{prompt::ux_n, "1"}, Answer{prompt::tetax, "0"},
          Answer{prompt::fx, "1"}, Answer{prompt::uy_j, "0"}, Answer{prompt::uy_n, "1"},
          Answer{prompt::tetay, "90"}, Answer{prompt::fy, "2"}, Answer{prompt::delay, "0"},
          Answer{prompt::points, "200"}}) {
        ASSERT_TRUE(answer(session, a.prompt, a.value, patience(10)))
            << "not asked " << a.prompt.text << ": " << save_picture(session.last(), "entry");
    }
    ASSERT_TRUE(session.wait_for([](const Shot& s) { return trace_dots(s) > 0; }, patience(15)))
        << "the animation did not begin";
    x.press_key(q, false);
    EXPECT_TRUE(session.wait_for(shows_end_message, patience(15)))
        << "q did not end the animation: " << save_picture(session.last(), "animation");
    EXPECT_TRUE(desktop.close());
}

// SDL found no renderer for such a display and said only that.
TEST(ColourMappedDisplay, SaysThatTheDisplayHasNoTrueColourVisual) {
    Desktop desktop;
    ASSERT_TRUE(start_server(desktop, "1280x1024x8", Manager::Nothing));
    ChildProcess program(OSC_PROGRAM_PATH, desktop.server->display());
    ASSERT_TRUE(program.started()) << program.error();
    const auto status = program.wait_for_exit(patience(10));
    ASSERT_TRUE(status) << "the program still runs";
    EXPECT_EQ(*status, (ExitStatus{true, 1, 0})) << describe(*status);
    EXPECT_EQ(
        program.standard_error(),
        "oscilloscope: cannot open a window: the display has no TrueColor visual (depth 8)\n");
}

}  // namespace
}  // namespace e2e
