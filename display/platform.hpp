#pragma once

#include <string>

namespace display {

class KeyboardBuffer;

// What the display runtime needs from the window side. The runtime calls these from the
// simulator's thread; an implementation hands window work over to its own thread and returns.
class Platform {
  public:
    virtual ~Platform() = default;

    // Asks for the window with its 640x380 drawing area; it appears asynchronously.
    virtual void open_window() = 0;
    // From now on a resized window keeps the picture's shape and stretches it smoothly.
    virtual void enable_resize_smoothing() = 0;
    virtual bool window_exists() = 0;
    // Moves the existing window to the middle of the desktop.
    virtual void centre_window() = 0;
    virtual void set_title(const std::string& title) = 0;

    // The runtime's only ways of letting time pass.
    virtual void sleep_ms(int duration_ms) = 0;
    virtual void yield() = 0;

    // Ends the process with `status`; never returns to the caller.
    [[noreturn]] virtual void end_process(int status) = 0;

    // A platform that delivers keys into a buffer of its own names it here, and the runtime
    // reads that one; otherwise the platform is given the runtime's buffer to fill.
    virtual KeyboardBuffer* key_source() { return nullptr; }
};

}  // namespace display
