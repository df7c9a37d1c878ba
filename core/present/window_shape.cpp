/*
 * Keeps a window's drawing area near 640:380 and works out where in it the picture goes.
 * WindowShape takes sizes through on_resized, which can start a wait; correction ends that wait
 * and returns the size to ask for, if one is needed. That size is expected back through
 * on_resized, and settles without another correction because it already has the shape. The free
 * functions keep no state and share the same truncating conversions between width and height.
 */
#include "core/present/window_shape.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/picture/picture.hpp"

namespace core {

namespace {

// Cross-multiplied in 64 bits, so the ratios compare exactly, without rounding or overflow.
bool same_shape(Size a, Size b) {
    return static_cast<std::int64_t>(a.width) * b.height ==
           static_cast<std::int64_t>(b.width) * a.height;
}

int height_for(int width) {
    return static_cast<int>(static_cast<std::int64_t>(width) * picture_height / picture_width);
}

int width_for(int height) {
    return static_cast<int>(static_cast<std::int64_t>(height) * picture_width / picture_height);
}

constexpr Size smallest_picture_size{32, 19};

}  // namespace

bool has_picture_shape(Size size) {
    if (size.width <= 0 || size.height <= 0) {
        return false;
    }
    // One direction is enough: 642x380 passes because width 642 asks for height 381, although
    // height 380 asks for width 640.
    return std::abs(height_for(size.width) - size.height) <= 1 ||
           std::abs(width_for(size.height) - size.width) <= 1;
}

void WindowShape::on_resized(Size now, TimePoint at, Sizing sizing) {
    switch (sizing) {
        case Sizing::Managed:
            // Maximised again before the way back was taken: the size to go back to is still
            // the one the user had.
            if (!managed_ && !restore_) {
                // Read before pending_ and awaited_ are cleared below, since target() works from
                // both.
                const Size before = target();
                const bool in_shape =
                    has_picture_shape(before) || (corrected_ && same_shape(before, *corrected_));
                restore_ = in_shape ? before : largest_picture_size(before);
            }
            managed_ = true;
            pending_ = false;
            awaited_.reset();
            latest_ = now;
            settled_ = now;
            return;
        case Sizing::Given:
            managed_ = false;
            restore_.reset();
            pending_ = false;
            awaited_.reset();
            latest_ = now;
            settled_ = now;
            return;
        case Sizing::Free:
            break;
    }
    // Handled ahead of the equal-size check, so that a release at an unchanged size still starts
    // the wait after which correction() takes up restore_.
    if (managed_) {
        managed_ = false;
        // Measured from the size before: whatever size the window comes back with is the
        // window manager's, not the user's.
        latest_ = now;
        changed_at_ = at;
        pending_ = true;
        return;
    }
    // A repeated size must not restart the settle time, nor count as the answer to a correction.
    if (now == latest_) {
        return;
    }
    // The correction has landed, or something else has come instead: either way nothing is
    // awaited any longer.
    awaited_.reset();
    latest_ = now;
    changed_at_ = at;
    pending_ = true;
}

std::optional<WindowShape::TimePoint> WindowShape::settles_at() const {
    if (!pending_) {
        return std::nullopt;
    }
    return changed_at_ + settle_time;
}

// The side that changed more is kept and the other follows; on a tie the height is kept. From
// 640x380 to 800x380 gives 800x475; with a room of 1000x450 that is too tall, so the height is
// kept instead, giving 640x380.
std::optional<Size> WindowShape::shaped(Size size, Size before) const {
    if (size.width <= 0 || size.height <= 0 || size == before) {
        return std::nullopt;
    }
    if (has_picture_shape(size) || (corrected_ && same_shape(size, *corrected_))) {
        return std::nullopt;
    }
    const int width_change = std::abs(size.width - before.width);
    const int height_change = std::abs(size.height - before.height);
    bool keep_width = false;
    if (width_change != 0 && height_change == 0) {
        keep_width = true;
    } else if (width_change != 0 && height_change != 0) {
        keep_width = width_change > height_change;
    }
    const Size along_width{size.width, height_for(size.width)};
    const Size along_height{width_for(size.height), size.height};
    Size wanted = keep_width ? along_width : along_height;
    if (room_) {
        const auto fits = [&](Size s) {
            return s.width <= room_->width && s.height <= room_->height;
        };
        const auto area = [](Size s) { return static_cast<std::int64_t>(s.width) * s.height; };
        // Of the two, one grows a side and one shrinks the other; the shrinking one stays
        // wherever the window was.
        const Size other = keep_width ? along_height : along_width;
        if (!fits(wanted) && (fits(other) || area(other) < area(wanted))) {
            wanted = other;
        }
    }
    // Truncation can bring a side to 0: width 1 asks for height 0.
    if (wanted.width <= 0 || wanted.height <= 0) {
        return std::nullopt;
    }
    return wanted;
}

// The order matters: a size to restore outranks a resize still settling, whose correction is
// worked out ahead of time, and that outranks a correction already asked for.
Size WindowShape::target() const {
    if (restore_) {
        return *restore_;
    }
    if (pending_) {
        return shaped(latest_, settled_).value_or(latest_);
    }
    return awaited_.value_or(settled_);
}

std::optional<Size> WindowShape::correction(TimePoint now) {
    if (!pending_ || now < changed_at_ + settle_time) {
        return std::nullopt;
    }
    pending_ = false;
    // Saved before settled_ moves on, because shaped() needs the size from before the whole drag
    // to tell which side the user moved.
    const Size before = settled_;
    const Size size = latest_;
    settled_ = size;
    std::optional<Size> wanted;
    if (restore_) {
        wanted = *restore_;
        restore_.reset();
        if (size == *wanted) {
            return std::nullopt;
        }
    } else {
        wanted = shaped(size, before);
    }
    if (wanted) {
        corrected_ = wanted;
        awaited_ = wanted;
    }
    return wanted;
}

// For 1920x1080 the height limits: the picture is 1818x1080, placed 51 pixels from the left.
Rect picture_area(Size drawing_area) {
    if (has_picture_shape(drawing_area)) {
        return {0, 0, drawing_area.width, drawing_area.height};
    }
    const Size fitted = largest_picture_size(drawing_area);
    return {(drawing_area.width - fitted.width) / 2, (drawing_area.height - fitted.height) / 2,
            fitted.width, fitted.height};
}

Rect own_size_area(Size drawing_area, int scale) {
    const int n = std::max(scale, 1);
    const Size own{picture_width * n, picture_height * n};
    if (drawing_area.width < own.width || drawing_area.height < own.height) {
        return picture_area(drawing_area);
    }
    return {(drawing_area.width - own.width) / 2, (drawing_area.height - own.height) / 2, own.width,
            own.height};
}

// With a sharp_scale of 2, 1280x760 is Nearest and 1920x1140 is Linear.
Scaling scaling_for(const Rect& area, int sharp_scale) {
    const auto at = [&](int n) {
        return area.width == picture_width * n && area.height == picture_height * n;
    };
    return at(1) || (sharp_scale > 1 && at(sharp_scale)) ? Scaling::Nearest : Scaling::Linear;
}

Size largest_picture_size(Size space) {
    Size size{space.width, height_for(space.width)};
    if (size.height > space.height) {
        size = {width_for(space.height), space.height};
    }
    // The minimum wins over the space, so the result can be larger than a tiny `space`.
    if (size.width < smallest_picture_size.width || size.height < smallest_picture_size.height) {
        return smallest_picture_size;
    }
    return size;
}

}  // namespace core
