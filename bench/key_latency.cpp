// How soon a key shows on the desktop, and how evenly the frames come while the beam moves,
// measured from outside the real program through the X server.
//
// It starts PROGRAM on the X display of DISPLAY, presses keys at it through the X test
// extension and watches its window with the damage extension: the server tells of every put
// into the window as it happens, and the window's pixels are read back at once. A key's
// latency is the time from its press to the first frame that shows the picture the key leads
// to, which is the picture the window holds once it has stood still again, or, for a key that
// ends the pause, to the first frame that differs from the paused picture. It measures:
//   - KEYS keys at the first number prompt, typed and rubbed out in turn ("1", Backspace), each
//     once the picture has stood still; a frame that shows neither the picture before the key
//     nor the one after it is counted as a frame in between (a half-drawn echo);
//   - the frame intervals while an x-y figure animates at delay 0, over SECONDS;
//   - PAUSES times, at a random moment of the animation, `p` (to the still paused picture),
//     then a key that ends the pause (to the first frame of the animation going on).
// A measurement, not a test: it prints figures and judges none. It fails only when the program
// cannot be driven (no window, a key that brings no frame).
//
// usage: key_latency PROGRAM [KEYS [PAUSES [SECONDS]]]   (default 100 100 5; needs DISPLAY,
//        scripts/measure-key-latency.sh runs it on an X server of its own)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int picture_width = 640;
constexpr int picture_height = 380;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "key_latency: %s\n", why.c_str());
    std::exit(1);
}

struct Frame {
    Clock::time_point at;
    std::uint64_t picture = 0;
};

class Watcher {
  public:
    explicit Watcher(const char* program) {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            fail("cannot open the display");
        }
        int event_base = 0;
        int error_base = 0;
        int major = 0;
        int minor = 0;
        if (XTestQueryExtension(display_, &event_base, &error_base, &major, &minor) == False) {
            fail("the X server has no XTest extension");
        }
        if (XDamageQueryExtension(display_, &damage_event_, &error_base) == False) {
            fail("the X server has no DAMAGE extension");
        }
        char* argv[] = {const_cast<char*>(program), nullptr};
        if (posix_spawn(&pid_, program, nullptr, nullptr, argv, environ) != 0) {
            fail(std::string("cannot start ") + program);
        }
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while ((window_ = find_window()) == 0) {
            if (Clock::now() > deadline) {
                fail("no window of the picture's size appeared");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // There is no window manager to give the window the focus.
        XWarpPointer(display_, None, window_, 0, 0, 0, 0, 10, 10);
        XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
        damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
        XSync(display_, False);
    }

    ~Watcher() {
        XDamageDestroy(display_, damage_);
        XCloseDisplay(display_);
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Presses and lets go of the key of `sym`; returns when the request has gone out.
    Clock::time_point press(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        if (code == 0) {
            fail("a key the X server's keyboard does not have");
        }
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        const auto at = Clock::now();
        XFlush(display_);
        return at;
    }

    // Types `text` (digits, letters, '.', '-', '\r') at a typist's pace.
    void type(const std::string& text) {
        for (const char c : text) {
            press(c == '\r' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c)));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }

    // The frames put into the window until none has come for `quiet`, or until `bound`; with
    // `read`, each with the picture it left, read back at once.
    std::vector<Frame> frames(Ms quiet, Ms bound, bool read = true) {
        std::vector<Frame> seen;
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(bound);
        auto last = Clock::now();
        for (;;) {
            const auto now = Clock::now();
            const auto until =
                std::min(end, last + std::chrono::duration_cast<Clock::duration>(quiet));
            if (now >= until) {
                return seen;
            }
            if (!next_damage(until)) {
                continue;
            }
            last = Clock::now();
            seen.push_back({last, read ? picture() : 0});
        }
    }

    // The frames of `frames`, but ending at the first that differs from `before`.
    std::optional<Frame> first_change(std::uint64_t before, Ms bound) {
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(bound);
        while (Clock::now() < end) {
            if (next_damage(end)) {
                const Frame frame{Clock::now(), picture()};
                if (frame.picture != before) {
                    return frame;
                }
            }
        }
        return std::nullopt;
    }

    // The picture the window holds now, as a hash of its pixels.
    std::uint64_t picture() {
        XImage* image =
            XGetImage(display_, window_, 0, 0, picture_width, picture_height, AllPlanes, ZPixmap);
        if (image == nullptr) {
            fail("cannot read the window's pixels");
        }
        std::uint64_t hash = 1469598103934665603ULL;
        for (int y = 0; y < picture_height; ++y) {
            const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                              static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
            for (int x = 0; x < picture_width * image->bits_per_pixel / 8; ++x) {
                hash = (hash ^ row[x]) * 1099511628211ULL;
            }
        }
        XDestroyImage(image);
        return hash;
    }

  private:
    Window find_window() {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) !=
            0) {
            for (unsigned i = 0; i < count && found == 0; ++i) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(display_, children[i], &a) != 0 &&
                    a.map_state == IsViewable && a.width == picture_width &&
                    a.height == picture_height) {
                    found = children[i];
                }
            }
            XFree(children);
        }
        return found;
    }

    // Waits until the server tells of a put into the window, or until `until`; takes every
    // report that waits, so that one frame counts once.
    bool next_damage(Clock::time_point until) {
        bool damaged = false;
        while (!damaged) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                damaged = damaged || event.type == damage_event_ + XDamageNotify;
            }
            if (damaged) {
                break;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
        XDamageSubtract(display_, damage_, None, None);
        XFlush(display_);
        return true;
    }

    Display* display_ = nullptr;
    Window window_ = 0;
    pid_t pid_ = 0;
    int damage_event_ = 0;
    Damage damage_ = 0;
};

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

void print_latencies(const char* what, const std::vector<double>& ms) {
    if (ms.empty()) {
        fail(std::string("no figures for ") + what);
    }
    std::printf("%-34s %3zu keys: median %5.1f ms, 99th percentile %5.1f ms, largest %5.1f ms\n",
                what, ms.size(), percentile(ms, 0.5), percentile(ms, 0.99),
                *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: key_latency PROGRAM [KEYS [PAUSES [SECONDS]]]\n");
        return 2;
    }
    const int keys = argc > 2 ? std::atoi(argv[2]) : 100;
    const int pauses = argc > 3 ? std::atoi(argv[3]) : 100;
    const double seconds = argc > 4 ? std::atof(argv[4]) : 5.0;
    constexpr Ms still{150};
    constexpr Ms patience{5000};

    Watcher w(argv[1]);
    w.frames(Ms{500}, Ms{10000}, false);
    // The mode question: x-y, then the first number prompt.
    w.type("g\r");
    w.frames(still, patience, false);

    std::vector<double> at_prompt;
    int in_between = 0;
    std::uint64_t before = w.picture();
    for (int i = 0; i < keys; ++i) {
        const auto pressed = w.press(i % 2 == 0 ? XK_1 : XK_BackSpace);
        const std::vector<Frame> frames = w.frames(still, patience);
        if (frames.empty()) {
            fail("a key at the prompt brought no frame");
        }
        const std::uint64_t after = frames.back().picture;
        const auto shown = std::find_if(frames.begin(), frames.end(),
                                        [after](const Frame& f) { return f.picture == after; });
        at_prompt.push_back(Ms(shown->at - pressed).count());
        in_between += static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](auto& f) {
            return f.picture != before && f.picture != after;
        }));
        before = after;
    }

    // The rest of an x-y figure at delay 0, with so many points a cycle that it outlasts the
    // measurement.
    w.type("0\r1\r0\r1\r0\r1\r90\r1\r0\r1000\r");
    w.frames(Ms{1000}, Ms{1000}, false);
    const std::vector<Frame> animated = w.frames(Ms{1000}, Ms{seconds * 1000}, false);
    std::vector<double> intervals;
    for (std::size_t i = 1; i < animated.size(); ++i) {
        intervals.push_back(Ms(animated[i].at - animated[i - 1].at).count());
    }

    std::vector<double> pausing;
    std::vector<double> ending;
    std::mt19937 random(29);
    std::uniform_int_distribution<int> moment_ms(100, 300);
    for (int i = 0; i < pauses; ++i) {
        w.frames(Ms{1000}, Ms{static_cast<double>(moment_ms(random))}, false);
        const auto p = w.press(XK_p);
        const std::vector<Frame> frames = w.frames(still, patience);
        if (frames.empty()) {
            fail("p brought no frame");
        }
        const std::uint64_t paused = frames.back().picture;
        const auto shown = std::find_if(frames.begin(), frames.end(),
                                        [paused](const Frame& f) { return f.picture == paused; });
        pausing.push_back(Ms(shown->at - p).count());
        const auto key = w.press(XK_a);
        const auto going_on = w.first_change(paused, patience);
        if (!going_on) {
            fail("the key that ends the pause brought no frame");
        }
        ending.push_back(Ms(going_on->at - key).count());
    }

    std::printf("Key to picture, through the X server:\n");
    print_latencies("a key at a number prompt", at_prompt);
    std::printf("%-34s %3d frames in between\n", "", in_between);
    if (pauses > 0) {
        print_latencies("p while the beam moves", pausing);
        print_latencies("a key that ends the pause", ending);
    }
    if (intervals.empty()) {
        fail("no frames while animating");
    }
    const double span = Ms(animated.back().at - animated.front().at).count();
    std::printf(
        "Frames while animating at delay 0: %zu in %.1f s, %.1f a second; intervals: median "
        "%.1f ms, 1st percentile %.1f ms, 99th percentile %.1f ms, shortest %.1f ms, longest "
        "%.1f ms\n",
        animated.size(), span / 1000, static_cast<double>(intervals.size()) * 1000 / span,
        percentile(intervals, 0.5), percentile(intervals, 0.01), percentile(intervals, 0.99),
        *std::min_element(intervals.begin(), intervals.end()),
        *std::max_element(intervals.begin(), intervals.end()));
    return 0;
}
