#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace web {

// The display's refresh rate as the browser's animation frames show it: a page is told no
// rate, but the browser runs its frames at the display's. The rate comes from the last
// intervals between frames that came one after the other: those near their median, so that
// a frame the browser left out now and then (its thread busy) does not count. Needs no
// browser.
class FrameRate {
  public:
    // The browser's animation frame at `time_ms`; `follows` when it is the first frame after
    // one that was seen here too, asked for from that one. Returns the rate in hertz when it
    // is first known or has changed by more than a little since it was last returned.
    std::optional<double> frame(double time_ms, bool follows);

    // Intervals kept, and how many make a rate.
    static constexpr std::size_t kept = 15;
    static constexpr std::size_t enough = 5;

  private:
    std::array<double, kept> intervals_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::optional<double> last_ms_;
    double told_hz_ = 0;
};

}  // namespace web
