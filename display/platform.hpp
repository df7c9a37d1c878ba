#pragma once

#include <cstdint>
#include <string>

#include "display/keyboard_buffer.hpp"

namespace display {

// What the program is waiting for when it waits for a key.
enum class KeyWait {
    Entry,       // a line entry with no key left in the buffer
    Pause,       // the pause, for a key pressed after it began
    EndMessage,  // the end message, for any key
};

// What the display runtime needs from the window side. The runtime calls these from the
// simulator's thread; an implementation hands window work over to its own thread and returns.
class Platform {
  public:
    virtual ~Platform() = default;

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
    virtual void sleep_ms(int duration_ms) = 0;
    virtual void yield() = 0;

    // Sleeps until `keys.presses()` is no longer `seen`. Any platform whose window side pushes
    // into the buffer from its own thread is served by the buffer's own wait, which every push
    // ends; no timer is involved.
    virtual void wait_for_press(const KeyboardBuffer& keys, std::uint64_t seen, KeyWait /*kind*/) {
        keys.wait_for_press(seen);
    }

    // Ends the process with `status`; never returns to the caller.
    [[noreturn]] virtual void end_process(int status) = 0;

    // A platform that delivers keys into a buffer of its own names it here, and the runtime
    // reads that one; otherwise the platform is given the runtime's buffer to fill.
    virtual KeyboardBuffer* key_source() { return nullptr; }
};

}  // namespace display
