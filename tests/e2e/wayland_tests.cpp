// The program as a native Wayland client, on a headless compositor of the test's own, with the
// seat's keyboard there from the start, arriving once the program runs, or having come and
// gone before it started.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "core_picture.hpp"
#include "dialogue.hpp"
#include "private_sway.hpp"
#include "program_test.hpp"
#include "session.hpp"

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

}  // namespace
}  // namespace e2e
