/*
 * Sits between whoever draws frames and the target that shows them, keeping a copy of the pixels.
 * A frame passes through begin_upload, end_upload and show in that order: the caller fills the
 * tap's own buffer, which is copied to the target and, once shown, stamped with a time and handed
 * to the watcher. shown_frame rebuilds indices and colours from that buffer.
 */
#include "core/present/frame_tap.hpp"

#include <bit>
#include <cstring>

#include "core/picture/picture.hpp"

namespace core {

namespace {

std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    return static_cast<std::uint8_t>((pixel & mask) >> std::countr_zero(mask));
}

}  // namespace

ShownFrame shown_frame(const std::uint32_t* pixels, int pitch, const PixelLayout& layout) {
    ShownFrame frame;
    frame.indices.resize(std::size_t{picture_width} * picture_height);
    // A picture has long runs of one colour: the last pixel's index is the first guess.
    std::uint32_t last_pixel = 0;
    std::uint8_t last_index = 0;
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < picture_height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < picture_width; ++x) {
            // Alpha is left out, so pixels differing only there count as one colour.
            const std::uint32_t pixel =
                row[x] & (layout.red_mask | layout.green_mask | layout.blue_mask);
            // last_pixel starts at 0, which is also black; without the empty test, a black first
            // pixel would never enter the colours.
            if (seen.empty() || pixel != last_pixel) {
                std::size_t i = 0;
                // Indices number the colours in order of first appearance, so they need not match
                // the palette's, and equal palette entries merge.
                while (i < seen.size() && seen[i] != pixel) {
                    ++i;
                }
                // The presenter converts through a palette of 16 colours, so there is never a
                // 17th; the guard keeps any other caller's pixels inside the colours.
                if (i == seen.size() && seen.size() < palette_size) {
                    seen.push_back(pixel);
                    frame.colours.push_back({channel(pixel, layout.red_mask),
                                             channel(pixel, layout.green_mask),
                                             channel(pixel, layout.blue_mask)});
                } else if (i == seen.size()) {
                    i = seen.size() - 1;
                }
                last_pixel = pixel;
                last_index = static_cast<std::uint8_t>(i);
            }
            frame.indices[static_cast<std::size_t>(y) * picture_width + x] = last_index;
        }
    }
    return frame;
}

FrameTap::FrameTap(FrameTarget& shown_on, const PixelLayout& layout, Clock clock)
    : shown_on_(shown_on),
      layout_(layout),
      clock_(std::move(clock)),
      pixels_(std::size_t{picture_width} * picture_height) {}

std::optional<PixelRows> FrameTap::begin_upload() {
    rows_ = shown_on_.begin_upload();
    // With no rows kept, the matching end_upload does nothing.
    if (!rows_) {
        return std::nullopt;
    }
    return PixelRows{pixels_.data(), picture_width};
}

void FrameTap::end_upload() {
    if (!rows_) {
        return;
    }
    // Copied row by row because the target's pitch may differ from the picture's width.
    for (int y = 0; y < picture_height; ++y) {
        std::memcpy(rows_->pixels + static_cast<std::size_t>(y) * rows_->pitch,
                    pixels_.data() + static_cast<std::size_t>(y) * picture_width,
                    std::size_t{picture_width} * sizeof(std::uint32_t));
    }
    shown_on_.end_upload();
    rows_.reset();
    fresh_ = true;
}

void FrameTap::show(const Rect& area, Scaling scaling) {
    shown_on_.show(area, scaling);
    // Showing the same upload again, perhaps in another area, neither changes its time nor calls
    // the watcher.
    if (!fresh_) {
        return;
    }
    fresh_ = false;
    // The time is set before last_shown is called, since that returns nothing without one.
    shown_at_ = clock_();
    if (watcher_) {
        watcher_(*last_shown());
    }
}

std::optional<ShownFrame> FrameTap::last_shown() const {
    if (!shown_at_) {
        return std::nullopt;
    }
    ShownFrame frame = shown_frame(pixels_.data(), picture_width, layout_);
    frame.shown_at = *shown_at_;
    return frame;
}

}  // namespace core
