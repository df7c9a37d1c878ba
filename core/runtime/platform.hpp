#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/entry/keyboard_buffer.hpp"
#include "core/present/screen.hpp"

namespace core {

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

// Where the simulator runs, beside the window system's loop on the main thread.
enum class SimulatorThread {
    // A thread of its own (the desktop, a page that shares memory between threads).
    Own,
    // The main thread itself, for a window system that gives the program one thread (a page):
    // the simulator's waits and its yield hand the thread back to the window system's loop,
    // which resumes the simulator when the wait is over.
    Main,
};

// What a platform gives the program: a window system's window, its keys and its clock. A
// platform has two halves: the window side on the main thread, and the simulator's side on the
// thread that `simulator_thread` names.
//
// The main thread, which owns the window system, calls in this order, once each:
//   1. `initialise`, which connects to the window system;
//   2. `attach`, from the constructor of the Runtime built on the platform, before the
//      simulator starts;
//   3. `run`: the window system's loop, which presents the screen and turns the window's key
//      events into keys of the buffer. With a simulator on a thread of its own it is called once
//      that thread runs. With the simulator on the main thread, `run` only listens to the
//      window system's events and returns `LoopEnd::lives_on()` (or fails); the simulator then
//      starts on the main thread, and the loop's callbacks run whenever it waits or yields.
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
    // Main thread: until the program ends, or its window cannot be made.
    virtual LoopEnd run() = 0;
    virtual SimulatorThread simulator_thread() const { return SimulatorThread::Own; }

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

}  // namespace core
