#include "platform/sdl/sdl_x11.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/picture/picture.hpp"

namespace sdl {

namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

std::optional<X11Window> x11_of(SDL_Window* window) {
    if (window == nullptr) {
        return std::nullopt;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Window{info.info.x11.display, info.info.x11.window};
}

// Errors that a request may cause for a reason that is not the program's, such as a window
// manager's check window that is gone with it, are caught while one of these lives instead of
// ending the program.
class CaughtErrors {
  public:
    explicit CaughtErrors(Display* display) : display_(display) {
        XSync(display_, False);
        caught_ = false;
        previous_ = XSetErrorHandler(catch_error);
    }
    ~CaughtErrors() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    CaughtErrors(const CaughtErrors&) = delete;
    CaughtErrors& operator=(const CaughtErrors&) = delete;

    bool any() {
        XSync(display_, False);
        return caught_;
    }

  private:
    static int catch_error(Display* /*display*/, XErrorEvent* /*error*/) {
        caught_ = true;
        return 0;
    }

    static inline bool caught_ = false;
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

// A property of 32-bit items (windows, atoms); empty when it is missing or of another type.
std::vector<unsigned long> property(Display* display, Window window, const char* name, Atom type) {
    Atom actual_type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, atom, 0, 4096, False, type, &actual_type, &format,
                           &count, &remaining, &data) != Success) {
        return {};
    }
    std::vector<unsigned long> items;
    if (data != nullptr && actual_type == type && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

bool holds(const std::vector<unsigned long>& items, unsigned long item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The window the program shows, for the error handler to know it: Xlib gives a handler no
// data of its own. Set before the handler is installed, and never changed after.
Window shown_window = 0;

const XEvent* x_event_of(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return &event.syswm.msg->msg.x11.event;
}

int end_on_error(Display* display, XErrorEvent* error) {
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        error->resourceid == shown_window) {
        end_for_lost_window();
    }
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "oscilloscope: the window system refused a request: %s\n", text);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

void ask_for_picture_shape(SDL_Window* window) {
    const auto x11 = x11_of(window);
    if (!x11) {
        return;
    }
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    // SDL's own hints (the position, and sizes) stay as they are.
    long supplied = 0;
    XGetWMNormalHints(x11->display, x11->window, hints, &supplied);
    hints->flags |= PAspect;
    hints->min_aspect.x = core::picture_width;
    hints->min_aspect.y = core::picture_height;
    hints->max_aspect = hints->min_aspect;
    XSetWMNormalHints(x11->display, x11->window, hints);
    XFree(hints);
    XFlush(x11->display);
}

std::optional<std::string> desktop_resources() {
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        return std::nullopt;
    }
    // SDL's own connection shows only through a window; the database is the server's, so a
    // short connection of its own reads the same text.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::string{};
    }
    std::string resources;
    if (const char* text = XResourceManagerString(display); text != nullptr) {
        resources = text;
    }
    XCloseDisplay(display);
    return resources;
}

bool offers_full_screen(SDL_Window* window) {
    const auto x11 = x11_of(window);
    if (!x11) {
        return true;
    }
    Display* display = x11->display;
    const Window root = DefaultRootWindow(display);
    // A running window manager names a window of its own on the root and on that window
    // itself; a manager that has gone may leave the name on the root, of a window that no
    // longer exists.
    CaughtErrors errors(display);
    const auto named = property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (named.size() != 1) {
        return false;
    }
    const auto confirmed = property(display, named[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (errors.any() || confirmed.size() != 1 || confirmed[0] != named[0]) {
        return false;
    }
    const auto supported = property(display, root, "_NET_SUPPORTED", XA_ATOM);
    return holds(supported, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

bool is_full_screen(SDL_Window* window) {
    const auto x11 = x11_of(window);
    if (!x11) {
        return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    }
    const auto state = property(x11->display, x11->window, "_NET_WM_STATE", XA_ATOM);
    if (holds(state, XInternAtom(x11->display, "_NET_WM_STATE_FULLSCREEN", False))) {
        return true;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x11->display, x11->window, &attributes) == 0 ||
        attributes.screen == nullptr) {
        return false;
    }
    return attributes.width >= WidthOfScreen(attributes.screen) &&
           attributes.height >= HeightOfScreen(attributes.screen);
}

bool is_size_managed(SDL_Window* window) {
    const auto x11 = x11_of(window);
    if (!x11) {
        constexpr std::uint32_t managed = SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN;
        return window != nullptr && (SDL_GetWindowFlags(window) & managed) != 0;
    }
    const auto state = property(x11->display, x11->window, "_NET_WM_STATE", XA_ATOM);
    for (const char* name : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                             "_NET_WM_STATE_FULLSCREEN"}) {
        if (holds(state, XInternAtom(x11->display, name, False))) {
            return true;
        }
    }
    return false;
}

void ask_for_size(SDL_Window* window, core::Size size) {
    const auto x11 = x11_of(window);
    if (!x11) {
        SDL_SetWindowSize(window, size.width, size.height);
        return;
    }
    XResizeWindow(x11->display, x11->window, static_cast<unsigned>(size.width),
                  static_cast<unsigned>(size.height));
    XFlush(x11->display);
}

std::optional<core::Size> real_size(SDL_Window* window) {
    const auto x11 = x11_of(window);
    if (!x11) {
        return std::nullopt;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) {
        return std::nullopt;
    }
    return core::Size{attributes.width, attributes.height};
}

std::optional<core::Point> place_of(SDL_Window* window) {
    const auto x11 = x11_of(window);
    if (!x11) {
        return std::nullopt;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XTranslateCoordinates(x11->display, x11->window, DefaultRootWindow(x11->display), 0, 0, &x,
                              &y, &child) == False) {
        return std::nullopt;
    }
    return core::Point{x, y};
}

std::optional<std::string> colour_problem(SDL_Window* window) {
    const auto x11 = x11_of(window);
    if (!x11) {
        return std::nullopt;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x11->display, x11->window, &attributes) == 0 ||
        attributes.visual == nullptr) {
        return std::nullopt;
    }
    // Both classes give every pixel its red, green and blue; the others index a colour map.
    // At 8 bits a pixel holds 3 bits of red and green and 2 of blue, too few for the palette's
    // colours, and SDL has no renderer for it: that counts as no such visual.
    const int visual_class = attributes.visual->c_class;
    if ((visual_class == TrueColor || visual_class == DirectColor) && attributes.depth >= 15) {
        return std::nullopt;
    }
    return std::string("the display has no TrueColor visual (depth ")
        .append(std::to_string(attributes.depth))
        .append(")");
}

namespace {

// Xlib calls this when the X server goes away and ends the process if it returns. Ending here,
// without running exit handlers, keeps the simulator's thread from racing the teardown.
int end_for_lost_display(Display* /*display*/) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "oscilloscope: lost the connection to the display %s\n",
                 name != nullptr ? name : "");
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

void end_on_lost_display() {
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        XSetIOErrorHandler(end_for_lost_display);
    }
}

WatchedWindow end_on_window_system_errors(SDL_Window* window) {
    const auto x11 = x11_of(window);
    if (!x11) {
        return {};
    }
    WatchedWindow watched;
    watched.window_ = x11->window;
    watched.frame_extents_ = XInternAtom(x11->display, "_NET_FRAME_EXTENTS", False);
    watched.window_state_ = XInternAtom(x11->display, "_NET_WM_STATE", False);
    shown_window = x11->window;
    XSetErrorHandler(end_on_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return watched;
}

bool WatchedWindow::is_destroyed(const SDL_Event& event) const {
    const XEvent* x_event = x_event_of(event);
    return window_ != 0 && x_event != nullptr && x_event->type == DestroyNotify &&
           x_event->xdestroywindow.window == window_;
}

bool WatchedWindow::is_frame_change(const SDL_Event& event) const {
    const XEvent* x_event = x_event_of(event);
    return window_ != 0 && x_event != nullptr && x_event->type == PropertyNotify &&
           x_event->xproperty.window == window_ && x_event->xproperty.atom == frame_extents_;
}

bool WatchedWindow::is_state_change(const SDL_Event& event) const {
    const XEvent* x_event = x_event_of(event);
    return window_ != 0 && x_event != nullptr && x_event->type == PropertyNotify &&
           x_event->xproperty.window == window_ && x_event->xproperty.atom == window_state_;
}

void end_for_lost_window() {
    std::fprintf(stderr, "oscilloscope: the window was closed by the window system\n");
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace sdl
