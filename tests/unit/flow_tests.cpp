#include "simulator/flow.hpp"

#include <gtest/gtest.h>

#include <cstdint>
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
