#pragma once

#include <optional>
#include <string>

#include "core/present/window_shape.hpp"

struct SDL_Window;
union SDL_Event;

namespace sdl {

// What the window needs of X11 beyond what SDL does: the shape hint for the window manager,
// whether a window manager gives full screen, resizing without trusting the size asked for,
// the check of the visual, and a message of the program's own when the window is destroyed
// under it or the display goes away. On another window system every one of them does nothing or
// answers as SDL does. Main thread only, for the window the program shows.

// Asks the window manager to keep the drawing area at 640:380 while the user resizes it.
void ask_for_picture_shape(SDL_Window* window);

// The resource database's text that the desktop left on the X server (where Xft.dpi is set),
// empty when there is none; nothing off X11.
std::optional<std::string> desktop_resources();

// Whether a window manager runs that says it gives windows the full screen.
bool offers_full_screen(SDL_Window* window);
// Whether the window manager has given the window the full screen: it says so in the window's
// state, or it has made the window as large as the screen.
bool is_full_screen(SDL_Window* window);

// Whether the window manager holds the window's size: maximised (either way, as managers tile
// a window to half the screen), or full screen. Off X11, as SDL says.
bool is_size_managed(SDL_Window* window);

// Asks for a new drawing-area size. SDL would take the size for granted at once; here the
// size changes only when the window system grants it, and SDL learns it from the server, so
// that the picture is never shown at a size that a window manager refused.
void ask_for_size(SDL_Window* window, core::Size size);

// The drawing area's size as the X server has it: SDL takes a full screen's size for granted
// when it asks for one, even where nothing gives it. Nothing off X11.
std::optional<core::Size> real_size(SDL_Window* window);

// Where the drawing area's top-left corner is on the screen, as the X server has it. Nothing
// off X11: a Wayland client is not told where its window is.
std::optional<core::Point> place_of(SDL_Window* window);

// Nothing when the window can show RGB pixels; else what keeps it from it.
std::optional<std::string> colour_problem(SDL_Window* window);

// From now on a lost connection to the X server ends the process with one line of the
// program's own and status 1, instead of Xlib's exit; nothing off X11. Call once SDL's video
// driver runs.
void end_on_lost_display();

class WatchedWindow;

// From now on an X error, such as one about the window that was destroyed by another client or
// a crashing window manager, ends the process with one line of the program's own and status 1.
// The answer tells what the window system's events say of the window from then on; off X11 it
// watches nothing.
WatchedWindow end_on_window_system_errors(SDL_Window* window);

// What the window system's events say of the window that end_on_window_system_errors watches,
// which alone makes one that watches anything: SDL passes those events on only from then on.
// Every answer is false for any other window, and off X11.
class WatchedWindow {
  public:
    // Watches nothing, as before the window exists.
    WatchedWindow() = default;

    // The window was destroyed.
    bool is_destroyed(const SDL_Event& event) const;
    // The window manager has framed the window anew; SDL knows the frame's new borders by then.
    bool is_frame_change(const SDL_Event& event) const;
    // The window manager changed the window's state, as it does when it maximises the window,
    // or tiles it to a side.
    bool is_state_change(const SDL_Event& event) const;

  private:
    friend WatchedWindow end_on_window_system_errors(SDL_Window* window);

    // Xlib's ids of the window and of the two properties, all 0 while nothing is watched.
    unsigned long window_ = 0;
    unsigned long frame_extents_ = 0;
    unsigned long window_state_ = 0;
};

[[noreturn]] void end_for_lost_window();

}  // namespace sdl
