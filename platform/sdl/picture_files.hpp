#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/present/frame_tap.hpp"

struct GifFileType;

namespace sdl {

// The frame as a PNG of the picture's 640x380 pixels in its own colours (a palette of at most
// 16), or nothing when the encoder fails.
std::optional<std::vector<std::uint8_t>> png_of(const core::ShownFrame& frame);

// Writes all of `bytes` to `fd`; an error says why not.
std::optional<std::string> write_all(int fd, const std::vector<std::uint8_t>& bytes);

// An animated GIF of frames as they were shown, written as they come: each frame lasts until
// the next one was shown, to the hundredth of a second that GIF counts in (and two of them at
// least, which every viewer shows as written), and only the rectangle that changed is written
// again. The 16 colours of a frame are the GIF's own, so its pixels are the window's exactly.
class GifRecording {
  public:
    // Starts the file on `fd`, which the recording owns from now on, with its first frame.
    // Nothing when the encoder fails, with the reason in `error`.
    static std::unique_ptr<GifRecording> start(int fd, const core::ShownFrame& first,
                                               std::string& error);
    ~GifRecording();
    GifRecording(const GifRecording&) = delete;
    GifRecording& operator=(const GifRecording&) = delete;

    // The next frame shown; one the same as the last lengthens it. False once writing failed.
    bool add(const core::ShownFrame& frame);
    // The last frame lasts until `end`; then the file is complete and closed.
    bool finish(std::chrono::steady_clock::time_point end);
    // What the file holds so far.
    std::uint64_t bytes_written() const { return bytes_; }
    const std::string& error() const { return error_; }

  private:
    GifRecording() = default;
    static int output(GifFileType* gif, const unsigned char* data, int length);
    bool write_pending(std::chrono::steady_clock::time_point end);
    bool failed(const std::string& what);

    int fd_ = -1;
    GifFileType* gif_ = nullptr;
    std::vector<core::Rgb> colours_;
    // The picture as a viewer shows it after the frames written so far, one packed colour a
    // pixel.
    std::vector<std::uint32_t> canvas_;
    // The frame shown last, written once its end is known.
    core::ShownFrame pending_;
    std::chrono::steady_clock::time_point started_at_{};
    std::int64_t written_cs_ = 0;
    std::uint64_t bytes_ = 0;
    std::string error_;
};

}  // namespace sdl
