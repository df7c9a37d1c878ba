#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/geometry.hpp"

struct SDL_Window;
union SDL_Event;

namespace sdl {

// What the window needs of Wayland beyond what SDL does: a display that SDL can start on,
// typing that works whenever the seat's keyboard arrives, and what the compositor says of the
// window's size. Off Wayland each does nothing. Main thread only.

// Nothing when the Wayland display that WAYLAND_DISPLAY names offers what SDL's video driver
// needs to start on it; else what it lacks, in words. SDL does not check for a seat, and
// crashes in its initialisation on a compositor without one (a headless one, a kiosk without
// input), so this connection of the program's own looks first. Bounded in time: a compositor
// that does not answer within `timeout_ms` counts as one that is not there.
std::optional<std::string> wayland_display_problem(int timeout_ms);

// SDL takes a seat without a keyboard at start, where the compositor offers text input, for a
// device with an on-screen keyboard and leaves its text events off; a keyboard that arrives
// later would then type nothing but the keys that bring no text (Enter, Backspace). Text events
// are turned on for the program's window whatever the seat holds.
void take_text_from_every_keyboard(SDL_Window* window);

class WatchedToplevel;

// From now on every configure that the compositor sends for the window also comes as an event
// of the program's own, which the answer recognises; off Wayland it watches nothing.
WatchedToplevel watch_toplevel(SDL_Window* window);

// What the compositor said of the window in its latest configure. SDL reads the same configure
// but passes on only maximised and full screen; tiled, and whether the user is resizing the
// window, it keeps to itself. The program reads the xdg-toplevel states itself: SDL's listener
// for them is wrapped in one of the program's own (sdl_wayland.cpp), which notes the states and
// the size before SDL handles them.
class WatchedToplevel {
  public:
    // Watches nothing, as before the window exists and off Wayland.
    WatchedToplevel() = default;

    // An event that says the compositor has configured the window anew.
    bool is_configure(const SDL_Event& event) const;
    // The compositor holds the window's size: it is maximised, full screen or tiled to any
    // edge.
    bool holds_size() const;
    // The compositor chose the window's size in its latest configure on its own: a size that
    // the window did not have, that answers no request of the program's, while the user was not
    // resizing the window and no state held it before.
    bool gave_size() const;
    // The program is about to ask for `size` while the window is `current`: a configure with
    // either of them answers that request.
    void asking_for(core::Size size, core::Size current);

  private:
    friend WatchedToplevel watch_toplevel(SDL_Window* window);

    SDL_Window* window_ = nullptr;
    std::uint32_t event_type_ = 0;
    std::optional<core::Size> asked_;
    std::optional<core::Size> asked_from_;
    // The number of configures the window had had when the program last asked.
    std::uint64_t configures_at_ask_ = 0;
};

}  // namespace sdl
