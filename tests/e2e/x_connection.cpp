/*
 * Drives another program's windows from outside over one Xlib connection. open() must succeed
 * first: it connects, installs the error handler and fills Impl with the root window and the atoms
 * that the other methods read. Requests about a window run inside an ErrorScope, which turns a
 * protocol error into an empty or false result, or swallows it where the method returns nothing.
 * Input goes through XTest instead and ends with an XSync, so the server has processed it when the
 * call returns; the program may still have to read the events.
 */
#include "x_connection.hpp"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "session.hpp"

namespace e2e {

namespace {

// The program may destroy its window at any moment; an error about a window that has just
// gone must fail the call, not end the test process as Xlib's default handler would.
int last_error = 0;

// Xlib ignores the returned value. The handler may run inside any Xlib call that reads from the
// server, so it only stores the code; a later error overwrites an earlier one.
int record_error(Display*, XErrorEvent* event) {
    last_error = event->error_code;
    return 0;
}

// Ties errors to the requests made between its construction and failed(). Xlib buffers requests
// and errors arrive later, so both ends need a round trip. All scopes share last_error, and
// constructing one clears it: an outer scope can no longer see an error that came before an inner
// scope began.
struct ErrorScope {
    Display* display;
    explicit ErrorScope(Display* d) : display(d) {
        // Errors of earlier requests must arrive before the reset, or they would be blamed on this
        // scope.
        XSync(display, False);
        last_error = 0;
    }
    // Does not clear the error, so once true it stays true until another scope starts. Some
    // callers drop the result and want only the XSync, which sends their requests and collects the
    // errors.
    bool failed() {
        XSync(display, False);
        return last_error != 0;
    }
};

// Counts the zero bits below the mask's lowest set bit: 0xff00 gives 8. A zero mask gives 0, as
// the loop would otherwise never end.
int shift_of(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales one colour field of a pixel to 0..255, whatever its width. With mask 0xf800 the shift is
// 11 and top is 31, so a field of 31 gives 255 and one of 16 gives 16 * 255 / 31 = 131. The mask
// must be one unbroken run of bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // With no mask, top would be 0 and the division below would fail.
    if (mask == 0) {
        return 0;
    }
    const unsigned long value = (pixel & mask) >> shift_of(mask);
    const unsigned long top = mask >> shift_of(mask);
    return static_cast<std::uint8_t>(value * 255 / top);
}

}  // namespace

std::string describe(const Geometry& g) {
    return std::to_string(g.width)
        .append("x")
        .append(std::to_string(g.height))
        .append(" at (")
        .append(std::to_string(g.left))
        .append(",")
        .append(std::to_string(g.top))
        .append(")");
}

// What open() fills in once and the methods share. It has no destructor: the display is closed by
// ~XConnection, or by open() itself when it gives up after connecting.
struct XConnection::Impl {
    Display* display = nullptr;
    Window root = 0;
    Atom wm_pid = 0;
    Atom wm_name = 0;
    Atom utf8_string = 0;
    Atom wm_protocols = 0;
    Atom wm_delete_window = 0;

    void tap(KeyCode code, bool shifted) { tap_holding(code, shifted ? XK_Shift_L : NoSymbol); }

    // Presses `code` while the modifier key `held` (NoSymbol for none) is down.
    void tap_holding(KeyCode code, KeySym held) {
        // Also 0 when the layout has no key for `held`; the key is then tapped without a modifier.
        const KeyCode modifier = held == NoSymbol ? 0 : XKeysymToKeycode(display, held);
        if (modifier != 0) {
            XTestFakeKeyEvent(display, modifier, True, CurrentTime);
        }
        // The press and release must lie between those of the modifier, which is let go afterwards
        // so that it does not affect later keys. The last argument is a delay in milliseconds;
        // CurrentTime is 0, so nothing waits.
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (modifier != 0) {
            XTestFakeKeyEvent(display, modifier, False, CurrentTime);
        }
        XSync(display, False);
    }

    // Reads a property that holds exactly one 32-bit number. A missing property comes back with
    // format 0 and one of another type with no items, so both give nothing, as does a window that
    // has gone.
    std::optional<unsigned long> cardinal(Window window, Atom property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        ErrorScope scope(display);
        const int status = XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL,
                                              &type, &format, &count, &after, &data);
        std::optional<unsigned long> value;
        if (!scope.failed() && status == Success && data != nullptr && format == 32 && count == 1) {
            // Xlib hands 32-bit items over as longs, which are 8 bytes wide on 64-bit Linux, so
            // reading through a 32-bit pointer type would be wrong.
            value = *reinterpret_cast<unsigned long*>(data);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return value;
    }

    // Walks the tree depth first, a window before its children, and returns the first viewable one
    // whose _NET_WM_PID equals `pid`, or 0. It looks at every depth because a window manager may
    // have moved the program's window into a frame of its own.
    WindowId search(Window window, pid_t pid) {
        // An empty optional equals no number, so a window without the property never matches. A
        // match that is not viewable falls through, and its children are still searched.
        if (window != root && cardinal(window, wm_pid) == static_cast<unsigned long>(pid)) {
            XWindowAttributes attributes;
            ErrorScope scope(display);
            const Status ok = XGetWindowAttributes(display, window, &attributes);
            if (!scope.failed() && ok != 0 && attributes.map_state == IsViewable) {
                return window;
            }
        }
        const std::vector<Window> list = children_of(window);
        WindowId found = 0;
        // The topmost child last in the list; a program's latest window wins.
        for (auto it = list.rbegin(); it != list.rend() && found == 0; ++it) {
            found = search(*it, pid);
        }
        return found;
    }

    // The children of `window`, the bottom one first; none when the window has gone.
    std::vector<Window> children_of(Window window) {
        Window root_return = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        ErrorScope scope(display);
        const Status ok = XQueryTree(display, window, &root_return, &parent, &children, &count);
        std::vector<Window> list;
        if (!scope.failed() && ok != 0 && children != nullptr) {
            // Copied so that Xlib's array can be freed here and callers have nothing to release.
            // The list is a snapshot: a window in it may be gone by the time it is used.
            list.assign(children, children + count);
        }
        if (children != nullptr) {
            XFree(children);
        }
        return list;
    }
};

XConnection::XConnection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XConnection::~XConnection() {
    if (impl_->display != nullptr) {
        XCloseDisplay(impl_->display);
    }
}

std::unique_ptr<XConnection> XConnection::open(const std::string& display_name,
                                               std::string& error) {
    auto impl = std::make_unique<Impl>();
    // A busy server refuses connections for a moment (the socket's backlog is full); the
    // attempt is repeated for a while before it counts as failed.
    const auto deadline = std::chrono::steady_clock::now() + patience(5);
    // The attempt comes before the look at the clock, so at least one is made even if the deadline
    // has already passed.
    while ((impl->display = XOpenDisplay(display_name.c_str())) == nullptr &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (impl->display == nullptr) {
        error = std::string{"cannot connect to the X server "}.append(display_name);
        return nullptr;
    }
    // The handler holds for the whole process, not just this display. It has to be in place before
    // the first ErrorScope, which relies on it to set last_error.
    XSetErrorHandler(record_error);
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(impl->display, &event_base, &error_base, &major, &minor) == False) {
        error = std::string{"the X server "}.append(display_name).append(" has no XTest extension");
        // No XConnection exists yet to close the display, so it is done by hand.
        XCloseDisplay(impl->display);
        return nullptr;
    }
    impl->root = DefaultRootWindow(impl->display);
    // False as the last argument creates the atom if no client has used the name yet, so these
    // work on a freshly started server too.
    impl->wm_pid = XInternAtom(impl->display, "_NET_WM_PID", False);
    impl->wm_name = XInternAtom(impl->display, "_NET_WM_NAME", False);
    impl->utf8_string = XInternAtom(impl->display, "UTF8_STRING", False);
    impl->wm_protocols = XInternAtom(impl->display, "WM_PROTOCOLS", False);
    impl->wm_delete_window = XInternAtom(impl->display, "WM_DELETE_WINDOW", False);
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<XConnection>(new XConnection(std::move(impl)));
}

int XConnection::screen_width() const {
    return DisplayWidth(impl_->display, DefaultScreen(impl_->display));
}

int XConnection::screen_height() const {
    return DisplayHeight(impl_->display, DefaultScreen(impl_->display));
}

WindowId XConnection::find_window(pid_t pid) { return impl_->search(impl_->root, pid); }

// Looks at the root's direct children only, so under a window manager that reparents, it lists the
// frames rather than the programs' own windows. The order of children_of is kept.
std::vector<WindowId> XConnection::top_level_windows() {
    std::vector<WindowId> mapped;
    for (const Window window : impl_->children_of(impl_->root)) {
        if (is_viewable(window)) {
            mapped.push_back(window);
        }
    }
    return mapped;
}

bool XConnection::is_viewable(WindowId window) {
    XWindowAttributes attributes;
    ErrorScope scope(impl_->display);
    const Status ok = XGetWindowAttributes(impl_->display, window, &attributes);
    // IsViewable needs every ancestor to be mapped as well; a mapped window inside an unmapped one
    // counts as not viewable.
    return !scope.failed() && ok != 0 && attributes.map_state == IsViewable;
}

// The attributes give a position relative to the parent, which may be a manager's frame. The
// window's own origin (0, 0) is therefore translated to root coordinates, which also leaves out
// the border. Nothing if the window goes between the two requests.
std::optional<Geometry> XConnection::geometry(WindowId window) {
    ErrorScope scope(impl_->display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(impl_->display, window, &attributes) == 0 || scope.failed()) {
        return std::nullopt;
    }
    int left = 0;
    int top = 0;
    Window child = 0;
    XTranslateCoordinates(impl_->display, window, impl_->root, 0, 0, &left, &top, &child);
    if (scope.failed()) {
        return std::nullopt;
    }
    return Geometry{left, top, attributes.width, attributes.height};
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME when that is missing, empty
// or of another type. Empty when neither can be read.
std::string XConnection::title(WindowId window) {
    Display* d = impl_->display;
    ErrorScope scope(d);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length is counted in 32-bit units, so at most 4096 bytes of the title are read.
    if (XGetWindowProperty(d, window, impl_->wm_name, 0, 1024, False, impl_->utf8_string, &type,
                           &format, &count, &after, &data) == Success &&
        !scope.failed() && data != nullptr && format == 8) {
        text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (text.empty()) {
        char* name = nullptr;
        // The same scope is still in use: if the first request failed because the window has gone,
        // this one yields nothing either.
        if (XFetchName(d, window, &name) != 0 && !scope.failed() && name != nullptr) {
            text = name;
        }
        if (name != nullptr) {
            XFree(name);
        }
    }
    return text;
}

// True if WM_DELETE_WINDOW is among the window's WM_PROTOCOLS. A window without that property
// accepts no protocol, so the answer is false.
bool XConnection::accepts_close_request(WindowId window) {
    ErrorScope scope(impl_->display);
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(impl_->display, window, &protocols, &count) != 0 && !scope.failed()) {
        for (int i = 0; i < count; ++i) {
            found = found || protocols[i] == impl_->wm_delete_window;
        }
    }
    if (protocols != nullptr) {
        XFree(protocols);
    }
    return found;
}

// Takes the size first, since XGetImage must be told how much to read. If the window shrinks or
// moves partly off the screen in between, the server refuses the request and the result is
// nothing.
std::optional<Shot> XConnection::grab(WindowId window) {
    const auto area = geometry(window);
    if (!area || area->width <= 0 || area->height <= 0) {
        return std::nullopt;
    }
    ErrorScope scope(impl_->display);
    XImage* image = XGetImage(impl_->display, window, 0, 0, static_cast<unsigned>(area->width),
                              static_cast<unsigned>(area->height), AllPlanes, ZPixmap);
    if (image == nullptr || scope.failed()) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return std::nullopt;
    }
    Shot shot;
    shot.width = area->width;
    shot.height = area->height;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) *
                       static_cast<std::size_t>(shot.height));
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Row by row from the top left: in a shot 640 wide, the pixel at x 3, y 2 has index 2
            // * 640 + 3 = 1283.
            shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = {
                channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                channel(pixel, image->blue_mask)};
        }
    }
    XDestroyImage(image);
    return shot;
}

std::optional<Shot> XConnection::grab_screen() { return grab(impl_->root); }

void XConnection::focus(WindowId window) {
    ErrorScope scope(impl_->display);
    XRaiseWindow(impl_->display, window);
    XWarpPointer(impl_->display, None, window, 0, 0, 0, 0, 10, 10);
    // The server refuses the focus for a window that is not viewable, so the window has to be
    // shown first. RevertToPointerRoot lets the focus follow the pointer if the window later
    // disappears.
    XSetInputFocus(impl_->display, window, RevertToPointerRoot, CurrentTime);
    scope.failed();
}

// Finds the key that carries the character, then whether it gives it plain or with Shift. On a US
// layout 'a' matches level 0 and is tapped alone; 'A' is on the same key at level 1 and gets
// Shift. A character that needs another modifier, or lies only in another layout group, returns
// false with nothing sent.
bool XConnection::type_character(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code > 0x7e) {
        return false;
    }
    // Printable ASCII characters are their own keysyms.
    const KeySym sym = code;
    const KeyCode key = XKeysymToKeycode(impl_->display, sym);
    if (key == 0) {
        return false;
    }
    if (XkbKeycodeToKeysym(impl_->display, key, 0, 0) == sym) {
        impl_->tap(key, false);
        return true;
    }
    if (XkbKeycodeToKeysym(impl_->display, key, 0, 1) == sym) {
        impl_->tap(key, true);
        return true;
    }
    return false;
}

void XConnection::press(SpecialKey key, Held held) {
    KeySym sym = XK_Return;
    switch (key) {
        case SpecialKey::Enter:
            sym = XK_Return;
            break;
        case SpecialKey::Backspace:
            sym = XK_BackSpace;
            break;
        case SpecialKey::Tab:
            sym = XK_Tab;
            break;
        case SpecialKey::Escape:
            sym = XK_Escape;
            break;
        case SpecialKey::Up:
            sym = XK_Up;
            break;
        case SpecialKey::F1:
            sym = XK_F1;
            break;
        case SpecialKey::F11:
            sym = XK_F11;
            break;
    }
    impl_->tap_holding(XKeysymToKeycode(impl_->display, sym),
                       held == Held::Alt ? KeySym{XK_Alt_L} : KeySym{NoSymbol});
}

// Only Ctrl is held, never Shift: the letter serves to find the key, not to choose its case.
void XConnection::press_with_ctrl(char letter) {
    impl_->tap_holding(XKeysymToKeycode(impl_->display, static_cast<KeySym>(letter)),
                       KeySym{XK_Control_L});
}

// Sends the message a window manager sends when its close button is clicked. The program decides
// what to do, so the window may well still exist on return; destroy() leaves it no choice.
void XConnection::request_close(WindowId window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = impl_->wm_protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(impl_->wm_delete_window);
    event.xclient.data.l[1] = CurrentTime;
    ErrorScope scope(impl_->display);
    // With an empty event mask the event goes to the client that created the window, whatever
    // events that client selected.
    XSendEvent(impl_->display, window, False, NoEventMask, &event);
    scope.failed();
}

// A width or height of 0 is refused by the server and changes nothing. If another client manages
// the windows, the request goes to it and may be altered or ignored, so read the result back with
// geometry().
void XConnection::move_resize(WindowId window, const Geometry& to) {
    ErrorScope scope(impl_->display);
    XMoveResizeWindow(impl_->display, window, to.left, to.top, static_cast<unsigned>(to.width),
                      static_cast<unsigned>(to.height));
    scope.failed();
}

void XConnection::resize(WindowId window, int width, int height) {
    ErrorScope scope(impl_->display);
    XResizeWindow(impl_->display, window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    scope.failed();
}

std::optional<Geometry> XConnection::frame_geometry(WindowId window) {
    Display* d = impl_->display;
    ErrorScope scope(d);
    Window top = window;
    // Climbs until the parent is the root, which makes `top` the outermost window around the one
    // given. The parent is 0 only when `window` is the root itself.
    for (;;) {
        Window root_return = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, top, &root_return, &parent, &children, &count) == 0 || scope.failed()) {
            return std::nullopt;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == impl_->root || parent == 0) {
            break;
        }
        top = parent;
    }
    return geometry(top);
}

void XConnection::move_pointer(int x, int y) {
    // Screen -1 means the one the pointer is on; x and y are absolute positions there.
    XTestFakeMotionEvent(impl_->display, -1, x, y, CurrentTime);
    XSync(impl_->display, False);
}

// The button stays down between calls, so a drag is hold_button(true), some move_pointer calls,
// then hold_button(false).
void XConnection::hold_button(bool down) {
    XTestFakeButtonEvent(impl_->display, 1, down ? True : False, CurrentTime);
    XSync(impl_->display, False);
}

// Goes through unsigned char because Latin-1 keysyms equal their codes: a signed char 0xe9 would
// otherwise become a huge number. 'a' and 'A' usually share a key, which is why press_key takes
// Shift separately.
int XConnection::key_of(char c) {
    return XKeysymToKeycode(impl_->display, static_cast<KeySym>(static_cast<unsigned char>(c)));
}

void XConnection::press_key(int key, bool shifted) {
    impl_->tap(static_cast<KeyCode>(key), shifted);
}

// The server lets one client at a time select this mask on the root and answers a second with an
// error. Showing a new top-level window is redirected as well, so the program's window should be
// up before this call. Requests from this connection are not redirected: move_resize and resize
// still work.
bool XConnection::refuse_all_requests() {
    ErrorScope scope(impl_->display);
    XSelectInput(impl_->display, impl_->root, SubstructureRedirectMask);
    return !scope.failed();
}

void XConnection::destroy(WindowId window) {
    ErrorScope scope(impl_->display);
    XDestroyWindow(impl_->display, window);
    scope.failed();
}

void XConnection::claim_full_screen_support() {
    Display* d = impl_->display;
    ErrorScope scope(d);
    // Never mapped, so it does not appear on the screen. It lives until this connection closes,
    // and the claim needs it: clients follow the root's property to this window and expect to find
    // the same id on it.
    const Window check = XCreateSimpleWindow(d, impl_->root, -1, -1, 1, 1, 0, 0, 0);
    const Atom check_name = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    // Properties of 32-bit items are handed over as longs.
    const unsigned long named[] = {check};
    for (const Window on : {impl_->root, check}) {
        XChangeProperty(d, on, check_name, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(named), 1);
    }
    const unsigned long supported[] = {XInternAtom(d, "_NET_WM_STATE", False),
                                       XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(d, impl_->root, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
    scope.failed();
}

// Writes the property directly, with no request to a manager, and leaves the size alone. The whole
// state list is replaced, so any other state in it goes too; with false the list is left empty.
void XConnection::set_maximised(WindowId window, bool maximised) {
    Display* d = impl_->display;
    ErrorScope scope(d);
    const unsigned long state[] = {XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                                   XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), maximised ? 2 : 0);
    scope.failed();
}

void XConnection::ask_to_maximise(WindowId window, bool maximised) {
    Display* d = impl_->display;
    ErrorScope scope(d);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    // Remove or add; the two states; a request from an ordinary application.
    event.xclient.data.l[0] = maximised ? 1 : 0;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] =
        static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;
    // Sent to the root although it concerns `window`: a window manager listens there with these
    // masks. Its answer comes later, so is_maximised may not show the change at once; with no
    // manager nothing happens.
    XSendEvent(d, impl_->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(d, False);
    scope.failed();
}

bool XConnection::is_maximised(WindowId window) {
    Display* d = impl_->display;
    ErrorScope scope(d);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &remaining, &data) != Success ||
        scope.failed()) {
        return false;
    }
    // Counts the two directions: a list with the vertical state and full screen gives 1, which is
    // not maximised.
    int held = 0;
    if (data != nullptr && type == XA_ATOM && format == 32) {
        // Properties of 32-bit items are handed over as longs.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            if (atoms[i] == XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False) ||
                atoms[i] == XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)) {
                ++held;
            }
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return held == 2;
}

// Xlib reads this property when a display is opened, so set it before starting the program that
// should see it. The length leaves out the terminating zero, and the earlier contents are dropped
// as a whole.
void XConnection::set_resources(const std::string& resources) {
    Display* d = impl_->display;
    ErrorScope scope(d);
    XChangeProperty(d, impl_->root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    scope.failed();
}

}  // namespace e2e
