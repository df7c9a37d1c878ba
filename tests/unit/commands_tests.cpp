#include "simulator/commands.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/picture/palette.hpp"
#include "simulator/animation.hpp"
#include "simulator/canvas.hpp"
#include "simulator/front_panel.hpp"
#include "simulator_fixture.hpp"

namespace {

namespace colour = core::colour;
using simulator::Stage;
using simulator_testing::ellipse;
using simulator_testing::Outcome;
using simulator_testing::Simulation;
using simulator_testing::SimulatorRun;
using simulator_testing::Stop;

using Commands = SimulatorRun;

TEST_F(Commands, OnlyTheExactLowerCaseKeysCount) {
    const std::vector<core::Key> ignored = {
        headless::key_for_character('G'), headless::key_for_character('T'),
        headless::key_for_character('P'), headless::key_for_character('Q'),
        simulator_testing::up_arrow(),    simulator_testing::function_key_1(),
        headless::key_for_character('x'),
    };
    for (const auto key : ignored) {
        platform.press(key);
    }
    entered(ellipse, 100);
    std::vector<std::string> read;
    at_step = [&] {
        if (steps > 1) {
            read.push_back(state.key);
        }
        if (steps == static_cast<int>(ignored.size()) + 2) {
            throw Stop{};
        }
    };
    ASSERT_EQ(animate(), Outcome::Stopped);
    // A special key reads as character 0 and its scan code: 72 for up, 59 for F1.
    const std::vector<std::string> expected = {
        "G", "T", "P", "Q", std::string{'\0', 72}, std::string{'\0', 59}, "x", "",
    };
    EXPECT_EQ(read, expected);
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(stages,
              (std::vector<Stage>{Stage::RestartPoint, Stage::ParameterDisplay, Stage::Animation}));
}

TEST(CommandKeys, TheKeyThatEndsAPauseCountsOneStepLater) {
    struct Case {
        const char* name;
        char ending_key;
        int steps;
        std::vector<int> pause_steps;
        Stage stage;
    };
    // The pause falls in step 2. The key that ends it is kept and acts at the end of step 3: q
    // makes that the last step, p pauses again there, and x lets the run go on to the stop in step
    // 4.
    const Case cases[] = {
        {"p then q: one more step, then the end", 'q', 3, {2}, Stage::End},
        {"p then p: one more step, paused again", 'p', 4, {2, 3}, Stage::Animation},
        {"p then x: the animation goes on", 'x', 4, {2}, Stage::Animation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        run.entered(ellipse, 100);
        run.press('p', 1);
        run.press(c.ending_key, 3);
        run.press('x', 3);  // ends a second pause
        run.stop_at_step(4);
        // The outcome is not compared because it depends on the row: q leaves the animation before
        // the stop in step 4 can take effect.
        run.animate();
        EXPECT_EQ(run.steps, c.steps);
        EXPECT_EQ(run.pause_steps, c.pause_steps);
        EXPECT_EQ(run.stage, c.stage);
    }
}

TEST(CommandKeys, GAndTStartTheirEntryFromEitherMode) {
    // The list to type follows the entry that the key starts, not the mode the run was in: ten
    // values for x-y, six for time.
    const std::vector<std::string> xy_values = {"0", "1", "0", "1", "0", "1", "0", "1", "0", "10"};
    const std::vector<std::string> time_values = {"0", "1", "0", "1", "0", "10"};
    struct Case {
        const char* name;
        float time_mode_on;
        char key;
        Stage entry;
        int switch_colour;
    };
    const Case cases[] = {
        {"g in x-y mode enters x-y again", 0, 'g', Stage::XyEntry, colour::blue},
        {"t in x-y mode switches to time mode", 0, 't', Stage::TimeEntry, colour::light_red},
        {"t in time mode enters time again", 1, 't', Stage::TimeEntry, colour::light_red},
        {"g in time mode switches to x-y mode", 1, 'g', Stage::XyEntry, colour::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        run.entered(ellipse, 10, c.time_mode_on);
        run.press(c.key, 1);
        run.type_values(c.entry == Stage::XyEntry ? xy_values : time_values);
        // Stops when the Animation stage is reached for the second time, which is why the expected
        // stages end with it.
        run.stop_at_animation(2);
        ASSERT_EQ(run.animate(), Outcome::Stopped);
        EXPECT_EQ(run.stages, (std::vector<Stage>{Stage::RestartPoint, Stage::ParameterDisplay,
                                                  Stage::Animation, c.entry, Stage::RestartPoint,
                                                  Stage::ParameterDisplay, Stage::Animation}));
        EXPECT_EQ(run.state.time_mode_on, c.entry == Stage::TimeEntry ? 1 : 0);
        EXPECT_EQ(run.state.cycle_index, 1) << "a fresh animation";
        EXPECT_EQ(run.plot_position(), 400);
        EXPECT_FALSE(run.crt_area_holds(colour::light_green))
            << "the restart cleared the old trace";
        // One pixel of the mode switch tells the modes apart: blue in x-y mode, light red in time
        // mode.
        run.expect_pixels({{"mode switch", 275, 250, c.switch_colour}});
    }
}

TEST_F(Commands, PauseHighlightsTheSampleAndCutsItsDotAfterwards) {
    entered({.ux_j = 0.3f, .ux_n = 0.5f, .fx = 1, .uy_n = 1, .fy = 1}, 8);
    press('p', 1);
    press('x', 3);
    // The paused step's sample, an eighth of a turn in: 25 pixels along the time axes from
    // x = 400, 22.56 + 37.6 sin 45 = 49.15 above the x plot's axis at y = 100 and
    // 75.2 sin 45 = 53.17 above the y plot's at y = 260; the beam at (277.3, 52.9).
    at_pause = [&] {
        expect_pixels({{"x plot spot", 423, 51, colour::white},
                       {"y plot spot", 423, 207, colour::white},
                       {"x deflection bar", 425, 75, colour::light_red},
                       {"y deflection bar", 425, 233, colour::light_magenta},
                       {"beam spot stays", 282, 53, colour::white}});
    };
    stop_at_step(3);
    ASSERT_EQ(animate(), Outcome::Stopped);
    ASSERT_EQ(pause_steps, std::vector<int>{2});
    // Both samples of the paused step lie above their time axes, so the black bars run down
    // through the lower pixel of each dot.
    expect_pixels({{"x plot spot gone", 423, 51, colour::black},
                   {"x sample dot", 424, 51, colour::light_red},
                   {"x sample dot above the bar, drawn again", 425, 50, colour::light_red},
                   {"x sample dot cut by the bar", 425, 52, colour::black},
                   {"y sample dot", 426, 207, colour::light_magenta},
                   {"y sample dot above the bar, drawn again", 425, 206, colour::light_magenta},
                   {"y sample dot cut by the bar", 425, 208, colour::black}});
}

// After a pause the markers go from the edges, the dotted part from the centre line to the DC
// point included, until the next step draws them again: so the picture shows while that step
// waits its first delay.
TEST_F(Commands, APauseTakesItsMarkersOffTheEdgesUntilTheNextStepDrawsThem) {
    entered({.ux_j = 0.3f, .ux_n = 0.5f, .fx = 1, .uy_j = 0.3f, .uy_n = 0.5f, .fy = 1}, 8);
    simulator::draw_front_panel(state, runtime);
    press('p', 1);
    press('x', 3);
    bool waited = false;
    int batches_after_the_wait = 0;
    std::optional<core::Picture> in_the_delay;
    platform.on_wait = [&] { waited = true; };
    struct Witness final : simulator::Canvas {
        simulator::RuntimeCanvas to_runtime;
        std::function<void()> before_batch;
        explicit Witness(core::Runtime& runtime) : to_runtime(runtime) {}
        void draw_line(core::PointF from, core::PointF to,
                       const core::LineOptions& options) override {
            to_runtime.draw_line(from, to, options);
        }
        void draw_circle(double x, double y, double radius, int c) override {
            to_runtime.draw_circle(x, y, radius, c);
        }
        void draw_batch(std::span<const core::Drawing> drawings) override {
            before_batch();
            to_runtime.draw_batch(drawings);
        }
    } witness(runtime);
    // The next step's first batch retires the paused spot; its second comes after the delay.
    witness.before_batch = [&] {
        if (waited && ++batches_after_the_wait == 2) {
            in_the_delay = picture();
        }
    };
    platform.on_key_read = [&] {
        if (in_the_delay) {
            throw Stop{};
        }
    };
    EXPECT_THROW(simulator::run_animation(state, runtime, witness), Stop);
    ASSERT_TRUE(in_the_delay);
    const core::Picture& p = *in_the_delay;
    // The dotted x marker ran from the centre line at x = 180 to the DC point at 224.7 on the
    // bottom edge, y = 245, a dot every fourth pixel.
    for (const int x : {180, 184, 220, 224}) {
        EXPECT_EQ(p.at(x, 245), colour::blue) << "(" << x << ", 245)";
    }
    // The y marker ran from the DC point at y = 97.3 down to the centre line at 130 on the left
    // edge, x = 26.
    for (const int y : {97, 101, 125, 129}) {
        EXPECT_EQ(p.at(26, y), colour::blue) << "(26, " << y << ")";
    }
    EXPECT_EQ(picture().at(184, 245), colour::light_red) << "and the step drew them again";
    EXPECT_EQ(picture().at(26, 101), colour::light_magenta);
}

// With four points per cycle, step 4 is the last one. The pause there must not keep the next step
// from opening cycle 2 at x = 400 or from turning the spot at the left end into a trace dot.
TEST_F(Commands, PauseInTheLastStepOfACycleEndsThatCycle) {
    entered(ellipse, 4);
    press('p', 3);
    press('x', 3);
    stop_at_step(5);
    ASSERT_EQ(animate(), Outcome::Stopped);
    EXPECT_EQ(pause_steps, std::vector<int>{4});
    EXPECT_EQ(state.cycle_index, 2);
    EXPECT_NEAR(plot_position(), 400, 1e-9);
    expect_pixels({{"the cycle's last spot retired", 33, 130, colour::light_green}});
}

TEST_F(Commands, KeysWaitingBeforeAPauseDoNotEndIt) {
    runtime.keyboard().push(headless::key_for_character('p'));
    runtime.keyboard().push(headless::key_for_character('x'));
    press('q', 5);
    entered(ellipse, 100);
    EXPECT_EQ(animate(), Outcome::Waiting);
    EXPECT_EQ(pause_steps, std::vector<int>{1});
    EXPECT_GE(platform.polls(), 6u) << "the pause waited for the scripted key";
    EXPECT_EQ(steps, 3) << "x, then q, are read by the next two steps";
    EXPECT_EQ(stage, Stage::End);
}

TEST_F(Commands, QuitLeavesThePictureAsTheStepLeftIt) {
    entered(ellipse, 100);
    press_at_poll(headless::key_for_character('q'), 3);
    press('x', 2);
    core::Picture last_step;
    at_step = [&] { last_step = picture(); };
    EXPECT_EQ(animate(), Outcome::Ended);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(text_at(27, 1, 26), "Press any key to continue ");
    EXPECT_EQ(text_colour_at(27, 1), colour::light_grey);
    const core::Picture now = picture();
    constexpr int message_row_top = 26 * 14;
    for (int y = 0; y < message_row_top; ++y) {
        for (int x = 0; x < core::picture_width; ++x) {
            ASSERT_EQ(now.at(x, y), last_step.at(x, y)) << "at (" << x << ", " << y << ")";
        }
    }
}

}  // namespace
