#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "core/present/frame_tap.hpp"

namespace sdl {

class GifRecording;

// Saves the picture as a PNG and records frames as an animated GIF in the user's pictures
// folder (pictures_folder.hpp), on a thread of its own: encoding, the disk and the desktop's
// notification service never hold up the window. Each file is a new one, named by the date and
// time of the key that asked for it; where it went, or why it could not be made, is a line on
// standard output (standard error for a failure) and a message on the desktop.
//
// A recording ends when it is stopped, at the latest `longest` after it began, and once its
// file has grown to `largest_bytes`; the window's thread looks at both (`must_stop`).
class PictureKeeper {
  public:
    static constexpr std::chrono::seconds longest{60};
    static constexpr std::uint64_t largest_bytes = 20U * 1024U * 1024U;

    PictureKeeper();
    // Finishes what was asked (a recording still going is stopped and completed), then ends.
    ~PictureKeeper();
    PictureKeeper(const PictureKeeper&) = delete;
    PictureKeeper& operator=(const PictureKeeper&) = delete;

    // The window's thread, from here on.
    void save(core::ShownFrame frame);
    // The first frame is the one shown now: it lasts from `now` until the next one.
    void start_recording(core::ShownFrame first, std::chrono::steady_clock::time_point now);
    void record(core::ShownFrame frame);
    // Why the recording must stop now, in words for the line that tells of its end; nothing
    // while it may go on.
    std::optional<std::string> must_stop(std::chrono::steady_clock::time_point now) const;
    void stop_recording(std::chrono::steady_clock::time_point end, std::string why = {});
    bool recording() const { return recording_; }
    // When the recording in progress reaches its time limit.
    std::optional<std::chrono::steady_clock::time_point> recording_deadline() const;
    // Completes every job asked for, without desktop messages from now on: the program ends.
    void finish(std::chrono::steady_clock::time_point now);

  private:
    struct Save {
        core::ShownFrame frame;
        std::tm when;
    };
    struct Start {
        core::ShownFrame first;
        std::tm when;
    };
    struct Frame {
        core::ShownFrame frame;
    };
    struct Stop {
        std::chrono::steady_clock::time_point end;
        std::string why;
    };
    using Job = std::variant<Save, Start, Frame, Stop>;

    void ask(Job job);
    void work();
    void carry_out(Save& job);
    void carry_out(Start& job);
    void carry_out(Frame& job);
    void carry_out(Stop& job);
    void tell(const std::string& line, const std::string& summary, const std::string& body);
    void tell_failure(const std::string& line, const std::string& summary);

    // The window's thread's view of the recording.
    bool recording_ = false;
    std::chrono::steady_clock::time_point recording_since_{};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool ending_ = false;
    std::thread worker_;
    // Frames waiting for the worker; many of them mean that the disk cannot keep up.
    std::atomic<int> frames_waiting_{0};
    std::atomic<std::uint64_t> recorded_bytes_{0};
    std::atomic<bool> recording_failed_{false};
    std::atomic<bool> quiet_{false};

    // The worker's own.
    std::unique_ptr<GifRecording> gif_;
    std::string gif_path_;
    std::chrono::steady_clock::time_point gif_started_{};
};

}  // namespace sdl
