/*
 * Runs the animation headlessly and checks where the beam and the plot samples land, when old
 * spots are erased, how long a step waits and how a run ends. The animation tests first load
 * signals and points per cycle with entered(), then set hooks or script keys, and only then start
 * the run, because it goes on until something ends it. Throwing Stop from a hook breaks the run
 * off and leaves the state as that step had it, so the checks after it can still read the beam,
 * the cycle and the picture.
 */
#include "simulator/animation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/picture/palette.hpp"
#include "simulator/canvas.hpp"
#include "simulator/front_panel.hpp"
#include "simulator_fixture.hpp"

namespace {

namespace colour = core::colour;
using core::Point;
using simulator::Stage;
using simulator_testing::ellipse;
using simulator_testing::Outcome;
using simulator_testing::Signals;
using simulator_testing::Simulation;
using simulator_testing::SimulatorRun;
using simulator_testing::Stop;

using Animation = SimulatorRun;

TEST(AnimationSteps, CyclesHaveTheirCountOfSteps) {
    struct Case {
        float points_per_cycle;
        int steps;
        double last_plot_position;
    };
    // A cycle spans 200 pixels from x = 400, so one step moves 200 / points. With 100 points that
    // is 2 pixels and the last step stands at 400 + 99 x 2 = 598; with 10 points it is 20 pixels
    // and an eleventh step stands at 400 + 10 x 20 = 600. Whether the end point gets a step of its
    // own differs from case to case, so each count is pinned separately.
    const Case cases[] = {
        {100, 100, 598}, {360, 361, 600}, {10, 11, 600}, {50, 50, 596}, {1000, 1000, 599.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points_per_cycle);
        Simulation run;
        run.entered(ellipse, c.points_per_cycle);
        int cycle_steps = 0;
        double last_position = 0;
        // The throw comes before the count, so the first step of cycle 2 ends the run without
        // being counted. It has already set its own plot position, which the last check below
        // reads.
        run.at_step = [&] {
            if (run.state.cycle_index != 1) {
                throw Stop{};
            }
            ++cycle_steps;
            last_position = run.plot_position();
        };
        ASSERT_EQ(run.animate(), Outcome::Stopped);
        EXPECT_EQ(cycle_steps, c.steps);
        EXPECT_NEAR(last_position, c.last_plot_position, 0.01);
        EXPECT_NEAR(run.plot_position(), 400, 1e-4) << "the next cycle starts at the left end";
    }
}

TEST_F(Animation, RetiresTheBeamSpotAfterEveryStepButNotBeforeACycle) {
    // Four points put the samples a quarter turn apart: top, right, bottom, left. Step 5 is
    // therefore the first of cycle 2, back at the top.
    entered(ellipse, 4);
    // An earlier animation left its beam here; a fresh one must not retire it.
    state.beam_x = 100;
    state.beam_y = 100;
    state.marker_origin_x = state.marker_end_x = 180;
    state.marker_origin_y = state.marker_end_y = 130;

    at_step = [&] {
        switch (steps) {
            case 1:
                EXPECT_EQ(plot_position(), 400);
                // Retiring a spot leaves a light green dot, so a single such pixel here would mean
                // that the stale beam at (100, 100) had been retired.
                EXPECT_FALSE(crt_area_holds(colour::light_green))
                    << "no trace dot before the first retire";
                expect_pixels({{"beam spot at the top", 175, 21, colour::white}});
                break;
            case 2:
                // The spot's ring reaches 5 pixels from its centre and the trace dot only 2.
                // Around x = 180 that makes 175 background again while 178 and 182 are green; the
                // new spot at 329 shows at 334.
                expect_pixels({{"former spot erased", 175, 21, colour::blue},
                               {"trace dot in its place", 178, 21, colour::light_green},
                               {"trace dot, right", 182, 21, colour::light_green},
                               {"new spot at the right", 334, 130, colour::white}});
                break;
            case 5:
                EXPECT_EQ(state.cycle_index, 2);
                EXPECT_EQ(plot_position(), 400);
                expect_pixels({{"last spot of the cycle erased", 36, 130, colour::blue},
                               {"and left as a trace dot", 33, 130, colour::light_green},
                               {"the new cycle's spot", 175, 21, colour::white}});
                throw Stop{};
            default:
                break;
        }
    };
    // The checks sit inside the hook, so a run that ended early would skip them silently. Stopped
    // proves that step 5 was reached.
    ASSERT_EQ(animate(), Outcome::Stopped);
}

TEST(AnimationSteps, SamplesLandWhereTheSignalsPutThem) {
    const Signals rising_line{.ux_n = 1, .fx = 1, .uy_n = 1, .fy = 1};
    // The phase offset is added before the frequency multiplies. With 8 points, step 2 is at 45
    // degrees, so y takes the sine of 2 x (45 + 45) = 180 degrees and lies on the centre line at
    // 130, while x is 180 + 148.896 sin 45 = 285.285. Multiplying first would give 135 degrees and
    // another height.
    const Signals double_frequency{.ux_n = 1, .fx = 1, .uy_n = 1, .tetay = 45, .fy = 2};
    struct Case {
        const char* name;
        Signals signals;
        float points_per_cycle;
        int step;
        double beam_x, beam_y;
        // The beam spot's centre pixel, and the sample's on the y plot: 200 pixels of time
        // axis from x = 400 in a cycle, 0.94 x 80 = 75.2 up and down from y = 260.
        Point spot, sample;
    };
    // Half axes 1.98 x 0.94 x 80 = 148.896 across and 1.45 x 0.94 x 80 = 109.04 up and down.
    const Case cases[] = {
        {"ellipse at phase 0", ellipse, 4, 1, 180, 20.96, {180, 21}, {400, 185}},
        {"ellipse at a quarter turn", ellipse, 4, 2, 328.896, 130, {329, 130}, {450, 260}},
        {"ellipse at half a turn", ellipse, 4, 3, 180, 239.04, {180, 239}, {500, 335}},
        {"ellipse at three quarters", ellipse, 4, 4, 31.104, 130, {31, 130}, {550, 260}},
        {"rising line goes up to the right",
         rising_line,
         4,
         2,
         328.896,
         20.96,
         {329, 21},
         {450, 185}},
        {"rising line, lower left end", rising_line, 4, 4, 31.104, 239.04, {31, 239}, {550, 335}},
        {"phase scales with frequency, phase 0",
         double_frequency,
         8,
         1,
         180,
         20.96,
         {180, 21},
         {400, 185}},
        {"phase scales with frequency, 1/8 turn",
         double_frequency,
         8,
         2,
         285.2853,
         130,
         {285, 130},
         {425, 260}},
        {"phase scales with frequency, 1/4 turn",
         double_frequency,
         8,
         3,
         328.896,
         239.04,
         {329, 239},
         {450, 335}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        run.entered(c.signals, c.points_per_cycle);
        run.stop_at_step(c.step);
        ASSERT_EQ(run.animate(), Outcome::Stopped);
        EXPECT_NEAR(run.state.beam_x, c.beam_x, 1e-3);
        EXPECT_NEAR(run.state.beam_y, c.beam_y, 1e-3);
        // The ring is wider than it is high, hence 5 pixels to the right but 4 down. On the plot,
        // black at x - 2 beside the dot's colour at x - 1 shows that the larger white spot was
        // erased and only the small dot stayed.
        run.expect_pixels({{"beam spot, right", c.spot.x + 5, c.spot.y, colour::white},
                           {"beam spot, bottom", c.spot.x, c.spot.y + 4, colour::white},
                           {"y sample dot", c.sample.x - 1, c.sample.y, colour::light_magenta},
                           {"plot spot removed", c.sample.x - 2, c.sample.y, colour::black}});
    }
}

TEST_F(Animation, TimeModeSweepsAcrossWithTheXDcLevelOfTheLastXyEntry) {
    // Left over from an x-y entry: only the DC component shows in time mode.
    entered({.ux_j = 0.3f, .ux_n = 0.5f, .tetax = 50, .fx = 3, .uy_n = 0.5f, .fy = 1}, 100, 1);
    // The ramp replaces the x signal and runs from -75.2 upwards, so the beam starts at 180 - 1.98
    // x 75.2 = 31.104. Step 26 is 25 of 100 points in, a quarter turn, where y peaks at 0.5 x 75.2
    // = 37.6.
    at_step = [&] {
        if (steps == 1) {
            EXPECT_NEAR(state.beam_x, 31.104, 1e-3);
            EXPECT_NEAR(state.x_deflection, -75.2, 1e-4);
            expect_pixels({{"x plot ramp starts at its bottom", 399, 175, colour::light_red}});
        } else if (steps == 26) {
            EXPECT_NEAR(state.beam_y, 130 - 1.45 * 37.6, 1e-3) << "y follows its signal";
        } else if (steps == 100) {
            // After 99 of 100 points the ramp is at -75.2 + 99 x 1.504 = 73.696, which puts the
            // beam at 180 + 1.98 x 73.696 = 325.918. The DC level, 0.3 x 75.2 = 22.56, does not
            // shift the beam; it shows only in the DC line and the marker, whose dotted part ends
            // near 180 + 1.98 x 22.56 = 224.7.
            EXPECT_NEAR(state.beam_x, 325.918, 1e-3);
            EXPECT_NEAR(state.x_dc_level, 22.56, 1e-5);
            expect_pixels({{"x DC line on the x plot", 404, 77, colour::light_red},
                           {"x DC line is dotted", 405, 77, colour::black},
                           {"dotted x marker from the centre", 184, 245, colour::light_red},
                           {"between its dots", 185, 245, colour::blue},
                           {"solid x marker from the DC point", 226, 245, colour::light_red}});
            throw Stop{};
        }
    };
    ASSERT_EQ(animate(), Outcome::Stopped);
}

TEST(AnimationSteps, BusyDelayMakesWholePasses) {
    struct Case {
        float delay;
        float passes;
    };
    // The counter starts at 1 and runs while it does not exceed the delay. A delay of 2.5 makes
    // passes 1 and 2 and leaves the counter at 3; a delay below 1 makes none and leaves it at 1.
    const Case cases[] = {{0, 0}, {-5, 0}, {0.5f, 0}, {1, 1}, {2.5f, 2}, {1000, 1000}};
    simulator::SimulatorState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        state.animation_delay = c.delay;
        simulator::busy_delay(state);
        EXPECT_EQ(state.delay_index - 1, c.passes) << "the counter ends one past its passes";
    }
    // A delay the counter could never count to still ends.
    state.animation_delay = 3.4e38f;
    simulator::busy_delay(state);
    // This is 2 to the 24th, where adding 1 to a float gives the same value back. The counter can
    // climb no further, so the loop has to end there instead of waiting to pass the delay.
    EXPECT_EQ(state.delay_index, 16777216.0f);
}

// The animation's pace is its delay: every step waits `animation_delay` passes after the
// former beam spot is retired and again after the new marks are drawn, and nowhere else, so
// that each picture stays for as long as the other. A canvas and the key reads note the order
// of what the steps do; the delay counter, set aside before each look, tells whether a delay
// ran since the last one, and with how many passes.
TEST_F(Animation, EveryStepDelaysOnceAfterEachOfItsTwoDrawings) {
    constexpr float delay = 3;
    // No delay can leave this value behind, because even one without passes leaves the counter at
    // 1.
    constexpr float not_counted = -1;
    entered(ellipse, 4);
    state.animation_delay = delay;
    // Drawn straight to the runtime, before the witness exists, so that the panel's own drawings
    // stay out of the trace.
    simulator::draw_front_panel(state, runtime);

    // 'w': a delay of the entered passes, '?': one of another count, 'd': a drawing, 'k': a
    // key read, which ends a step.
    std::string trace;
    // Setting the counter back after each look keeps one delay from being noted twice. A full
    // delay of 3 leaves 4, and 4 - 1 matches; any other count becomes '?' and fails the string
    // comparisons below.
    const auto look = [&] {
        if (state.delay_index != not_counted) {
            trace += state.delay_index - 1 == delay ? 'w' : '?';
            state.delay_index = not_counted;
        }
    };
    struct Witness final : simulator::Canvas {
        simulator::RuntimeCanvas to_runtime;
        std::function<void()> look;
        std::string& trace;
        Witness(core::Runtime& runtime, std::string& t) : to_runtime(runtime), trace(t) {}
        void draw_line(core::PointF from, core::PointF to,
                       const core::LineOptions& options) override {
            note();
            to_runtime.draw_line(from, to, options);
        }
        void draw_circle(double x, double y, double radius, int colour) override {
            note();
            to_runtime.draw_circle(x, y, radius, colour);
        }
        void draw_batch(std::span<const core::Drawing> drawings) override {
            note();
            to_runtime.draw_batch(drawings);
        }
        // Looks before it adds its own letter, so a delay that ran ahead of this drawing stands
        // ahead of it in the trace. The callers note first and forward afterwards, and the picture
        // is still drawn.
        void note() {
            look();
            trace += 'd';
        }
    } witness(runtime, trace);
    // Must be set before the run: the first drawing calls it, and calling an empty std::function
    // throws.
    witness.look = look;
    int keys_read = 0;
    // Twelve key reads at four points per cycle cover three cycles, so the trace includes the
    // change from one cycle to the next twice.
    platform.on_key_read = [&] {
        look();
        trace += 'k';
        if (++keys_read == 12) {
            throw Stop{};
        }
    };
    state.delay_index = not_counted;
    EXPECT_THROW(simulator::run_animation(state, runtime, witness), Stop);

    // Split into steps, each ending with its key read.
    std::vector<std::string> steps_done;
    std::string step;
    for (const char c : trace) {
        step += c;
        if (c == 'k') {
            steps_done.push_back(step);
            step.clear();
        }
    }
    ASSERT_EQ(steps_done.size(), 12u) << trace;
    EXPECT_EQ(steps_done[0], "wdwk") << "the first step retires nothing before its delay";
    EXPECT_EQ(steps_done[1], "dwdwk") << "retired, delayed, drawn, delayed, key";
    for (std::size_t i = 1; i < steps_done.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // The end of a cycle retires its last spot with drawings of its own before the step.
        const std::string& s = steps_done[i];
        const std::size_t first_delay = s.find('w');
        ASSERT_NE(first_delay, std::string::npos) << s;
        // Everything before the first delay must be drawings, at least one, and the rest exactly
        // "wdwk". A step that opens a cycle may thus read "ddwdwk", but a delay between its
        // retiring drawings would fail.
        EXPECT_GE(first_delay, 1u) << s;
        EXPECT_EQ(s.substr(0, first_delay), std::string(first_delay, 'd')) << s;
        EXPECT_EQ(s.substr(first_delay), "wdwk") << s;
    }
}

TEST(AnimationSteps, ValuesFarOutsideStillDrawSafelyAndReadAKeyEveryStep) {
    struct Case {
        const char* name;
        Signals signals;
        float points_per_cycle;
    };
    // Values of 3e38 lie just under the largest float, about 3.4e38, so scaling one by 75.2 no
    // longer fits a float. The value 1.401298e-45 is the smallest positive float.
    const Case cases[] = {
        {"huge amplitudes", {.ux_n = -3e38f, .fx = 3e38f, .uy_n = 3e38f, .fy = 1}, 10},
        {"huge negative DC components", {.ux_j = -3e38f, .uy_j = -3e38f}, 10},
        {"huge phases",
         {.ux_n = 1, .tetax = 3e38f, .fx = 1, .uy_n = 1, .tetay = -3e38f, .fy = 1},
         10},
        {"points per cycle too many to finish a cycle", ellipse, 1e30f},
        {"points per cycle so few the plot runs off", ellipse, 1.401298e-45f},
        {"a fraction of a point per cycle", ellipse, 0.3f},
        {"no points per cycle", ellipse, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        run.entered(c.signals, c.points_per_cycle);
        // The key arrives at the twentieth poll, so ending after exactly 20 steps shows that each
        // step polled once, whatever its values were.
        run.press_at_poll(headless::key_for_character('q'), 20);
        EXPECT_EQ(run.animate(), Outcome::Waiting);
        EXPECT_EQ(run.stage, Stage::End);
        EXPECT_EQ(run.steps, 20);
    }
}

TEST_F(Animation, NegativePointsPerCycleRunEmptyCyclesToTheEnd) {
    // With no steps, no key could end this run; only the limit of 50000 cycles does, and the cycle
    // counter stops one past it.
    entered(ellipse, -5);
    EXPECT_EQ(animate(), Outcome::Waiting);
    EXPECT_EQ(stage, Stage::End);
    EXPECT_EQ(steps, 0) << "no step, so no key was read";
    EXPECT_EQ(state.cycle_index, 50001);
    EXPECT_EQ(text_at(27, 1, 25), "Press any key to continue");
}

TEST_F(Animation, EndsByItselfAfterTheCycleLimit) {
    // Half a point per cycle moves the plot 200 / 0.5 = 400 pixels a step. The second position,
    // 800, is already past the end at 600, so each cycle has a single step.
    entered(ellipse, 0.5f);
    EXPECT_EQ(animate(), Outcome::Waiting);
    EXPECT_EQ(stage, Stage::End);
    EXPECT_EQ(steps, 50000) << "one step per cycle";
    EXPECT_EQ(state.cycle_index, 50001);
    EXPECT_EQ(text_at(27, 1, 25), "Press any key to continue");
    EXPECT_EQ(text_colour_at(27, 1), colour::light_grey) << "in the colour every step sets";
}

}  // namespace
