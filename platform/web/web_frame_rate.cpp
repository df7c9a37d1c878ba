#include "platform/web/web_frame_rate.hpp"

#include <algorithm>
#include <cmath>

namespace web {

namespace {

// No display refreshes more slowly than this; a longer gap is the page's, not the display's.
constexpr double longest_interval_ms = 100;
// A rate that moves by less than this is the frames' jitter, not another display.
constexpr double change = 0.01;

}  // namespace

std::optional<double> FrameRate::frame(double time_ms, bool follows) {
    const std::optional<double> last = last_ms_;
    last_ms_ = time_ms;
    if (!follows || !last || !std::isfinite(time_ms)) {
        return std::nullopt;
    }
    const double interval = time_ms - *last;
    if (!(interval > 0 && interval <= longest_interval_ms)) {
        return std::nullopt;
    }
    intervals_[next_] = interval;
    next_ = (next_ + 1) % kept;
    count_ = std::min(count_ + 1, kept);
    if (count_ < enough) {
        return std::nullopt;
    }
    // The median says which intervals are one period (a left-out frame makes one of two); the
    // mean of those evens out the jitter of the frames' times.
    std::array<double, kept> sorted = intervals_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(sorted.begin(), middle, end);
    const double median = *middle;
    double sum = 0;
    int periods = 0;
    for (auto i = sorted.begin(); i != end; ++i) {
        if (std::abs(*i - median) <= 0.25 * median) {
            sum += *i;
            ++periods;
        }
    }
    const double hz = 1000 * periods / sum;
    if (told_hz_ > 0 && std::abs(hz - told_hz_) <= change * told_hz_) {
        return std::nullopt;
    }
    told_hz_ = hz;
    return hz;
}

}  // namespace web
