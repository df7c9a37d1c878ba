#include "core/present/presenter.hpp"

#include <algorithm>
#include <utility>

namespace core {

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
    using std::chrono::milliseconds;
    constexpr milliseconds interval{frame_interval_ms};
    const auto now = clock_();
    if (now >= next_frame_) {
        at_rest_ = target_ != nullptr && present() == Outcome::NothingNew;
        next_frame_ += interval;
        if (next_frame_ < now) {
            next_frame_ = now + interval;
        }
    }
    // At rest, the presenter sleeps until the next change or a window event wakes it, and then
    // shows a frame at once, or at its slot when the last one was recent. While the picture
    // moves it keeps to its slots, woken by nothing else.
    if (at_rest_ && !needs_present_ && screen_.arm_wake(shown_changes_)) {
        return std::nullopt;
    }
    // Rounded up: a wait cut short by a fraction of a millisecond wakes once more, only to find
    // the slot still ahead and wait again for the rest.
    const auto wait = std::chrono::ceil<milliseconds>(next_frame_ - clock_());
    return std::max(wait, milliseconds{1});
}

}  // namespace core
