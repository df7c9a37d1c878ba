#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/picture/picture.hpp"
#include "core/present/frame_conversion.hpp"
#include "core/present/presenter.hpp"

namespace web {

// The presenter's frames on the page's canvas: the canvas holds the picture at its own size,
// and the page shows it at the area the presenter chooses. Sizes are the display's own pixels,
// the page's CSS pixels times the device-pixel ratio, so that a picture shown pixel for pixel
// is one whose area is 640x380 of them. Main thread only.
class WebFrameTarget final : public core::FrameTarget {
  public:
    // The canvas's image takes red, green, blue and alpha in that order in memory.
    static constexpr core::PixelLayout layout{.red_mask = 0x000000FF,
                                              .green_mask = 0x0000FF00,
                                              .blue_mask = 0x00FF0000,
                                              .alpha_mask = 0xFF000000};

    std::optional<core::PixelRows> begin_upload() override;
    void end_upload() override;
    core::Size drawing_area() override;
    void show(const core::Rect& area, core::Scaling scaling) override;

    // The device-pixel ratio the last drawing area was measured with.
    double device_pixel_ratio() const { return device_pixel_ratio_; }

  private:
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(
        static_cast<std::size_t>(core::picture_width) * core::picture_height);
    double device_pixel_ratio_ = 1.0;
};

}  // namespace web
