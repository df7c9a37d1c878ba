#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/web/web_frame_rate.hpp"

namespace {

using web::FrameRate;

// The browser's frames as a page sees them: times on the display's refreshes, a little off
// them, with frames left out while the page's thread is busy.
struct Frames {
    double period_ms;
    // Every this many frames one is left out; 0: none.
    int left_out_every = 0;
    double jitter_ms = 0;

    double time(int frame) const {
        return 1000 + frame * period_ms + (frame % 2 == 0 ? jitter_ms : -jitter_ms);
    }
};

// The rates told while the frames come, one after the other, each asked for from the last.
std::vector<double> told(FrameRate& rate, const Frames& frames, int first, int count,
                         bool follows_first) {
    std::vector<double> rates;
    for (int frame = first; frame < first + count; ++frame) {
        if (frames.left_out_every > 0 && frame % frames.left_out_every == 0) {
            continue;
        }
        if (const auto hz = rate.frame(frames.time(frame), frame != first || follows_first)) {
            rates.push_back(*hz);
        }
    }
    return rates;
}

TEST(FrameRate, TellsTheDisplaysRateOnceItIsSeenAndAgainWhenItChanges) {
    struct RateCase {
        const char* name;
        Frames frames;
        double hz;
    };
    const std::vector<RateCase> cases = {
        {"60 Hz", {1000.0 / 60}, 60},
        {"59.94 Hz, its frames' times a little off", {1000.0 / 59.94, 0, 0.2}, 59.94},
        {"144 Hz", {1000.0 / 144}, 144},
        {"60 Hz, a frame left out now and then", {1000.0 / 60, 4}, 60},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRate rate;
        const std::vector<double> rates = told(rate, c.frames, 0, 200, false);
        ASSERT_EQ(rates.size(), 1u) << "told once, not at every frame";
        EXPECT_NEAR(rates[0], c.hz, c.hz * 0.01);
    }

    FrameRate rate;
    ASSERT_EQ(told(rate, {1000.0 / 60}, 0, 100, false).size(), 1u);
    const std::vector<double> moved = told(rate, {1000.0 / 120}, 200, 100, false);
    ASSERT_FALSE(moved.empty()) << "the window went to a display of another rate";
    EXPECT_NEAR(moved.back(), 120, 1);
}

// A page asks for frames only while its picture moves: the gap between the last frame of one
// run and the first of the next is no refresh period, however long it is.
TEST(FrameRate, CountsOnlyFramesThatFollowEachOther) {
    FrameRate rate;
    const Frames at_60{1000.0 / 60};
    // Runs of three frames, too short to tell a rate, with rests of 25 ms between them.
    for (int run = 0; run < 50; ++run) {
        ASSERT_FALSE(rate.frame(run * 75.0, false));
        ASSERT_FALSE(rate.frame(run * 75.0 + 25, false)) << "a rest, not a frame interval";
    }
    EXPECT_EQ(told(rate, at_60, 0, FrameRate::enough, false).size(), 0u)
        << "the first frame of a run starts no interval";
    EXPECT_EQ(told(rate, at_60, FrameRate::enough, 1, true).size(), 1u);
    EXPECT_FALSE(rate.frame(1e9, true)) << "a long gap is not a display's";
}

}  // namespace
