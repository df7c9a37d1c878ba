#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.hpp"
#include "shot.hpp"
#include "x_connection.hpp"

namespace e2e {

// How long a wait may take before it counts as failed: `seconds` on an ordinary build on an
// idle machine, longer where the build runs slower (the sanitizers) and while the machine is
// busy. A wait ends as soon as its condition holds, so a generous bound costs nothing when all
// is well.
std::chrono::milliseconds patience(double seconds);

// How long the picture must stay the same before it counts as settled: `seconds`, scaled as
// `patience` is, since a program that waits for its turn also looks still meanwhile.
std::chrono::milliseconds stillness(double seconds);

// Polls `condition` until it holds or `bound` has passed; true when it held.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds bound);

// How the program is started besides its display: its command line's arguments and variables
// (NAME=value) added to its environment.
struct Launch {
    std::vector<std::string> arguments;
    std::vector<std::string> variables;
};

// The program as a user meets it: started on an X display, its window found, its pixels read
// and keys typed at it.
class Session {
  public:
    // Starts `program` on `display_name` and waits until its window is mapped. Nothing on
    // failure, with the reason in `error`.
    static std::unique_ptr<Session> start(const std::string& program,
                                          const std::string& display_name, std::string& error,
                                          const Launch& launch = {});

    ChildProcess& process() { return *process_; }
    XConnection& x() { return *x_; }
    WindowId window() const { return window_; }

    std::optional<Shot> shot();
    // Grabs until `condition` holds for a shot, within `bound`. The last shot taken is kept in
    // `last()` either way, to show what the window held when a wait failed.
    bool wait_for(const std::function<bool(const Shot&)>& condition,
                  std::chrono::milliseconds bound);
    const Shot& last() const { return last_; }
    // Waits until the picture has stayed the same for `quiet`.
    bool wait_until_still(std::chrono::milliseconds quiet, std::chrono::milliseconds bound);
    // Waits until the picture differs from `before`.
    bool wait_until_changed(const Shot& before, std::chrono::milliseconds bound);

    // Types the characters at a typist's pace, well within what the keyboard buffer holds;
    // '\r' is Enter, '\b' Backspace and '\t' Tab. False when a character cannot be typed.
    bool type(std::string_view keys);
    void press(SpecialKey key, Held held = Held::Nothing);
    void press_with_ctrl(char letter);
    // Lets go of the X server while the program runs on, for a test that takes the server
    // away: Xlib would end the test process, too, if it found its server gone.
    void disconnect() { x_.reset(); }

    // The window manager's close request; then the exit status, if the process ends in time.
    std::optional<ExitStatus> close(std::chrono::milliseconds bound);

  private:
    Session() = default;
    std::unique_ptr<XConnection> x_;
    std::unique_ptr<ChildProcess> process_;
    WindowId window_ = 0;
    Shot last_;
};

}  // namespace e2e
