#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/entry/keyboard_buffer.hpp"
#include "core/present/screen.hpp"

namespace core {

// What a platform gives the program: a window system's window, its keys and its clock. A
// platform has two halves: the window side on the main thread, and the simulator's side on the
// thread the simulator runs on. Where that is follows from the platform's kind, below: a
// ThreadedPlatform's loop keeps the main thread and the simulator has a thread of its own; a
// OneThreadPlatform's window system gives the program the main thread only, and the simulator
// runs on it. A platform of neither kind (the headless one) has no loop: the simulator runs on
// the caller's thread.
//
// The main thread, which owns the window system, calls in this order, once each:
//   1. `initialise`, which connects to the window system;
//   2. `attach`, from the constructor of the Runtime built on the platform, before the
//      simulator starts;
//   3. the window system's loop, which presents the screen and turns the window's key events
//      into keys of the buffer: ThreadedPlatform::run once the simulator's thread runs, or
//      OneThreadPlatform::listen before the simulator starts on the main thread.
//
// The simulator, through its Runtime, makes every other call. None of them may wait for the
// window side, except the two waits that say so: a platform leaves the window work they ask
// for to its window side and returns. With the simulator on the main thread, every sleep,
// wait and yield gives the window system's loop its turn, and none of them may be called from
// the loop's callbacks.
class Platform {
  public:
    virtual ~Platform() = default;

    // Main thread. An error names the call that failed and the window system's reason.
    virtual std::optional<std::string> initialise() { return std::nullopt; }
    // Main thread: the picture to show, and the buffer that the window's keys go into. The
    // runtime owns both for the rest of the process.
    virtual void attach(Screen& screen, KeyboardBuffer& keyboard) = 0;

    // The simulator's side from here on. Each of the window's operations is the platform's share
    // of the Runtime operation of the same name.

    // Asks for the window that shows the screen, with its 640x380 drawing area; it appears
    // asynchronously.
    virtual void open_screen() = 0;
    // From now on a resized window keeps the picture's shape and stretches it smoothly.
    virtual void set_resize_smoothing() = 0;
    // Sleeps until the window asked for exists; the window side wakes it once it does.
    virtual void wait_for_window() = 0;
    // Moves the existing window to the middle of the desktop.
    virtual void centre_window() = 0;
    virtual void set_window_title(const std::string& title) = 0;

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

// How the loop of a ThreadedPlatform ended.
struct LoopEnd {
    enum class Kind {
        Exit,    // the program is over: the process ends at once with `status`
        Failed,  // the window could not be made; `error` says why, for main to print
    };
    Kind kind = Kind::Exit;
    int status = 0;
    std::string error;

    static LoopEnd exit(int status) { return {Kind::Exit, status, {}}; }
    static LoopEnd failed(std::string error) { return {Kind::Failed, 1, std::move(error)}; }
};

// A platform whose window system's loop keeps the main thread until the program ends, while the
// simulator runs on a thread of its own (the desktop).
class ThreadedPlatform : public virtual Platform {
  public:
    // Main thread, once the simulator's thread runs: until the program ends, or its window
    // cannot be made.
    virtual LoopEnd run() = 0;
};

// A platform whose window system gives the program one thread (a page): the simulator runs on
// the main thread, and its waits and its yield hand the thread back to the window system's
// loop, which resumes the simulator when the wait is over.
class OneThreadPlatform : public virtual Platform {
  public:
    // Main thread, before the simulator starts on it: listens to the window system's events
    // from now on and returns at once. Their callbacks run whenever the simulator waits or
    // yields.
    virtual void listen() = 0;
};

}  // namespace core
