#include "core/present/presenter.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace core {

namespace {

// The window loop waits whole milliseconds: rounded to the nearest, a turn comes within half a
// millisecond of its slot, and one that comes that little early takes the slot rather than
// waking once more for the rest.
constexpr auto wait_tolerance = std::chrono::microseconds(500);

// Rates outside these are no display's: a window system that tells one does not know.
constexpr double lowest_refresh_hz = 20;
constexpr double highest_refresh_hz = 1000;

bool believable(double refresh_hz) {
    return std::isfinite(refresh_hz) && refresh_hz >= lowest_refresh_hz &&
           refresh_hz <= highest_refresh_hz;
}

Presenter::Duration seconds(double s) {
    return std::chrono::duration_cast<Presenter::Duration>(std::chrono::duration<double>(s));
}

}  // namespace

Presenter::Duration Presenter::frame_interval_for(double refresh_hz) {
    if (!believable(refresh_hz)) {
        return default_frame_interval;
    }
    const double periods = std::max(1.0, std::ceil(refresh_hz / most_frames_per_second));
    return seconds(periods / refresh_hz);
}

Presenter::Presenter(const Screen& screen, Clock clock)
    : screen_(screen), clock_(std::move(clock)) {}

void Presenter::set_target(FrameTarget& target, const PixelLayout& layout) {
    target_ = &target;
    layout_ = layout;
    // A new texture holds nothing yet.
    upload_pending_ = true;
    needs_present_ = true;
}

void Presenter::refresh() { needs_present_ = true; }

void Presenter::set_own_scale(int own_scale) {
    own_scale_ = own_scale;
    needs_present_ = true;
}

void Presenter::set_desktop_scale(int desktop_scale) {
    desktop_scale_ = desktop_scale;
    needs_present_ = true;
}

void Presenter::set_refresh_rate(double refresh_hz) {
    interval_ = frame_interval_for(refresh_hz);
    half_period_ = believable(refresh_hz) ? seconds(0.5 / refresh_hz) : default_frame_interval / 4;
}

Presenter::Outcome Presenter::present() {
    if (screen_.copy_if_changed(shown_changes_, *frame_)) {
        upload_pending_ = true;
    }
    if (!upload_pending_ && !needs_present_) {
        return Outcome::NothingNew;
    }
    if (upload_pending_) {
        const std::optional<PixelRows> rows = target_->begin_upload();
        if (!rows) {
            // The copy stays pending, and the presenter is not at rest: the next slot tries
            // again with whatever is newest then.
            return Outcome::UploadFailed;
        }
        convert_frame(*frame_, palette_lookup(frame_->palette, layout_), rows->pixels, rows->pitch);
        target_->end_upload();
        upload_pending_ = false;
    }
    needs_present_ = false;
    const Size drawing_area = target_->drawing_area();
    const Rect area =
        own_scale_ > 0 ? own_size_area(drawing_area, own_scale_) : picture_area(drawing_area);
    target_->show(area, scaling_for(area, own_scale_ > 0 ? own_scale_ : desktop_scale_));
    return Outcome::Shown;
}

std::optional<std::chrono::milliseconds> Presenter::turn() {
    return turn_at(clock_(), wait_tolerance, false);
}

std::optional<std::chrono::milliseconds> Presenter::turn_at_frame(
    std::chrono::steady_clock::time_point frame) {
    return turn_at(frame, half_period_, true);
}

std::optional<std::chrono::milliseconds> Presenter::turn_at(
    std::chrono::steady_clock::time_point now, Duration early, bool on_frame) {
    using std::chrono::milliseconds;
    // Nothing to show yet; the window's arrival turns again.
    if (target_ == nullptr) {
        return std::nullopt;
    }
    // The drawing stopped for a key: what it drew shows now, since no motion follows that an
    // early frame could make uneven.
    const bool settled = screen_.settled_beyond(shown_changes_);
    if (now + early >= next_frame_ || settled) {
        const bool rested = at_rest_;
        at_rest_ = present() == Outcome::NothingNew;
        // A slot that found nothing new stays where it is, already come: the next change is
        // shown at once instead of waiting for a slot that no frame used. A failed upload
        // spends it, so that a texture that keeps refusing is asked once a slot.
        if (!at_rest_) {
            // The next slot is counted from this one, so that the frames keep their pace when
            // the loop turns a little late; on the display's frames from the frame that took
            // it, since that is when the display shows it; and after a rest, or a turn later
            // than a whole interval, from now.
            const bool from_now = rested || on_frame || settled || next_frame_ + interval_ <= now;
            next_frame_ = (from_now ? now : next_frame_) + interval_;
        }
    }
    // At rest, the presenter sleeps until the next change or a window event wakes it. While the
    // picture moves it keeps to its slots, woken by nothing else.
    if (at_rest_ && !needs_present_) {
        if (screen_.arm_wake(shown_changes_)) {
            return std::nullopt;
        }
        // With nothing to wake it, it looks again a slot later; a change that came meanwhile
        // is shown at the next turn.
        if (!screen_.can_wake() && next_frame_ <= now) {
            next_frame_ = now + interval_;
        }
    }
    // From the time after the frame: counted from before it, the wait would end late by what
    // the frame took to convert and show.
    const auto wait = std::chrono::round<milliseconds>(next_frame_ - clock_());
    return std::max(wait, milliseconds{1});
}

}  // namespace core
