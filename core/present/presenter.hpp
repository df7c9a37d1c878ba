#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/picture/picture.hpp"
#include "core/present/frame_conversion.hpp"
#include "core/present/frame_target.hpp"
#include "core/present/screen.hpp"
#include "core/present/window_shape.hpp"

namespace core {

// The presenter: about every 30 ms while the picture changes, it copies the picture and its
// palette out of the screen when the change counter moved, converts them outside the screen's
// lock into the target's texture and shows it. A frame slot with nothing new puts it at rest:
// then the window loop may wait without a timeout, since the next change wakes it through
// the screen's waker, and a frame is shown at once, or at its slot when the last one was
// recent. Time comes from the clock it is given, so that it can be driven on virtual time.
class Presenter {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // While the picture changes without pause, a frame shows drawing up to one interval plus
    // one presentation old; 30 ms keeps that well inside 40 ms and is still about 30 frames a
    // second.
    static constexpr int frame_interval_ms = 30;

    explicit Presenter(const Screen& screen, Clock clock = std::chrono::steady_clock::now);

    // From now on frames go to `target`, whose texture holds pixels in `layout`; until then
    // the presenter only keeps to its slots. The target outlives the presenter's use of it.
    void set_target(FrameTarget& target, const PixelLayout& layout);
    // The window lost or moved what it showed (exposed, resized, restored): show the frame
    // again at the next slot even when the picture did not change.
    void refresh();
    // While `own_scale` is a whole scale (not 0), a drawing area that holds the picture at its
    // own size times that scale shows it so, centred (own_size_area), not as large as it fits
    // (picture_area), and sharp: for a web page, whose size the program cannot choose.
    // Refreshes too.
    void set_own_scale(int own_scale);
    // The whole scale the desktop draws at, at which the window opens: the picture fills the
    // drawing area, and is sharp only at its own size times this scale (or at its own size).
    // Refreshes too.
    void set_desktop_scale(int desktop_scale);

    // One turn of the window loop: shows a frame when its slot has come and there is
    // something to show. Returns how long the loop may then wait for window events before
    // the next turn, at least 1 ms; nothing when it may wait until an event comes, which the
    // next change of the picture sends through the screen's waker.
    std::optional<std::chrono::milliseconds> turn();

  private:
    enum class Outcome { Shown, NothingNew, UploadFailed };

    Outcome present();

    const Screen& screen_;
    Clock clock_;
    FrameTarget* target_ = nullptr;
    PixelLayout layout_;
    std::chrono::steady_clock::time_point next_frame_{};
    bool needs_present_ = true;
    int own_scale_ = 0;
    int desktop_scale_ = 1;
    // The copy holds a change that the texture does not have yet.
    bool upload_pending_ = false;
    // The last frame slot had nothing new to show.
    bool at_rest_ = false;
    std::uint64_t shown_changes_ = 0;
    // The picture as last copied, converted outside the screen's lock.
    std::unique_ptr<Picture> frame_ = std::make_unique<Picture>();
};

}  // namespace core
