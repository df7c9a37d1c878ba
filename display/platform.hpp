#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "display/keyboard_buffer.hpp"
#include "display/screen.hpp"

namespace display {

// How a platform's loop on the main thread ended.
struct LoopEnd {
    enum class Kind {
        Exit,     // the program is over: the process ends at once with `status`
        Failed,   // the window could not be made; `error` says why, for main to print
        LivesOn,  // the loop goes on without this thread (a page's event loop)
    };
    Kind kind = Kind::Exit;
    int status = 0;
    std::string error;

    static LoopEnd exit(int status) { return {Kind::Exit, status, {}}; }
    static LoopEnd failed(std::string error) { return {Kind::Failed, 1, std::move(error)}; }
    static LoopEnd lives_on() { return {Kind::LivesOn, 0, {}}; }
};

// What a platform gives the program: a window system's window, its keys and its clock. A
// platform has two halves on two threads.
//
// The main thread, which owns the window system, calls in this order, once each:
//   1. `initialise`, which connects to the window system;
//   2. `attach`, from the constructor of the Runtime built on the platform, before the
//      simulator's thread starts;
//   3. `run`, once the simulator's thread runs: the window system's loop, which presents the
//      screen and turns the window's key events into keys of the buffer.
//
// The simulator's thread, through its Runtime, makes every other call. None of them may wait
// for the main thread, except the two waits that say so: a platform leaves the window work
// they ask for to its main thread and returns.
class Platform {
  public:
    virtual ~Platform() = default;

    // Main thread. An error names the call that failed and the window system's reason.
    virtual std::optional<std::string> initialise() { return std::nullopt; }
    // Main thread: the picture to show, and the buffer that the window's keys go into. The
    // runtime owns both for the rest of the process.
    virtual void attach(Screen& screen, KeyboardBuffer& keyboard) = 0;
    // Main thread: until the program ends, or its window cannot be made.
    virtual LoopEnd run() = 0;

    // Simulator thread from here on.

    // Asks for the window with its 640x380 drawing area; it appears asynchronously.
    virtual void open_window() = 0;
    // From now on a resized window keeps the picture's shape and stretches it smoothly.
    virtual void enable_resize_smoothing() = 0;
    // Sleeps until the window asked for exists; the window side wakes it once it does.
    virtual void wait_for_window() = 0;
    // Moves the existing window to the middle of the desktop.
    virtual void centre_window() = 0;
    virtual void set_title(const std::string& title) = 0;

    // The runtime's only ways of letting time pass, besides the waits.
    virtual void sleep_ms(int duration_ms);
    virtual void yield();

    // Sleeps until `keys.presses()` is no longer `seen`. The buffer's own wait, which every
    // push from the main thread ends, serves a platform whose C++ library sleeps for real on
    // an atomic.
    virtual void wait_for_press(const KeyboardBuffer& keys, std::uint64_t seen) {
        keys.wait_for_press(seen);
    }

    // Ends the process with `status`; never returns to the caller.
    [[noreturn]] virtual void end_process(int status) = 0;
};

}  // namespace display
