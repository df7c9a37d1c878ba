/*
 * Runs counting_loop over a table of starts, limits and steps, comparing the passes made and the
 * value left in the caller's float counter, then checks a body that ends the loop early.
 */
#include <gtest/gtest.h>

#include <vector>

#include "simulator/counting_loop.hpp"

namespace {

using simulator::counting_loop;
using simulator::Pass;

struct LoopCase {
    const char* name;
    double start, limit, step;
    int passes;
    float after;
};

TEST(CountingLoop, CountsByTheDoublePrecisionSum) {
    constexpr double two_pi = 6.283185308;
    // A pass is made while the running sum has not gone beyond the limit, so rounding decides the
    // last one: 360 steps of two_pi / 360 still count as within it and give pass 361, while 100
    // steps of two_pi / 100 do not give pass 101.
    const std::vector<LoopCase> cases = {
        {"one to eleven", 1, 11, 1, 11, 12.0f},
        {"start above limit makes no pass", 5, 4, 1, 0, 5.0f},
        {"downward", 4, 1, -1, 4, 0.0f},
        {"downward start below limit", 1, 4, -1, 0, 1.0f},
        {"fractional limit counts whole passes", 1, 2.5, 1, 2, 3.0f},
        {"100 points per cycle", 0, two_pi, two_pi / 100, 100, 6.2831855f},
        {"360 points per cycle make one pass more", 0, two_pi, two_pi / 360, 361, 6.30062f},
        {"10 points per cycle make one pass more", 0, two_pi, two_pi / 10, 11, 6.911504f},
        {"50 points per cycle", 0, two_pi, two_pi / 50, 50, 6.2831855f},
        {"1000 points per cycle", 0, two_pi, two_pi / 1000, 1000, 6.28325f},
        {"negative step from 0 to 2 pi", 0, two_pi, -two_pi / 7, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A loop without passes must still store its start: 5 to 4 by 1 leaves 5, not -99.
        float counter = -99;
        int passes = 0;
        counting_loop(counter, c.start, c.limit, c.step, [&] { ++passes; });
        EXPECT_EQ(passes, c.passes);
        EXPECT_NEAR(counter, c.after, 1e-4);
    }
}

TEST(CountingLoop, BodyCanLeave) {
    float counter = 0;
    int passes = 0;
    const bool finished = counting_loop(counter, 1, 10, 1, [&] {
        ++passes;
        // Leaving on the third pass skips the step to 4.
        return counter == 3 ? Pass::Leave : Pass::Next;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(counter, 3.0f);
}

}  // namespace
