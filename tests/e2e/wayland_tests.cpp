// The program as a native Wayland client, on headless compositors of the test's own: with the
// seat's keyboard there from the start, arriving once the program runs, or having come and
// gone before it started; tiled and maximised by the compositor; and on a compositor without a
// seat.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "core_picture.hpp"
#include "dialogue.hpp"
#include "private_mutter.hpp"
#include "private_sway.hpp"
#include "private_weston.hpp"
#include "program_test.hpp"
#include "session.hpp"
#include "wayland_log.hpp"

namespace e2e {
namespace {

enum class Keyboard {
    // A keyboard is on the seat before the program starts and stays.
    ThereAtStart,
    // None until the program runs; each typing brings one, which goes again.
    ArrivingLater,
    // One came and went before the program started, and none is left.
    CameAndWent,
    // One came and went before the program started while another stays: the seat has a
    // keyboard and no active one, and sends a new client the modifiers before any keymap.
    CameAndWentBesideAnother,
};

// The x-y dialogue's keys up to the last answer, without its Enter: the picture then waits.
const std::string dialogue_keys = "g\r0\r.8\r0\r1\r0\r.8\r90\r2\r0\r200";

TEST(NativeWayland, TheWholeDialogueAnimationAndEndWhereverTheKeyboardComesFrom) {
    struct KeyboardCase {
        const char* name;
        Keyboard keyboard;
    };
    std::string error;
    const auto first_screen = core_picture({}, error);
    ASSERT_TRUE(first_screen) << error;
    const auto entered = core_picture({dialogue_keys}, error);
    ASSERT_TRUE(entered) << error;
    for (const KeyboardCase& c :
         {KeyboardCase{"there at start", Keyboard::ThereAtStart},
          KeyboardCase{"arriving later", Keyboard::ArrivingLater},
          KeyboardCase{"came and went", Keyboard::CameAndWent},
          KeyboardCase{"came and went beside another", Keyboard::CameAndWentBesideAnother}}) {
        SCOPED_TRACE(c.name);
        auto sway = PrivateSway::start(error);
        ASSERT_TRUE(sway) << error;
        std::unique_ptr<HelperProcess> lasting;
        if (c.keyboard == Keyboard::ThereAtStart ||
            c.keyboard == Keyboard::CameAndWentBesideAnother) {
            lasting = sway->lasting_keyboard(error);
            ASSERT_TRUE(lasting) << error;
        }
        if (c.keyboard == Keyboard::CameAndWent ||
            c.keyboard == Keyboard::CameAndWentBesideAnother) {
            ASSERT_TRUE(sway->type("x", error)) << error;
        }
        ChildProcess program(OSC_PROGRAM_PATH, std::nullopt, sway->client_variables());
        ASSERT_TRUE(program.started()) << program.error();
        std::optional<Shot> shown;
        const auto shows = [&](const Shot& wanted) {
            return wait_until(
                       [&] {
                           shown = sway->grab_window(error);
                           return !program.running() || (shown && *shown == wanted);
                       },
                       patience(15)) &&
                   program.running();
        };
        const auto seen = [&](const char* what) {
            std::string text = std::string{what}.append(" is not shown");
            if (!program.running()) {
                text.append("; the program ended (")
                    .append(describe(*program.poll()))
                    .append("): ")
                    .append(program.standard_error());
            } else if (shown) {
                text.append("; the window: ").append(save_picture(*shown, c.name));
            }
            return text;
        };
        ASSERT_TRUE(shows(*first_screen)) << seen("the core's first screen");
        ASSERT_TRUE(sway->type(dialogue_keys, error)) << error;
        ASSERT_TRUE(shows(*entered)) << seen("the core's picture of the parameters");
        ASSERT_TRUE(sway->type("\r", error)) << error;
        EXPECT_TRUE(wait_until(
            [&] {
                shown = sway->grab_window(error);
                return shown && trace_dots(*shown) > 0;
            },
            patience(15)))
            << seen("the animation");
        ASSERT_TRUE(sway->type("q", error)) << error;
        EXPECT_TRUE(wait_until(
            [&] {
                shown = sway->grab_window(error);
                return shown && shows_end_message(*shown);
            },
            patience(15)))
            << seen("the end message");
        ASSERT_TRUE(sway->type(" ", error)) << error;
        EXPECT_EQ(program.wait_for_exit(patience(5)), (ExitStatus{true, 0, 0}))
            << program.standard_error();
    }
}

std::string describe(core::Size size) {
    return std::to_string(size.width).append("x").append(std::to_string(size.height));
}

std::string describe(const ToplevelLog& log) {
    std::string text = "configured";
    for (const auto& configure : log.configures) {
        text.append(" ")
            .append(describe(configure.size))
            .append("/")
            .append(std::to_string(configure.states));
    }
    text.append("; drawn at");
    for (const core::Size size : log.attached) {
        text.append(" ").append(describe(size));
    }
    return text;
}

// The program on a Wayland compositor, its protocol log on its standard error.
std::unique_ptr<ChildProcess> start_logged(std::vector<std::string> variables) {
    variables.emplace_back("WAYLAND_DEBUG=1");
    return std::make_unique<ChildProcess>(OSC_PROGRAM_PATH, std::nullopt, variables);
}

ToplevelLog log_of(const ChildProcess& program) {
    return read_toplevel_log(program.standard_error());
}

// After `since` sizes drawn, every one since has been `size`, and there is one at least.
bool drawn_only_at(const ToplevelLog& log, std::size_t since, core::Size size) {
    return log.attached.size() > since &&
           std::all_of(log.attached.begin() + static_cast<std::ptrdiff_t>(since),
                       log.attached.end(), [&](core::Size s) { return s == size; });
}

// A tiling compositor gives each window its tile. SDL tells a tile from a free resize in no
// way, and about 300 ms after the window was tiled the program resized itself to the picture's
// shape, which sway applied at once: the picture was cut at the bottom, or at the right, and no
// bars were left.
TEST(NativeWayland, TiledWindowsKeepTheirTilesWithTheWholePictureBetweenBars) {
    struct TileCase {
        const char* name;
        SwayOptions output;
        int windows;
    };
    std::string error;
    const auto first_screen = core_picture({}, error);
    ASSERT_TRUE(first_screen) << error;
    const TileCase cases[] = {
        {"one window", {.floating = false, .width = 1280, .height = 1024, .scale = 1}, 1},
        {"one window at scale 2",
         {.floating = false, .width = 1920, .height = 1200, .scale = 2},
         1},
        {"two side by side", {.floating = false, .width = 1280, .height = 1024, .scale = 1}, 2},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto sway = PrivateSway::start(c.output, error);
        ASSERT_TRUE(sway) << error;
        const int scale = c.output.scale;
        const core::Size output{c.output.width / scale, c.output.height / scale};
        std::vector<std::unique_ptr<ChildProcess>> programs;
        std::optional<Shot> shown;
        // Each program in its tile, the earlier ones in theirs again once the last has come.
        const auto all_in_tiles = [&](std::string& why) {
            shown = sway->grab(why);
            if (!shown) {
                return false;
            }
            const int count = static_cast<int>(programs.size());
            for (int i = 0; i < count; ++i) {
                const core::Size tile{output.width / count, output.height};
                const ToplevelLog log = log_of(*programs[i]);
                if (!programs[i]->running() || log.attached.empty() ||
                    log.attached.back() != tile) {
                    why = std::string{"window "}
                              .append(std::to_string(i + 1))
                              .append(" is not drawn at its tile, ")
                              .append(describe(tile))
                              .append(": ")
                              .append(describe(log));
                    return false;
                }
                const core::Rect in_pixels{i * tile.width * scale, 0, tile.width * scale,
                                           tile.height * scale};
                if (const auto mismatch =
                        whole_picture_mismatch(*shown, in_pixels, *first_screen)) {
                    why = std::string{"window "}
                              .append(std::to_string(i + 1))
                              .append(": ")
                              .append(*mismatch);
                    return false;
                }
            }
            return true;
        };
        std::string why;
        programs.reserve(static_cast<std::size_t>(c.windows));
        for (int i = 0; i < c.windows; ++i) {
            programs.push_back(start_logged(sway->client_variables()));
            ASSERT_TRUE(programs.back()->started()) << programs.back()->error();
            EXPECT_TRUE(wait_until([&] { return all_in_tiles(why); }, patience(15)))
                << why << "; the output: " << (shown ? save_picture(*shown, c.name) : "none");
        }
        // No correction follows: the sizes drawn stay the tiles'.
        std::vector<std::size_t> drawn;
        drawn.reserve(programs.size());
        for (const auto& program : programs) {
            drawn.push_back(log_of(*program).attached.size());
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const ToplevelLog log = log_of(*programs[i]);
            EXPECT_TRUE(drawn_only_at(log, drawn[i] - 1, log.attached.at(drawn[i] - 1)))
                << "window " << i + 1 << " changed its size: " << describe(log);
        }
        EXPECT_TRUE(all_in_tiles(why)) << why;
    }
}

// A compositor may choose a floating window's size on its own, as sway's `resize set` does:
// the size is kept as it is, the whole picture between bars, and no correction follows.
TEST(NativeWayland, ASizeTheCompositorChoosesOnItsOwnIsKept) {
    std::string error;
    const auto first_screen = core_picture({}, error);
    ASSERT_TRUE(first_screen) << error;
    auto sway = PrivateSway::start(error);
    ASSERT_TRUE(sway) << error;
    auto program = start_logged(sway->client_variables());
    ASSERT_TRUE(program->started()) << program->error();
    ToplevelLog log;
    std::optional<Shot> shown;
    ASSERT_TRUE(wait_until(
        [&] {
            shown = sway->grab_window(error);
            return shown && *shown == *first_screen;
        },
        patience(15)))
        << "the first screen is not shown";
    const core::Size given{1000, 380};
    ASSERT_TRUE(sway->command("[app_id=oscilloscope] resize set 1000 px 380 px", error)) << error;
    std::optional<std::string> mismatch;
    EXPECT_TRUE(wait_until(
        [&] {
            log = log_of(*program);
            shown = sway->grab_window(error);
            mismatch = shown ? whole_picture_mismatch(*shown, {0, 0, shown->width, shown->height},
                                                      *first_screen)
                             : std::string{"no window"};
            return !log.attached.empty() && log.attached.back() == given && !mismatch;
        },
        patience(10)))
        << describe(log) << "; " << mismatch.value_or("")
        << "; the window: " << (shown ? save_picture(*shown, "given") : "none");
    const std::size_t drawn = log.attached.size();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    log = log_of(*program);
    EXPECT_TRUE(drawn_only_at(log, drawn - 1, given))
        << "the size did not stay " << describe(given) << ": " << describe(log);
    program->kill();
}

// GNOME's window manager tiles a window to the left half with Super+Left, and maximises it with
// Super+Up. The correction that the program asked for while the window was tiled was held back
// and landed once the window was untiled: it came back far larger than before, past the
// screen's edges.
TEST(NativeWayland, UnderMutterATiledOrMaximisedWindowKeepsItsSizeAndComesBackToItsOwn) {
    std::string error;
    auto mutter = PrivateMutter::start(1280, 1024, error);
    ASSERT_TRUE(mutter) << error;
    auto program = start_logged(mutter->client_variables());
    ASSERT_TRUE(program->started()) << program->error();
    const core::Size own{640, 380};
    ToplevelLog log;
    // The shortcuts act on the window that has the focus: the compositor says so with the
    // activated state, once it has shown the window.
    const bool shown = wait_until(
        [&] {
            log = log_of(*program);
            return !program->running() ||
                   (!log.attached.empty() && log.attached.back() == own &&
                    !log.configures.empty() && log.configures.back().states > 0);
        },
        patience(15));
    ASSERT_TRUE(shown && program->running())
        << "the window is not shown with the focus at " << describe(own) << ": " << describe(log)
        << "; " << program->standard_error().substr(0, 2000);
    struct Step {
        const char* name;
        std::vector<std::uint32_t> keys;
        // Whether the window is then the compositor's, at the size it configures.
        bool held;
    };
    const Step steps[] = {
        {"tiled to the left", {keysym::super, keysym::left}, true},
        {"untiled", {keysym::super, keysym::left}, false},
        {"maximised", {keysym::super, keysym::up}, true},
        {"restored", {keysym::super, keysym::down}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t configured = log_of(*program).configures.size();
        ASSERT_TRUE(mutter->press(step.keys, error)) << error;
        core::Size wanted = own;
        ASSERT_TRUE(wait_until(
            [&] {
                log = log_of(*program);
                if (log.configures.size() <= configured || log.attached.empty()) {
                    return false;
                }
                if (step.held) {
                    wanted = log.configures.back().size;
                }
                return log.attached.back() == wanted && (wanted != own) == step.held;
            },
            patience(10)))
            << "the window is not drawn at " << (step.held ? "the size given" : describe(own))
            << ": " << describe(log);
        const std::size_t drawn = log.attached.size();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        log = log_of(*program);
        EXPECT_TRUE(drawn_only_at(log, drawn - 1, wanted))
            << "the size did not stay " << describe(wanted) << ": " << describe(log);
    }
    program->kill();
}

// On a compositor that offers no seat (weston's headless backend; a kiosk without input), SDL
// crashed in its initialisation with status 139 and no word. The program says so and ends, or
// runs on the X display where there is one.
TEST(NativeWayland, WithoutASeatItEndsWithOneLineOrRunsOnTheXDisplay) {
    std::string error;
    auto weston = PrivateWeston::start(error);
    ASSERT_TRUE(weston) << error;
    {
        SCOPED_TRACE("no X display");
        ChildProcess program(OSC_PROGRAM_PATH, std::nullopt, weston->client_variables());
        ASSERT_TRUE(program.started()) << program.error();
        const auto status = program.wait_for_exit(patience(5));
        ASSERT_TRUE(status) << "the program still runs";
        EXPECT_EQ(*status, (ExitStatus{true, 1, 0})) << describe(*status);
        const std::string said = program.standard_error();
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
        EXPECT_NE(said.find("wl_seat"), std::string::npos) << "does not name the seat: " << said;
    }
    {
        SCOPED_TRACE("an X display beside it, and Wayland asked for");
        auto server = PrivateXServer::start(error);
        ASSERT_TRUE(server) << error;
        std::vector<std::string> variables = weston->client_variables();
        variables.emplace_back("SDL_VIDEODRIVER=wayland");
        ChildProcess program(OSC_PROGRAM_PATH, server->display(), variables);
        ASSERT_TRUE(program.started()) << program.error();
        auto x = XConnection::open(server->display(), error);
        ASSERT_TRUE(x) << error;
        WindowId window = 0;
        EXPECT_TRUE(wait_until(
                        [&] {
                            window = x->find_window(program.pid());
                            return window != 0 || !program.running();
                        },
                        patience(10)) &&
                    window != 0)
            << "no window on the X display; " << program.standard_error();
        if (window != 0) {
            x->request_close(window);
        }
        EXPECT_EQ(program.wait_for_exit(patience(5)), (ExitStatus{true, 0, 0}))
            << program.standard_error();
    }
}

}  // namespace
}  // namespace e2e
