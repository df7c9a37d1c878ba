/*
 * Starts the program on an X display, finds its window, and from then on types at it and grabs its
 * pixels over a separate X connection. All the waiting on the window goes through wait_until(), a
 * polling loop, with time limits that callers stretch by build and machine load. Grabs go through
 * shot(), which also keeps the latest picture for failure messages. After disconnect() the
 * connection is gone, so grabbing, typing and close() must come before it.
 */
#include "session.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

namespace e2e {

namespace {

constexpr auto poll_period = std::chrono::milliseconds(15);
constexpr auto key_interval = std::chrono::milliseconds(15);

// How many times over the machine's processors are wanted right now: the larger of the last
// minute's load average and the threads runnable at this moment (this one not counted), per
// processor, never below 1. On a machine that busy the program and the X server get their turns
// that much later; up to ten times, beyond which a wait that still fails is a fault.
double contention() {
    std::ifstream loadavg("/proc/loadavg");
    double one_minute = 0.0;
    std::string five_minutes;
    std::string fifteen_minutes;
    std::string threads;
    if (!(loadavg >> one_minute >> five_minutes >> fifteen_minutes >> threads)) {
        return 1.0;
    }
    // The fourth field reads like "3/512", runnable over existing threads; 3 less this one gives
    // 2. With a one-minute load of 6.0 on 4 processors the result is max(6.0, 2) / 4 = 1.5.
    const double runnable = std::max(0.0, std::stod(threads.substr(0, threads.find('/'))) - 1.0);
    // sysconf returns -1 on failure; the floor of 1 keeps the division meaningful.
    const double processors = static_cast<double>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    return std::clamp(std::max(one_minute, runnable) / processors, 1.0, 10.0);
}

std::chrono::milliseconds scaled(double seconds) {
    // With a slowdown of 1 and a contention of 1.5, 10 seconds become 15000 ms. The load is
    // sampled once, here, so a wait already under way keeps its bound.
    return std::chrono::milliseconds(
        static_cast<long long>(seconds * 1000.0 * OSC_E2E_SLOWDOWN * contention()));
}

}  // namespace

std::chrono::milliseconds patience(double seconds) { return scaled(seconds); }

std::chrono::milliseconds stillness(double seconds) { return scaled(seconds); }

// The condition is tested before the deadline, so it runs at least once even with a bound of zero.
// It is not interrupted either: a slow condition can carry the wait past its bound.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(poll_period);
    }
}

std::unique_ptr<Session> Session::start(const std::string& program, const std::string& display_name,
                                        std::string& error, const Launch& launch) {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<Session> session(new Session);
    // The connection comes first, so that a display that cannot be opened fails before any process
    // is started.
    session->x_ = XConnection::open(display_name, error);
    if (!session->x_) {
        return nullptr;
    }
    session->process_ =
        std::make_unique<ChildProcess>(program, display_name, launch.variables, launch.arguments);
    if (!session->process_->started()) {
        error = session->process_->error();
        return nullptr;
    }
    Session& s = *session;
    const bool found = wait_until(
        [&s] {
            s.window_ = s.x_->find_window(s.process_->pid());
            // The end of the program also stops the wait, rather than letting it run out the whole
            // bound. A true result therefore does not prove there is a window, and window_ is
            // checked again below.
            return s.window_ != 0 || !s.process_->running();
        },
        patience(15));
    if (!found || s.window_ == 0) {
        error = s.process_->running()
                    ? std::string{"no window of the program appeared"}
                    : std::string{"the program ended before its window appeared ("}
                          .append(describe(*s.process_->poll()))
                          .append("): ")
                          .append(s.process_->standard_error());
        return nullptr;
    }
    s.x_->focus(s.window_);
    return session;
}

std::optional<Shot> Session::shot() {
    // A failed grab leaves last_ at the older picture.
    auto taken = x_->grab(window_);
    if (taken) {
        last_ = *taken;
    }
    return taken;
}

bool Session::wait_for(const std::function<bool(const Shot&)>& condition,
                       std::chrono::milliseconds bound) {
    return wait_until(
        [&] {
            const auto taken = shot();
            return taken && condition(*taken);
        },
        bound);
}

// The first grab only sets the reference, and each differing one restarts the clock: with `quiet`
// at 100 ms and a change seen at 40 ms, the wait succeeds at 140 ms at the earliest. A failed grab
// changes neither the reference nor the clock. Changes undone between two polls go unnoticed.
bool Session::wait_until_still(std::chrono::milliseconds quiet, std::chrono::milliseconds bound) {
    std::optional<Shot> previous;
    auto since = std::chrono::steady_clock::now();
    return wait_until(
        [&] {
            auto taken = shot();
            const auto now = std::chrono::steady_clock::now();
            if (!taken) {
                return false;
            }
            if (!previous || *taken != *previous) {
                previous = std::move(taken);
                since = now;
                return false;
            }
            return now - since >= quiet;
        },
        bound);
}

bool Session::wait_until_changed(const Shot& before, std::chrono::milliseconds bound) {
    // Shots compare by size as well as pixels, so a resized window counts as changed; a failed
    // grab does not.
    return wait_for([&](const Shot& shot) { return shot != before; }, bound);
}

// Stops at the first character that cannot be typed; those before it have already been sent.
bool Session::type(std::string_view keys) {
    for (const char c : keys) {
        switch (c) {
            case '\r':
                x_->press(SpecialKey::Enter);
                break;
            case '\b':
                x_->press(SpecialKey::Backspace);
                break;
            case '\t':
                x_->press(SpecialKey::Tab);
                break;
            default:
                if (!x_->type_character(c)) {
                    return false;
                }
                break;
        }
        std::this_thread::sleep_for(key_interval);
    }
    return true;
}

void Session::press(SpecialKey key, Held held) {
    x_->press(key, held);
    std::this_thread::sleep_for(key_interval);
}

void Session::press_with_ctrl(char letter) {
    x_->press_with_ctrl(letter);
    std::this_thread::sleep_for(key_interval);
}

// Nothing is killed when the bound passes: an empty result leaves the program to the caller.
std::optional<ExitStatus> Session::close(std::chrono::milliseconds bound) {
    x_->request_close(window_);
    return process_->wait_for_exit(bound);
}

}  // namespace e2e
