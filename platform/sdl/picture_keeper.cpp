/*
 * Requests made on the window's thread become jobs in one queue, and a single worker thread
 * carries them out in the order asked. That order is what puts a recording's start before its
 * frames and its stop after them. Atomics carry the worker's progress back, and `must_stop` turns
 * them into a reason; it only reports, so the caller has to follow it with `stop_recording`.
 * `finish` queues the last stop, lets the worker empty the queue and joins it.
 */
#include "platform/sdl/picture_keeper.hpp"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "platform/sdl/notifications.hpp"
#include "platform/sdl/picture_files.hpp"
#include "platform/sdl/pictures_folder.hpp"

namespace sdl {

namespace {

// About three seconds of frames, some 20 MB of them: a disk that far behind cannot keep up.
constexpr int most_frames_waiting = 90;

// Read when the job is asked for, not when the worker reaches it, so a long queue does not shift
// the time in a file's name. `localtime_r` fills the caller's own struct, where `localtime` would
// share one between threads.
std::tm local_time_now() {
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    return when;
}

// Tenths are cut off, not rounded: 12,380 ms gives 123 tenths, hence "12.3 s".
std::string seconds_text(std::chrono::steady_clock::duration duration) {
    const auto tenths =
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count() / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

}  // namespace

PictureKeeper::PictureKeeper() = default;

// Harmless after an earlier `finish`: no recording is left to stop and the joined worker is no
// longer joinable.
PictureKeeper::~PictureKeeper() { finish(std::chrono::steady_clock::now()); }

// The thread begins with the first job, so a run that saves nothing never has one. The job is
// queued before the thread starts, and the new worker waits for the mutex until this block ends.
void PictureKeeper::ask(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { work(); });
        }
    }
    wake_.notify_one();
}

void PictureKeeper::save(core::ShownFrame frame) { ask(Save{std::move(frame), local_time_now()}); }

void PictureKeeper::start_recording(core::ShownFrame first,
                                    std::chrono::steady_clock::time_point now) {
    if (recording_) {
        return;
    }
    recording_ = true;
    recording_since_ = now;
    recorded_bytes_.store(0, std::memory_order_relaxed);
    recording_failed_.store(false, std::memory_order_relaxed);
    // `shown_at` also becomes `gif_started_`, so the length told at the end is counted from the
    // same moment as the time limit.
    first.shown_at = now;
    ask(Start{std::move(first), local_time_now()});
}

void PictureKeeper::record(core::ShownFrame frame) {
    if (!recording_) {
        return;
    }
    // Counted before it is queued; the other way round the worker could subtract first and take
    // the count below zero.
    frames_waiting_.fetch_add(1, std::memory_order_relaxed);
    ask(Frame{std::move(frame)});
}

std::optional<std::string> PictureKeeper::must_stop(
    std::chrono::steady_clock::time_point now) const {
    if (!recording_) {
        return std::nullopt;
    }
    if (now - recording_since_ >= longest) {
        return "it reached its limit of " + std::to_string(longest.count()) + " s";
    }
    if (recorded_bytes_.load(std::memory_order_relaxed) >= largest_bytes) {
        return "it reached its limit of " +
               std::to_string(largest_bytes / (std::uint64_t{1024} * 1024)) + " MB";
    }
    // Counts frames only, not pictures waiting to be saved; 90 waiting are still accepted and the
    // 91st gives this reason.
    if (frames_waiting_.load(std::memory_order_relaxed) > most_frames_waiting) {
        return "the disk could not keep up with it";
    }
    if (recording_failed_.load(std::memory_order_relaxed)) {
        return "its file could not be written";
    }
    return std::nullopt;
}

// Clearing `recording_` first makes `record` drop later frames, so none follows the stop in the
// queue. The end is capped: a recording begun at second 10 and stopped at second 71 ends at second
// 70.
void PictureKeeper::stop_recording(std::chrono::steady_clock::time_point end, std::string why) {
    if (!recording_) {
        return;
    }
    recording_ = false;
    // Past its time limit a recording holds no more.
    ask(Stop{std::min(end, recording_since_ + longest), std::move(why)});
}

std::optional<std::chrono::steady_clock::time_point> PictureKeeper::recording_deadline() const {
    if (!recording_) {
        return std::nullopt;
    }
    return recording_since_ + longest;
}

void PictureKeeper::finish(std::chrono::steady_clock::time_point now) {
    // Set before anything else, so that jobs already in the queue finish without desktop messages
    // too.
    quiet_.store(true, std::memory_order_relaxed);
    stop_recording(now);
    {
        std::lock_guard lock(mutex_);
        // Changed under the mutex, since otherwise the worker could test its condition, miss the
        // change and then sleep through the wake-up, leaving the join below waiting for good.
        ending_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void PictureKeeper::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !jobs_.empty() || ending_; });
            // The wait ends with an empty queue only when `ending_` is set, so whatever was asked
            // before is still carried out.
            if (jobs_.empty()) {
                return;
            }
            // Moved out so that the lock is released before the job runs; `ask` then never waits
            // for encoding or the disk.
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::visit([this](auto& j) { carry_out(j); }, job);
    }
}

void PictureKeeper::tell(const std::string& line, const std::string& summary,
                         const std::string& body) {
    // The whole line goes through `printable`, since the path in it may hold control characters.
    // The flush shows it at once even when standard output is a pipe.
    std::printf("oscilloscope: %s\n", printable(line).c_str());
    std::fflush(stdout);
    if (!quiet_.load(std::memory_order_relaxed)) {
        notify_desktop(summary, body);
    }
}

void PictureKeeper::tell_failure(const std::string& line, const std::string& summary) {
    std::fprintf(stderr, "oscilloscope: %s\n", printable(line).c_str());
    if (!quiet_.load(std::memory_order_relaxed)) {
        notify_desktop(summary, line);
    }
}

void PictureKeeper::carry_out(Save& job) {
    const auto folder = pictures_folder();
    if (!folder) {
        tell_failure("cannot save the picture: no home folder", "Slika nije sačuvana");
        return;
    }
    const auto png = png_of(job.frame);
    if (!png) {
        tell_failure("cannot save the picture: the PNG encoder failed", "Slika nije sačuvana");
        return;
    }
    NewFile file = create_picture_file(*folder, job.when, "png");
    if (file.fd < 0) {
        tell_failure("cannot save the picture: " + file.error, "Slika nije sačuvana");
        return;
    }
    auto failure = write_all(file.fd, *png);
    // Some file systems report a failed write only at the close, so its result counts as well. An
    // earlier failure keeps its own text.
    if (close(file.fd) != 0 && !failure) {
        failure = "the file could not be closed";
    }
    if (failure) {
        // A picture is kept whole or not at all.
        unlink(file.path.c_str());
        tell_failure("cannot save the picture in " + file.path + ": " + *failure,
                     "Slika nije sačuvana");
        return;
    }
    tell("saved the picture in " + file.path, "Slika je sačuvana", file.path);
}

void PictureKeeper::carry_out(Start& job) {
    gif_.reset();
    const auto folder = pictures_folder();
    if (!folder) {
        // This flag is how the window's thread learns of the failure, through `must_stop`. Frames
        // queued until then find no `gif_` and are dropped.
        recording_failed_.store(true, std::memory_order_relaxed);
        tell_failure("cannot record: no home folder", "Snimanje nije počelo");
        return;
    }
    NewFile file = create_picture_file(*folder, job.when, "gif");
    if (file.fd < 0) {
        recording_failed_.store(true, std::memory_order_relaxed);
        tell_failure("cannot record: " + file.error, "Snimanje nije počelo");
        return;
    }
    std::string error;
    gif_ = GifRecording::start(file.fd, job.first, error);
    if (!gif_) {
        close(file.fd);
        unlink(file.path.c_str());
        recording_failed_.store(true, std::memory_order_relaxed);
        tell_failure("cannot record in " + file.path + ": " + error, "Snimanje nije počelo");
        return;
    }
    gif_path_ = file.path;
    gif_started_ = job.first.shown_at;
    tell("recording into " + file.path + "; Ctrl+R stops it", "Snimanje je počelo",
         "Ctrl+R ga završava. Snimak: " + file.path);
}

void PictureKeeper::carry_out(Frame& job) {
    // Comes before the test of `gif_`: dropped frames must leave the count too, or it would keep
    // growing and blame the disk.
    frames_waiting_.fetch_sub(1, std::memory_order_relaxed);
    if (!gif_) {
        return;
    }
    // A failure is only flagged here; the message comes with the stop, from `finish` and `error`.
    if (!gif_->add(job.frame)) {
        recording_failed_.store(true, std::memory_order_relaxed);
    }
    recorded_bytes_.store(gif_->bytes_written(), std::memory_order_relaxed);
}

void PictureKeeper::carry_out(Stop& job) {
    if (!gif_) {
        return;
    }
    const bool done = gif_->finish(job.end);
    // Copied, because the reset destroys the recording that holds the text.
    const std::string error = gif_->error();
    gif_.reset();
    if (!done) {
        // Unlike a picture, an incomplete recording stays on the disk, and its path is told.
        tell_failure("the recording in " + gif_path_ + " is incomplete: " + error,
                     "Snimak nije ceo");
        return;
    }
    std::string line =
        "saved the recording (" + seconds_text(job.end - gif_started_) + ") in " + gif_path_;
    // With a reason the line reads, for example, "stopped the recording, since it reached its
    // limit of 60 s; saved the recording (60.0 s) in ...".
    if (!job.why.empty()) {
        line = "stopped the recording, since " + job.why + "; " + line;
    }
    tell(line, "Snimak je sačuvan", gif_path_);
}

}  // namespace sdl
