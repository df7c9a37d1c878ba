#include "simulator/flow.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulator_fixture.hpp"

namespace {

using simulator::Stage;
using simulator_testing::Outcome;
using simulator_testing::SimulatorRun;

using Flow = SimulatorRun;

TEST_F(Flow, OnlyTheFirstPassAsksTheMode) {
    type("t\r");
    type_values({"0", "1", "0", "1", "0", "10"});
    press('g', 2);
    type_values({"0", "1", "0", "1", "0", "1", "0", "1", "0", "10"});
    press('q', 2);
    press('x', 1);
    EXPECT_EQ(run(), Outcome::Ended);
    EXPECT_EQ(stages,
              (std::vector<Stage>{Stage::RestartPoint, Stage::ModeQuestion, Stage::TimeEntry,
                                  Stage::RestartPoint, Stage::ParameterDisplay, Stage::Animation,
                                  Stage::XyEntry, Stage::RestartPoint, Stage::ParameterDisplay,
                                  Stage::Animation, Stage::End}));
}

// The real driver: every pass through the restart point must leave the stack as it found it.
TEST_F(Flow, AThousandModeSwitchesLeaveTheStackAsItWas) {
    constexpr int switches = 1000;
    type("t\r");
    for (int i = 0; i < switches; ++i) {
        type_values({"0", "0", "0", "1"});
        // Read by the second or third step, never by the first: only the animation's first
        // step reads keys at phase 0.
        press('t', 2);
    }
    type_values({"0", "0", "0", "1"});
    press('q', 2);
    press('x', 1);

    std::vector<std::uintptr_t> frames;
    platform.on_key_read = [&] {
        if (state.cycle_index == 1 && state.phase == 0) {
            frames.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
        }
    };
    EXPECT_THROW(simulator::run_simulator(state, runtime), headless::ProgramEnded);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(switches) + 1) << "one per animation";
    for (std::size_t i = 1; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i], frames[0]) << "animation " << i;
    }
    EXPECT_EQ(state.time_mode_on, 1);
}

}  // namespace

namespace {

using simulator_testing::Simulation;

// Start-up asks the platform for everything the window needs before the panel is drawn: it
// exists, it stretches smoothly when resized, it is moved to the middle of the desktop and it
// carries the program's title.
TEST(FlowStartUp, OpensSmoothsCentresAndNamesTheWindow) {
    Simulation run;
    run.start();
    EXPECT_TRUE(run.platform.window_exists());
    EXPECT_TRUE(run.platform.resize_smoothing()) << "a resized window keeps the picture's shape";
    EXPECT_TRUE(run.platform.window_centred()) << "the window is moved to the desktop's middle";
    EXPECT_EQ(run.platform.window_title(), "Osciloskop - simulacija rada osciloskopa");
}

// The answer to the mode question may be longer than a row: it wraps onto the rows below the
// question, and the panel above stays where it is.
TEST_F(Flow, ALongModeAnswerWrapsBelowTheQuestionWithoutMovingThePanel) {
    std::unique_ptr<core::Picture> asked;
    platform.on_wait = [&] {
        if (!asked) {
            asked = std::make_unique<core::Picture>(picture());
        }
    };
    type(std::string(210, 'x') + "\r");
    stop_before = Stage::TimeEntry;
    ASSERT_EQ(run(), Outcome::Stopped);
    ASSERT_TRUE(asked);
    EXPECT_EQ(state.answer, std::string(210, 'x'));
    const core::Picture now = picture();
    // Rows 1 to 19: everything above the parameter area.
    for (int y = 0; y < 19 * core::cell_height; ++y) {
        for (int x = 0; x < core::picture_width; ++x) {
            ASSERT_EQ(now.at(x, y), asked->at(x, y)) << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(core::row_text(now.text, 1), core::row_text(asked->text, 1));
}

// Values the entries accept drive the beam spot and the sample dots across every edge of the
// picture, where their rings are cut. Whatever is cut away must land nowhere: not in the
// palette, not in the text the cells hold, not in the program's own memory, which then goes
// on and ends normally.
TEST_F(Flow, RingsCutByTheEdgesOfThePictureLeaveThePaletteAndTheTextAlone) {
    type("g\r");
    // Ux(j), Ux(n), its phase and frequency, the same for y, the delay, the points per cycle:
    // large negative amplitudes against the DC components swing both far past both edges.
    type_values({"-2.256", "-6", "0", "1", "-2.256", "-6", "90", "1", "0", "1000"});
    // The palette start-up left, with entry 0 black again.
    const core::Palette palette = core::default_palette();
    std::optional<core::Picture> first;
    int near_top = 0;
    int near_bottom = 0;
    int near_left = 0;
    int near_right = 0;
    at_step = [&] {
        const core::Picture now = picture();
        if (!first) {
            first = now;
        }
        ASSERT_EQ(now.palette, palette) << "step " << steps;
        ASSERT_TRUE(now.text == first->text) << "step " << steps;
        // Beam spot rings of radius 5 (3.6 high) cut by an edge.
        const double x = simulator::marks::beam_spot_x(state);
        const double y = simulator::marks::beam_spot_y(state);
        near_top += std::fabs(y) < 4 ? 1 : 0;
        near_bottom += std::fabs(y - 379) < 4 ? 1 : 0;
        near_left += std::fabs(x) < 5 ? 1 : 0;
        near_right += std::fabs(x - 639) < 5 ? 1 : 0;
        if (steps == 1000) {
            // Read at once by this step, and the key after it ends the program.
            runtime.keyboard().push(headless::key_for_character('q'));
            press('x');
        }
    };
    EXPECT_EQ(run(), Outcome::Ended);
    EXPECT_EQ(steps, 1000);
    EXPECT_GT(near_top, 0) << "the beam's ring was cut by the top edge";
    EXPECT_GT(near_bottom, 0) << "and by the bottom edge";
    EXPECT_GT(near_left, 0) << "and by the left edge";
    EXPECT_GT(near_right, 0) << "and by the right edge";
}

}  // namespace
