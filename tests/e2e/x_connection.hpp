#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shot.hpp"

namespace e2e {

// An X window id; 0 is none.
using WindowId = unsigned long;

struct Geometry {
    int left = 0;  // of the drawing area, in root-window coordinates
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};

std::string describe(const Geometry& geometry);

// Keys as a keyboard gives them; characters are typed with Shift where the layout needs it.
enum class SpecialKey { Enter, Backspace, Tab, Escape, Up, F1, F11 };
// A modifier held down while a special key is pressed.
enum class Held { Nothing, Alt };

// A client connection to the X server that the tests share with the program: it looks for the
// program's window, reads its pixels, sends key presses through the XTest extension and plays
// the window manager's part (close requests, resizing), as Xvfb has no window manager.
class XConnection {
  public:
    // Nothing when the server cannot be reached or lacks XTest; `error` then says why.
    static std::unique_ptr<XConnection> open(const std::string& display_name, std::string& error);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    int screen_width() const;
    int screen_height() const;

    // The mapped top-level window that the process `pid` announced as its own.
    WindowId find_window(pid_t pid);
    // The mapped top-level windows, whichever process made them, the topmost last.
    std::vector<WindowId> top_level_windows();
    bool is_viewable(WindowId window);
    std::optional<Geometry> geometry(WindowId window);
    std::string title(WindowId window);
    bool accepts_close_request(WindowId window);
    // Nothing unless the whole window lies on the screen.
    std::optional<Shot> grab(WindowId window);
    // The whole screen, with what shows of every window on it.
    std::optional<Shot> grab_screen();

    // Gives the window the keyboard focus and puts the pointer over it, so that typed keys
    // reach it.
    void focus(WindowId window);
    // False for a character that the keyboard layout cannot type.
    bool type_character(char c);
    void press(SpecialKey key, Held held = Held::Nothing);
    // A lower-case letter with Ctrl held, as a keyboard shortcut is pressed.
    void press_with_ctrl(char letter);

    void request_close(WindowId window);
    // Moves and resizes as a user dragging the window would.
    void move_resize(WindowId window, const Geometry& to);
    // Resizes where the window is.
    void resize(WindowId window, int width, int height);

    // The window with the frame a window manager put around it, in root-window coordinates;
    // without a manager the window itself.
    std::optional<Geometry> frame_geometry(WindowId window);
    // The pointer as a user moves it and holds its first button, through XTest.
    void move_pointer(int x, int y);
    void hold_button(bool down);
    // The key where the current layout has `c` (0 if none), to press it again under another
    // layout, as a user presses the same physical key.
    int key_of(char c);
    void press_key(int key, bool shifted);
    // Plays a window manager that grants no request: from now on the other clients' moves
    // and resizes of their windows come here and are never carried out. False when a window
    // manager already runs.
    bool refuse_all_requests();
    // Destroys a client's window, as a crashing window manager or `xdotool windowclose` would.
    void destroy(WindowId window);
    // Announces a window manager that gives full screen, as a running one would, while nothing
    // gives it.
    void claim_full_screen_support();
    // Marks the window maximised, or no longer, in its state, as a window manager does before
    // it gives the window the size it chose.
    void set_maximised(WindowId window, bool maximised);
    // Asks the running window manager to maximise the window, or to restore it, as the button
    // on its title bar does.
    void ask_to_maximise(WindowId window, bool maximised);
    // Whether the window's state says that it is maximised both ways.
    bool is_maximised(WindowId window);
    // Replaces the server's resource database, as `xrdb` does; "Xft.dpi: 192" for a desktop
    // at twice the usual density.
    void set_resources(const std::string& resources);

  private:
    struct Impl;
    explicit XConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace e2e
