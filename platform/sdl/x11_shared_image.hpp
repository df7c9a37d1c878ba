#pragma once

#include <cstdint>
#include <memory>

#include "core/base/geometry.hpp"

struct SDL_Window;

namespace sdl {

// The window's pixels in shared memory, put into the window over a connection to the X server
// of their own. SDL's own present waits for the server's reply inside every frame, so that
// the presenter would sleep twice a frame; here the reply to one put is taken at the next,
// long after it came, and since nothing waits on this connection between frames, it wakes
// nobody. Main thread only.
class X11SharedImage {
  public:
    // An image as large as the screen, so that no resize within it makes it anew, and at least
    // `at_least`, for a window larger than the screen; nothing off X11, or where the server
    // cannot share memory with the program (a display across a network).
    static std::unique_ptr<X11SharedImage> create(SDL_Window* window, core::Size at_least = {});
    ~X11SharedImage();
    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;

    // Rows of the image's 32-bit pixels in the window's format, `pitch` bytes apart.
    std::uint32_t* pixels() const { return pixels_; }
    int pitch() const { return pitch_; }
    core::Size size() const { return size_; }

    // Waits until the server has read the last put, so that the pixels may be written again.
    // It has almost always done so long before.
    void finish_put();
    // Shows the top left `area` of the image in the window at the same place; returns at once.
    void put(core::Size area);

    struct Connection;

  private:
    X11SharedImage() = default;

    std::unique_ptr<Connection> connection_;
    std::uint32_t* pixels_ = nullptr;
    int pitch_ = 0;
    core::Size size_;
    bool putting_ = false;
};

}  // namespace sdl
