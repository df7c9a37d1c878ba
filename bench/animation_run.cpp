// A whole animation at delay 0 in the real window backend, measured from outside the presenter.
//
// The simulator runs its real stages on its own thread, as in the program, with an x-y ellipse
// of 100 points a cycle. At the end of every step (the key read) it writes the step's number
// into eight pixels of the picture's bottom row, which the animation never draws on, and notes
// the time. A third thread reads those pixels back from the X server's copy of the window,
// about once a millisecond. When it sees a number that is new, every drawing since the
// previously seen number has reached the screen in one frame; the oldest of them is younger
// than the time noted for that previous number, so now minus that time bounds the delay of
// every drawing the frame shows, rounded up by at most one poll.
//
// usage: animation_run [CYCLES]   (default 50000; needs DISPLAY, see scripts/measure-latency.sh)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/picture/palette.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"
#include "tests/entered_state.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int stamp_digits = 8;  // four bits each, one pixel per digit
constexpr int stamp_row = core::picture_height - 1;
// Times of the most recent steps; far more than a frame's worth.
constexpr std::size_t kept_times = std::size_t{1} << 21;

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               clock_type::now().time_since_epoch())
        .count();
}

long thread_id() { return static_cast<long>(syscall(SYS_gettid)); }

// Nanoseconds a thread of this process has run so far.
double thread_cpu_ns(long tid) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/schedstat";
    double ns = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        if (std::fscanf(file, "%lf", &ns) != 1) {
            ns = 0;
        }
        std::fclose(file);
    }
    return ns;
}

struct Shared {
    std::unique_ptr<std::atomic<std::int64_t>[]> stamp_ns =
        std::make_unique<std::atomic<std::int64_t>[]>(kept_times);
    std::atomic<std::uint32_t> last_stamp{0};
    std::atomic<bool> done{false};
    long presenter_tid = 0;
    std::int64_t animation_start_ns = 0;
    std::int64_t animation_end_ns = 0;
    double presenter_cpu_ns = 0;
    double simulator_cpu_ns = 0;
    std::vector<double> latencies_ms;
    int unreadable = 0;
};

// The window backend as the runtime sees it, with the step's stamp put in at every key read.
class StampingPlatform final : public core::ThreadedPlatform {
  public:
    StampingPlatform(sdl::SdlWindow& window, Shared& shared) : window_(window), shared_(shared) {}
    std::optional<std::string> initialise() override { return window_.initialise(); }
    void attach(core::Screen& screen, core::KeyboardBuffer& keyboard) override {
        screen_ = &screen;
        window_.attach(screen, keyboard);
    }
    core::LoopEnd run() override { return window_.run(); }

    void open_screen() override { window_.open_screen(); }
    void set_resize_smoothing() override { window_.set_resize_smoothing(); }
    void wait_for_window() override { window_.wait_for_window(); }
    void centre_window() override { window_.centre_window(); }
    void set_window_title(const std::string& title) override { window_.set_window_title(title); }
    void sleep_ms(int duration_ms) override { window_.sleep_ms(duration_ms); }
    void yield() override {
        stamp();
        window_.yield();
    }
    [[noreturn]] void end_process(int status) override { window_.end_process(status); }

  private:
    void stamp() {
        const std::uint32_t number = ++stamps_;
        screen_->modify([number](core::Picture& picture) {
            for (int digit = 0; digit < stamp_digits; ++digit) {
                picture.at(digit, stamp_row) =
                    static_cast<std::uint8_t>((number >> (4 * digit)) & 15U);
            }
            return true;
        });
        shared_.stamp_ns[number % kept_times].store(now_ns(), std::memory_order_relaxed);
        shared_.last_stamp.store(number, std::memory_order_release);
    }

    sdl::SdlWindow& window_;
    Shared& shared_;
    core::Screen* screen_ = nullptr;
    std::uint32_t stamps_ = 0;
};

// The program's window: the mapped top-level window of the picture's size.
Window find_window(Display* x) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root_return, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(x, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable && attributes.width == core::picture_width &&
                attributes.height == core::picture_height) {
                found = children[i];
            }
        }
        XFree(children);
    }
    return found;
}

// Reads the stamp shown in the window; false when a pixel is no palette colour.
bool read_stamp(Display* x, Window window, std::uint32_t& number) {
    XImage* image = XGetImage(x, window, 0, stamp_row, stamp_digits, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const core::Palette palette = core::default_palette();
    bool readable = true;
    number = 0;
    for (int digit = 0; digit < stamp_digits && readable; ++digit) {
        const unsigned long pixel = XGetPixel(image, digit, 0);
        const auto rgb = core::Rgb{static_cast<std::uint8_t>((pixel >> 16) & 0xFF),
                                   static_cast<std::uint8_t>((pixel >> 8) & 0xFF),
                                   static_cast<std::uint8_t>(pixel & 0xFF)};
        const auto at = std::find(palette.begin(), palette.end(), rgb);
        readable = at != palette.end();
        number |= static_cast<std::uint32_t>(at - palette.begin()) << (4 * digit);
    }
    XDestroyImage(image);
    return readable;
}

void watch(Shared& shared) {
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        std::fprintf(stderr, "animation_run: cannot open the display\n");
        std::_Exit(1);
    }
    Window window = 0;
    std::uint32_t seen = 0;
    while (!shared.done.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (window == 0) {
            window = find_window(x);
            continue;
        }
        std::uint32_t shown = 0;
        if (!read_stamp(x, window, shown)) {
            ++shared.unreadable;
            continue;
        }
        const std::int64_t now = now_ns();
        if (shown == seen || shown > shared.last_stamp.load(std::memory_order_acquire)) {
            continue;
        }
        if (seen != 0 && shown > seen) {
            const std::int64_t oldest = shared.stamp_ns[seen % kept_times].load();
            shared.latencies_ms.push_back(static_cast<double>(now - oldest) / 1e6);
        }
        seen = shown;
    }
    XCloseDisplay(x);
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    const float cycles = argc > 1 ? std::strtof(argv[1], nullptr) : 50000.0f;
    XInitThreads();
    sdl::SdlWindow window;
    Shared shared;
    StampingPlatform platform(window, shared);
    if (const auto error = platform.initialise()) {
        std::fprintf(stderr, "animation_run: cannot open a window: %s\n", error->c_str());
        return 1;
    }
    core::Runtime runtime(platform);
    shared.presenter_tid = thread_id();

    std::thread watcher([&shared] { watch(shared); });
    std::thread simulator_thread([&] {
        const long simulator_tid = thread_id();
        simulator::SimulatorState s;
        simulator::start_up(s, runtime);
        simulator_testing::set_as_entered(s, simulator_testing::ellipse, 100);
        // Give the watcher time to find the window before the animation begins.
        runtime.platform().sleep_ms(500);
        simulator::Stage stage = simulator::run_stages(
            simulator::Stage::RestartPoint, s, runtime,
            [](simulator::Stage next) { return next != simulator::Stage::Animation; });
        // The front panel sets the limit; only then can it be shortened.
        s.cycle_limit = cycles;
        const double presenter_start = thread_cpu_ns(shared.presenter_tid);
        const double simulator_start = thread_cpu_ns(simulator_tid);
        shared.animation_start_ns = now_ns();
        stage = simulator::run_stage(stage, s, runtime);
        shared.animation_end_ns = now_ns();
        shared.presenter_cpu_ns = thread_cpu_ns(shared.presenter_tid) - presenter_start;
        shared.simulator_cpu_ns = thread_cpu_ns(simulator_tid) - simulator_start;
        shared.done.store(true, std::memory_order_release);
        platform.end_process(stage == simulator::Stage::End ? 0 : 1);
    });
    simulator_thread.detach();

    const core::LoopEnd end = platform.run();
    if (end.kind == core::LoopEnd::Kind::Failed) {
        std::fprintf(stderr, "animation_run: cannot open a window: %s\n", end.error.c_str());
    }
    const int status = end.status;
    watcher.join();

    const double seconds =
        static_cast<double>(shared.animation_end_ns - shared.animation_start_ns) / 1e9;
    const std::uint32_t steps = shared.last_stamp.load();
    const auto& l = shared.latencies_ms;
    std::printf(
        "animation of %.0f cycles of 100 points at delay 0: %u steps in %.2f s, %.2f us a step\n",
        static_cast<double>(cycles), steps, seconds, seconds * 1e6 / steps);
    std::printf(
        "frames seen: %zu (%d unreadable reads); delay from drawing to screen: "
        "median %.1f ms, 99th percentile %.1f ms, largest %.1f ms\n",
        l.size(), shared.unreadable, percentile(l, 0.5), percentile(l, 0.99),
        l.empty() ? 0.0 : *std::max_element(l.begin(), l.end()));
    std::printf("processor time while animating: presenter %.2f%%, simulator %.2f%% of one core\n",
                shared.presenter_cpu_ns / (seconds * 1e7),
                shared.simulator_cpu_ns / (seconds * 1e7));
    if (l.empty()) {
        std::fprintf(stderr, "animation_run: no frame reached the screen\n");
    }
    std::fflush(nullptr);
    std::_Exit(l.empty() ? 1 : status);
}
