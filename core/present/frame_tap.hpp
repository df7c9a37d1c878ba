#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/picture/palette.hpp"
#include "core/present/frame_conversion.hpp"
#include "core/present/frame_target.hpp"

namespace core {

// A frame as the window showed it: the picture's pixels as indices into the colours it showed
// (at most 16, in the order they first appear), and when it was shown.
struct ShownFrame {
    std::vector<std::uint8_t> indices;
    std::vector<Rgb> colours;
    std::chrono::steady_clock::time_point shown_at{};

    friend bool operator==(const ShownFrame&, const ShownFrame&) = default;
};

// The frame the presenter wrote into rows of `layout`, `pitch` pixels apart.
ShownFrame shown_frame(const std::uint32_t* pixels, int pitch, const PixelLayout& layout);

// A frame target in front of the one that shows the frames: every frame goes on to it as it
// came, and the tap keeps the last one, so that what the window shows can be saved and recorded
// without a word of the presenter's. Called on the presenter's thread only.
class FrameTap final : public FrameTarget {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Watcher = std::function<void(const ShownFrame&)>;

    // `shown_on` takes pixels in `layout` and outlives the tap.
    explicit FrameTap(FrameTarget& shown_on, const PixelLayout& layout,
                      Clock clock = std::chrono::steady_clock::now);

    std::optional<PixelRows> begin_upload() override;
    void end_upload() override;
    Size drawing_area() override { return shown_on_.drawing_area(); }
    void show(const Rect& area, Scaling scaling) override;

    // The frame the window shows now; nothing before the first.
    std::optional<ShownFrame> last_shown() const;
    // From now on `watcher` gets every new frame once it is shown (a frame shown again, after an
    // expose or a resize, is no new one); an empty one stops it.
    void watch(Watcher watcher) { watcher_ = std::move(watcher); }

  private:
    FrameTarget& shown_on_;
    PixelLayout layout_;
    Clock clock_;
    std::vector<std::uint32_t> pixels_;
    std::optional<PixelRows> rows_;
    // A frame was uploaded and has not been shown yet.
    bool fresh_ = false;
    std::optional<std::chrono::steady_clock::time_point> shown_at_;
    Watcher watcher_;
};

}  // namespace core
