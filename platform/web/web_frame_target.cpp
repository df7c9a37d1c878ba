/*
 * Keeps the picture's pixels between begin_upload and end_upload, which hands them to the page,
 * and converts between display and CSS pixels with the ratio drawing_area last measured.
 */
#include "platform/web/web_frame_target.hpp"

#include <cmath>

#include "platform/web/web_dom.hpp"

namespace web {

std::optional<core::PixelRows> WebFrameTarget::begin_upload() {
    return core::PixelRows{pixels_.data(), core::picture_width};
}

void WebFrameTarget::end_upload() {
    web_page_put_pixels(pixels_.data(), core::picture_width, core::picture_height);
}

core::Size WebFrameTarget::drawing_area() {
    const double ratio = web_page_device_pixel_ratio();
    // show divides by this, so a zero, negative or non-finite ratio becomes 1.
    device_pixel_ratio_ = std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
    // Rounded down: 801 CSS pixels at 1.25 are 1001.25, giving 1001.
    return {static_cast<int>(std::floor(web_page_area_width() * device_pixel_ratio_)),
            static_cast<int>(std::floor(web_page_area_height() * device_pixel_ratio_))};
}

void WebFrameTarget::show(const core::Rect& area, core::Scaling scaling) {
    const double r = device_pixel_ratio_;
    web_page_place_picture(area.x / r, area.y / r, area.width / r, area.height / r,
                           scaling == core::Scaling::Linear ? 1 : 0);
}

}  // namespace web
