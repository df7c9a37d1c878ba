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

// The presenter: while the picture changes, about 30 times a second it copies the picture and
// its palette out of the screen when the change counter moved, converts them outside the
// screen's lock into the target's texture and shows it. Frames come at whole numbers of the
// display's refresh periods, so that each stays on the display as long as the one before it.
// A frame slot is spent only by a frame that was made: a slot that finds nothing new puts it
// at rest, and the window loop may wait without a timeout, since the next change wakes it
// through the screen's waker and is shown at once. Time comes from the clock it is given, so
// that it can be driven on virtual time.
class Presenter {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Duration = std::chrono::steady_clock::duration;

    // With no refresh rate known: 30 frames a second.
    static constexpr Duration default_frame_interval =
        std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / 30));
    // Frames are at most this many a second, whatever the display's rate.
    static constexpr int most_frames_per_second = 34;

    // The time between frames while the picture keeps changing, on a display that refreshes
    // `refresh_hz` times a second: the fewest whole refresh periods that keep to
    // most_frames_per_second (2 at 60 Hz, 4 at 120, 5 at 144). A rate that is unknown (0) or
    // that no display has gives default_frame_interval.
    static Duration frame_interval_for(double refresh_hz);

    explicit Presenter(const Screen& screen, Clock clock = std::chrono::steady_clock::now);

    // From now on frames go to `target`, whose texture holds pixels in `layout`; until then
    // there is nothing to show and nothing to wait for. The target outlives the presenter's
    // use of it.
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
    // The refresh rate of the display the window is on, as the window system tells it; 0 when
    // it does not. The next slot keeps its time; the ones after it follow the new rate.
    void set_refresh_rate(double refresh_hz);
    Duration frame_interval() const { return interval_; }

    // One turn of the window loop: shows a frame when its slot has come and there is
    // something to show. Returns how long the loop may then wait for window events before
    // the next turn, at least 1 ms; nothing when it may wait until an event comes, which the
    // next change of the picture sends through the screen's waker.
    std::optional<std::chrono::milliseconds> turn();
    // The same, for a loop that turns on the display's own frames (a page's animation frames),
    // at the time of the frame `frame`: a slot is taken at the frame nearest to it, and the
    // slots after it are counted from that frame, so that every frame of a moving picture
    // stays on the display for the same number of refreshes.
    std::optional<std::chrono::milliseconds> turn_at_frame(
        std::chrono::steady_clock::time_point frame);

  private:
    enum class Outcome { Shown, NothingNew, UploadFailed };

    Outcome present();
    // A turn at `now`, taking a slot that is less than `early` away.
    std::optional<std::chrono::milliseconds> turn_at(std::chrono::steady_clock::time_point now,
                                                     Duration early, bool on_frame);

    const Screen& screen_;
    Clock clock_;
    FrameTarget* target_ = nullptr;
    PixelLayout layout_;
    Duration interval_ = default_frame_interval;
    // Half a refresh period: how early a turn on the display's frames may take a slot. Until
    // the rate is known, that of the commonest displays, 60 Hz.
    Duration half_period_ = default_frame_interval / 4;
    // The time of the next slot; once in the past, a frame is shown as soon as there is one.
    std::chrono::steady_clock::time_point next_frame_{};
    bool needs_present_ = true;
    int own_scale_ = 0;
    int desktop_scale_ = 1;
    // The copy holds a change that the texture does not have yet.
    bool upload_pending_ = false;
    // The last slot that came had nothing new to show, and is not spent; so before the first.
    bool at_rest_ = true;
    std::uint64_t shown_changes_ = 0;
    // The picture as last copied, converted outside the screen's lock.
    std::unique_ptr<Picture> frame_ = std::make_unique<Picture>();
};

}  // namespace core
