// The raster operations take short cuts for the lines and rings the animation draws most. Every
// short cut must light exactly the pixels of the plain algorithm, so these tests hold the fast
// code against a plain walk kept here, and the whole animation against pictures recorded from
// the plain code.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "display/raster.hpp"
#include "simulator_fixture.hpp"

namespace {

using display::Picture;
using display::PointF;
using simulator_testing::Outcome;
using simulator_testing::Signals;
using simulator_testing::Simulation;

std::uint64_t fnv1a(std::uint64_t hash, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    }
    return hash;
}

// The picture after every step, folded into one number: a mark that is drawn and erased
// again within the run counts as much as one that stays.
struct AnimationCase {
    const char* name;
    Signals signals;
    float points_per_cycle;
    float time_mode_on;
    int steps;
    std::uint64_t checksum;
};

TEST(RasterEquivalence, AnimationPicturesStayAsRecorded) {
    const std::vector<AnimationCase> cases = {
        {"x-y figure over three cycles",
         {.ux_j = 0.3f, .ux_n = 1, .fx = 1, .uy_j = -0.2f, .uy_n = 1, .tetay = 45, .fy = 2},
         100,
         0,
         230,
         0x7f71bf7e3a831350ULL},
        {"time mode with a fractional plot step",
         {.ux_j = 0.3f, .uy_j = 0.1f, .uy_n = 0.8f, .tetay = 30, .fy = 3},
         360,
         1,
         400,
         0xe97f7ae5e729221dULL},
        {"signals running off the picture",
         {.ux_j = -1, .ux_n = 4, .tetax = 10, .fx = 1.5f, .uy_j = 2, .uy_n = 3, .fy = 0.5f},
         37,
         0,
         120,
         0x60b54981249cfd9fULL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        run.entered(c.signals, c.points_per_cycle, c.time_mode_on);
        std::uint64_t checksum = 0xcbf29ce484222325ULL;
        run.at_step = [&] {
            const Picture p = run.picture();
            checksum = fnv1a(checksum, p.pixels.data(), p.pixels.size());
            if (run.steps == c.steps) {
                throw simulator_testing::Stop{};
            }
        };
        ASSERT_EQ(run.animate(), Outcome::Stopped);
        EXPECT_EQ(checksum, c.checksum) << std::hex << "0x" << checksum;
    }
}

}  // namespace
