// The window as the desktop sees it: place, title, size, shape after a resize, and the ways the
// process ends.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "core_picture.hpp"
#include "program_test.hpp"

namespace e2e {
namespace {

constexpr int picture_width = 640;
constexpr int picture_height = 380;

class Window : public ProgramTest {};

TEST_F(Window, OpensCentredAndTitledWithA640x380DrawingArea) {
    XConnection& x = session().x();
    const Geometry centred{(x.screen_width() - picture_width) / 2,
                           (x.screen_height() - picture_height) / 2, picture_width, picture_height};
    std::optional<Geometry> seen;
    const bool placed = wait_until(
        [&] {
            seen = x.geometry(session().window());
            return seen == centred;
        },
        patience(10));
    EXPECT_TRUE(placed) << "expected " << describe(centred) << ", the window is "
                        << (seen ? describe(*seen) : std::string{"gone"});

    std::string title;
    EXPECT_TRUE(wait_until(
        [&] {
            title = x.title(session().window());
            return !title.empty();
        },
        patience(10)))
        << "the window has no title";
    EXPECT_TRUE(x.accepts_close_request(session().window()))
        << "the window does not take part in the window manager's close protocol";
}

TEST_F(Window, ShowsEveryPixelInAPaletteColourAtItsOwnSize) {
    ASSERT_TRUE(eventually("the first screen at 640x380", [](const Shot& shot) {
        return shot.width == picture_width && shot.height == picture_height && asks_mode(shot);
    }));
    const Shot& shot = session().last();
    int foreign = 0;
    std::string first;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!palette_index(shot.at(x, y))) {
                if (foreign++ == 0) {
                    first = std::string{"("}
                                .append(std::to_string(x))
                                .append(",")
                                .append(std::to_string(y))
                                .append(") is ")
                                .append(describe(shot.at(x, y)));
                }
            }
        }
    }
    EXPECT_EQ(foreign, 0) << "pixels in no palette colour, first " << first << "; picture "
                          << save_picture(shot, "unfiltered");
}

TEST_F(Window, ClosingItEndsTheProcessAtOnceWithStatus0) {
    ASSERT_TRUE(
        wait_until([&] { return session().x().is_viewable(session().window()); }, patience(10)));
    EXPECT_TRUE(closes_within(closing_bound()));
}

// Twice the picture's size, made by the user on a desktop at scale 1, is a size like any other
// a user makes: stretched smoothly, not each pixel a sharp block of 2 x 2.
TEST_F(Window, ResizedToTwiceThePicturesSizeStretchesSmoothly) {
    XConnection& x = session().x();
    ASSERT_TRUE(eventually("the first screen at 640x380", [](const Shot& shot) {
        return shot.width == picture_width && shot.height == picture_height && asks_mode(shot);
    }));
    x.move_resize(session().window(), {0, 0, 2 * picture_width, 2 * picture_height});
    // Linear filtering leaves colours between the palette's at every edge of the picture.
    EXPECT_TRUE(eventually("the picture at 1280x760 with colours between the palette's",
                           [](const Shot& shot) {
                               int between = 0;
                               for (const Rgb colour : shot.pixels) {
                                   between += palette_index(colour) ? 0 : 1;
                               }
                               return shot.width == 2 * picture_width &&
                                      shot.height == 2 * picture_height && between > 1000;
                           }));
}

// The shared image that frames are drawn into was as large as the screen: a window larger than
// the screen showed the picture fitted into the screen's size, in its top left.
TEST_F(Window, LargerThanTheScreenShowsTheWholePictureAcrossIt) {
    XConnection& x = session().x();
    std::string error;
    const auto first_screen = core_picture({}, error);
    ASSERT_TRUE(first_screen) << error;
    ASSERT_TRUE(eventually("the first screen", asks_mode));
    // Of the picture's shape, half as large again as the screen is wide, its middle on the
    // screen.
    const int width = x.screen_width() * 3 / 2;
    const Geometry larger{-(width - x.screen_width()) / 2, -50, width, width * 380 / 640};
    x.move_resize(session().window(), larger);
    std::optional<Shot> screen;
    std::optional<std::string> mismatch;
    EXPECT_TRUE(wait_until(
        [&] {
            screen = x.grab_screen();
            mismatch = screen ? whole_picture_mismatch(
                                    *screen, {larger.left, larger.top, larger.width, larger.height},
                                    *first_screen)
                              : std::string{"no screen"};
            return !mismatch;
        },
        patience(10)))
        << *mismatch << "; the screen " << (screen ? save_picture(*screen, "larger") : "none");
}

// The presenter rescales while the simulator waits for a key, so the thread-sanitizer build
// runs this too.
class WindowThreads : public ProgramTest {};

TEST_F(WindowThreads, ResizedWiderComesBackToThePicturesShapeAndStretchesSmoothly) {
    XConnection& x = session().x();
    ASSERT_TRUE(eventually("the first screen at 640x380", [](const Shot& shot) {
        return shot.width == picture_width && shot.height == picture_height && asks_mode(shot);
    }));
    // To the top left first, so that the wider window stays on the screen to be read back.
    x.move_resize(session().window(), {0, 0, 1000, 380});
    std::optional<Geometry> seen;
    const bool reshaped = wait_until(
        [&] {
            seen = x.geometry(session().window());
            return seen && seen->width == 1000 && seen->height == 593;
        },
        patience(10));
    ASSERT_TRUE(reshaped) << "after a resize to 1000x380 the window is "
                          << (seen ? describe(*seen) : std::string{"gone"});

    // Picture rows 343-348 hold the cabinet (light grey) up to x = 360 and black after it;
    // window row 539 shows them. Far from the edge the colours stay exact, and the picture
    // reaches the window's right edge, where the frame line is white.
    const int row = 539;
    const auto grey_between = [&](const Shot& shot) {
        for (int wx = 550; wx <= 580; ++wx) {
            const Rgb c = shot.at(wx, row);
            if (c.red == c.green && c.green == c.blue && c.red > 0 && c.red < 0xAA) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(eventually(
        "the picture stretched over 1000x593 with a grey between the "
        "cabinet's light grey and the black beside it",
        [&](const Shot& shot) {
            return shot.width == 1000 && shot.height == 593 && grey_between(shot) &&
                   index_at(shot, 300, row) == colour::light_grey &&
                   index_at(shot, 800, row) == colour::black && shot.at(999, 300).red > 0x80;
        }));
    EXPECT_EQ(x.geometry(session().window()).value_or(Geometry{}).height, 593)
        << "the window did not keep its corrected size";
}

}  // namespace

// Without a display there is no window: one line on standard error, status 1, no core dump.
TEST(WithoutDisplay, PrintsOneLineAndEndsWithStatus1) {
    // A display number that no server on this machine answers.
    int unused = 5000;
    const auto taken = [](int number) {
        const std::string n = std::to_string(number);
        return std::filesystem::exists(std::string{"/tmp/.X11-unix/X"}.append(n)) ||
               std::filesystem::exists(std::string{"/tmp/.X"}.append(n).append("-lock"));
    };
    while (taken(unused)) {
        ++unused;
    }
    struct Case {
        const char* name;
        std::optional<std::string> display;
    };
    const Case cases[] = {
        {"no DISPLAY at all", std::nullopt},
        {"an empty DISPLAY", std::string{}},
        {"a DISPLAY that no server answers", std::string{":"}.append(std::to_string(unused))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess program(OSC_PROGRAM_PATH, c.display);
        ASSERT_TRUE(program.started()) << program.error();
        const auto status = program.wait_for_exit(patience(10));
        ASSERT_TRUE(status) << "the program still runs";
        EXPECT_EQ(*status, (ExitStatus{true, 1, 0})) << describe(*status);
        const std::string error = program.standard_error();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), error.size() - 1) << "not one line: " << error;
        std::string lower = error;
        for (char& ch : lower) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        EXPECT_TRUE(lower.find("display") != std::string::npos ||
                    lower.find("x11") != std::string::npos)
            << "does not name the missing display as the cause: " << error;
        EXPECT_EQ(program.standard_output(), "");
    }
}

}  // namespace e2e
