#include "platform/sdl/sdl_wayland.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

template <class Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// A compositor whose seat lost its active keyboard (a virtual one that came and went, a
// keyboard unplugged while another stays) sends the keyboard's modifiers to a new client
// before any keymap. SDL then hands libxkbcommon the keyboard state and keymap that it has not
// made yet, to update the modifiers and to map the layout anew, and libxkbcommon dereferences
// them: the program crashed before its first picture. SDL links libxkbcommon directly, so
// these definitions are the ones SDL's calls reach: without a state or a keymap there is
// nothing to update or map, and the keymap that the next key brings makes SDL both.
struct xkb_state;
struct xkb_keymap;

extern "C" int xkb_state_update_mask(xkb_state* state, std::uint32_t depressed_mods,
                                     std::uint32_t latched_mods, std::uint32_t locked_mods,
                                     std::uint32_t depressed_layout, std::uint32_t latched_layout,
                                     std::uint32_t locked_layout) {
    using Update = int (*)(xkb_state*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t, std::uint32_t);
    static const auto update = next_definition<Update>("xkb_state_update_mask");
    if (state == nullptr || update == nullptr) {
        return 0;
    }
    return update(state, depressed_mods, latched_mods, locked_mods, depressed_layout,
                  latched_layout, locked_layout);
}

using KeyIterator = void (*)(xkb_keymap*, std::uint32_t, void*);

extern "C" void xkb_keymap_key_for_each(xkb_keymap* keymap, KeyIterator iterator, void* data) {
    using ForEach = void (*)(xkb_keymap*, KeyIterator, void*);
    static const auto for_each = next_definition<ForEach>("xkb_keymap_key_for_each");
    if (keymap == nullptr || for_each == nullptr) {
        return;
    }
    for_each(keymap, iterator, data);
}

// SDL reads each xdg-toplevel configure and keeps what it does not use (the tiled states, the
// resizing state) to itself. SDL and libdecor link libwayland-client directly, so this
// definition is the one their calls reach: a toplevel's listener, whoever sets it, is wrapped
// in the program's own, which notes the states and the size of every configure and then hands
// each event on unchanged. Every other object's listener is set as it was asked for.
namespace {

// The xdg-toplevel states that the protocol lists in a configure.
enum ToplevelState : std::uint32_t {
    state_maximized = 1,
    state_fullscreen = 2,
    state_resizing = 3,
    state_tiled_left = 5,
    state_tiled_right = 6,
    state_tiled_top = 7,
    state_tiled_bottom = 8,
};

struct Configured {
    // 0 x 0: the size is the client's to choose.
    core::Size size;
    bool maximised = false;
    bool full_screen = false;
    bool tiled = false;
    bool resizing = false;
    // The configure before held the size by a state: this one lets the window go.
    bool after_hold = false;
    // The size the watched window had when the configure came, before SDL took its size.
    core::Size window_before;
    // The configures that the toplevel has had, this one counted.
    std::uint64_t count = 0;

    bool holds() const { return maximised || full_screen || tiled; }
};

using Implementation = void (**)(void);

struct Toplevel {
    wl_proxy* proxy = nullptr;
    // The listener that SDL (or libdecor) set, which every event is handed on to.
    Implementation theirs = nullptr;
    Configured configured;
};

// Listeners are set, and events dispatched, on the main thread; the lock keeps the table whole
// should another library set a toplevel's listener from another thread.
std::mutex toplevels_mutex;
std::vector<Toplevel> toplevels;
SDL_Window* watched_window = nullptr;
std::uint32_t configure_event = 0;

// Caller holds toplevels_mutex.
Toplevel* toplevel_of(const wl_proxy* proxy) {
    const auto found = std::find_if(toplevels.begin(), toplevels.end(),
                                    [&](const Toplevel& t) { return t.proxy == proxy; });
    return found != toplevels.end() ? &*found : nullptr;
}

Implementation theirs_for(const wl_proxy* proxy) {
    const std::lock_guard<std::mutex> lock(toplevels_mutex);
    const Toplevel* toplevel = toplevel_of(proxy);
    return toplevel != nullptr ? toplevel->theirs : nullptr;
}

// The toplevel that SDL shows `window` in now; nothing off Wayland.
wl_proxy* toplevel_proxy(SDL_Window* window) {
    if (window == nullptr) {
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
        return nullptr;
    }
    return reinterpret_cast<wl_proxy*>(info.info.wl.xdg_toplevel);
}

using Configure = void (*)(void*, wl_proxy*, std::int32_t, std::int32_t, wl_array*);
using Close = void (*)(void*, wl_proxy*);
using ConfigureBounds = void (*)(void*, wl_proxy*, std::int32_t, std::int32_t);
using Capabilities = void (*)(void*, wl_proxy*, wl_array*);

// The events of xdg_toplevel in the protocol's order.
enum ToplevelEvent { event_configure, event_close, event_configure_bounds, event_capabilities };

void on_configure(void* data, wl_proxy* proxy, std::int32_t width, std::int32_t height,
                  wl_array* states) {
    SDL_Window* window = nullptr;
    {
        const std::lock_guard<std::mutex> lock(toplevels_mutex);
        window = watched_window;
    }
    const bool watched = window != nullptr && toplevel_proxy(window) == proxy;
    Configured next;
    next.size = {width, height};
    if (states != nullptr && states->data != nullptr) {
        const auto* state = static_cast<const std::uint32_t*>(states->data);
        for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
            switch (state[i]) {
                case state_maximized:
                    next.maximised = true;
                    break;
                case state_fullscreen:
                    next.full_screen = true;
                    break;
                case state_resizing:
                    next.resizing = true;
                    break;
                case state_tiled_left:
                case state_tiled_right:
                case state_tiled_top:
                case state_tiled_bottom:
                    next.tiled = true;
                    break;
                default:
                    break;
            }
        }
    }
    if (watched) {
        SDL_GetWindowSize(window, &next.window_before.width, &next.window_before.height);
    }
    Implementation theirs = nullptr;
    std::uint32_t event_type = 0;
    {
        const std::lock_guard<std::mutex> lock(toplevels_mutex);
        if (Toplevel* toplevel = toplevel_of(proxy)) {
            next.after_hold = toplevel->configured.holds();
            next.count = toplevel->configured.count + 1;
            toplevel->configured = next;
            theirs = toplevel->theirs;
        }
        if (watched) {
            event_type = configure_event;
        }
    }
    if (theirs != nullptr && theirs[event_configure] != nullptr) {
        reinterpret_cast<Configure>(theirs[event_configure])(data, proxy, width, height, states);
    }
    if (event_type != 0) {
        SDL_Event event{};
        event.type = event_type;
        SDL_PushEvent(&event);
    }
}

void on_close(void* data, wl_proxy* proxy) {
    const Implementation theirs = theirs_for(proxy);
    if (theirs != nullptr && theirs[event_close] != nullptr) {
        reinterpret_cast<Close>(theirs[event_close])(data, proxy);
    }
}

// The two events of later versions reach a listener only where its owner bound a version
// that has them, and then its listener has them too.
void on_configure_bounds(void* data, wl_proxy* proxy, std::int32_t width, std::int32_t height) {
    const Implementation theirs = theirs_for(proxy);
    if (theirs != nullptr && theirs[event_configure_bounds] != nullptr) {
        reinterpret_cast<ConfigureBounds>(theirs[event_configure_bounds])(data, proxy, width,
                                                                          height);
    }
}

void on_capabilities(void* data, wl_proxy* proxy, wl_array* capabilities) {
    const Implementation theirs = theirs_for(proxy);
    if (theirs != nullptr && theirs[event_capabilities] != nullptr) {
        reinterpret_cast<Capabilities>(theirs[event_capabilities])(data, proxy, capabilities);
    }
}

// libwayland takes a listener as an array of untyped function pointers, one an event.
void (*watching_listener[])(void) = {
    reinterpret_cast<void (*)(void)>(&on_configure),
    reinterpret_cast<void (*)(void)>(&on_close),
    reinterpret_cast<void (*)(void)>(&on_configure_bounds),
    reinterpret_cast<void (*)(void)>(&on_capabilities),
};

// A program has a toplevel or two in its life; the table forgets the oldest beyond this.
constexpr std::size_t toplevels_kept = 8;

}  // namespace

extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
    using AddListener = int (*)(wl_proxy*, void (**)(void), void*);
    static const auto add = next_definition<AddListener>("wl_proxy_add_listener");
    if (add == nullptr) {
        return -1;
    }
    const char* name = proxy != nullptr ? wl_proxy_get_class(proxy) : nullptr;
    if (implementation == nullptr || name == nullptr || std::strcmp(name, "xdg_toplevel") != 0) {
        return add(proxy, implementation, data);
    }
    const int added = add(proxy, watching_listener, data);
    if (added == 0) {
        const std::lock_guard<std::mutex> lock(toplevels_mutex);
        // A proxy at the address of a destroyed one takes its place.
        Toplevel* toplevel = toplevel_of(proxy);
        if (toplevel == nullptr) {
            if (toplevels.size() >= toplevels_kept) {
                toplevels.erase(toplevels.begin());
            }
            toplevel = &toplevels.emplace_back();
        }
        *toplevel = Toplevel{.proxy = proxy, .theirs = implementation};
    }
    return added;
}

namespace sdl {

namespace {

// The globals that SDL's Wayland driver cannot start without.
struct Globals {
    bool compositor = false;
    bool shm = false;
    bool shell = false;
    bool seat = false;
};

void on_global(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
               std::uint32_t /*version*/) {
    auto& globals = *static_cast<Globals*>(data);
    const auto is = [&](const char* wanted) { return std::strcmp(interface, wanted) == 0; };
    globals.compositor = globals.compositor || is("wl_compositor");
    globals.shm = globals.shm || is("wl_shm");
    globals.shell = globals.shell || is("xdg_wm_base");
    globals.seat = globals.seat || is("wl_seat");
}

void on_global_remove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

void on_done(void* data, wl_callback* /*callback*/, std::uint32_t /*serial*/) {
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener done_listener = {on_done};

// wl_display_roundtrip, with a deadline: true once the compositor has answered everything sent
// before.
bool roundtrip_within(wl_display* display, int timeout_ms) {
    bool done = false;
    wl_callback* sync = wl_display_sync(display);
    if (sync == nullptr) {
        return false;
    }
    wl_callback_add_listener(sync, &done_listener, &done);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done) {
        if (wl_display_dispatch_pending(display) < 0) {
            break;
        }
        if (done) {
            break;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            break;
        }
        // Events already read wait in the queue: dispatched at the next turn.
        if (wl_display_prepare_read(display) != 0) {
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{wl_display_get_fd(display), POLLIN, 0};
        const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled <= 0) {
            wl_display_cancel_read(display);
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        if (wl_display_read_events(display) < 0) {
            break;
        }
    }
    wl_callback_destroy(sync);
    return done;
}

}  // namespace

std::optional<std::string> wayland_display_problem(int timeout_ms) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return std::string("cannot connect to it: ").append(std::strerror(errno));
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    bool answered = false;
    if (registry != nullptr) {
        wl_registry_add_listener(registry, &registry_listener, &globals);
        answered = roundtrip_within(display, timeout_ms);
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    if (!answered) {
        return std::string("it did not answer");
    }
    std::string missing;
    const auto lacks = [&](bool has, const char* what) {
        if (!has) {
            missing.append(missing.empty() ? "" : ", ").append(what);
        }
    };
    lacks(globals.seat, "seat (wl_seat)");
    lacks(globals.compositor, "compositor (wl_compositor)");
    lacks(globals.shm, "shared memory (wl_shm)");
    lacks(globals.shell, "window shell (xdg_wm_base)");
    if (missing.empty()) {
        return std::nullopt;
    }
    return std::string("it offers no ").append(missing);
}

WatchedToplevel watch_toplevel(SDL_Window* window) {
    if (toplevel_proxy(window) == nullptr) {
        return {};
    }
    const std::uint32_t event_type = SDL_RegisterEvents(1);
    if (event_type == static_cast<std::uint32_t>(-1)) {
        return {};
    }
    {
        const std::lock_guard<std::mutex> lock(toplevels_mutex);
        watched_window = window;
        configure_event = event_type;
    }
    WatchedToplevel watched;
    watched.window_ = window;
    watched.event_type_ = event_type;
    return watched;
}

namespace {

// The latest configure of the toplevel that shows `window` now.
std::optional<Configured> latest_configure(SDL_Window* window) {
    const wl_proxy* proxy = toplevel_proxy(window);
    if (proxy == nullptr) {
        return std::nullopt;
    }
    const std::lock_guard<std::mutex> lock(toplevels_mutex);
    const Toplevel* toplevel = toplevel_of(proxy);
    if (toplevel == nullptr) {
        return std::nullopt;
    }
    return toplevel->configured;
}

}  // namespace

bool WatchedToplevel::is_configure(const SDL_Event& event) const {
    return event_type_ != 0 && event.type == event_type_;
}

bool WatchedToplevel::holds_size() const {
    if (window_ == nullptr) {
        return false;
    }
    const auto configured = latest_configure(window_);
    return configured && configured->holds();
}

bool WatchedToplevel::gave_size() const {
    if (window_ == nullptr) {
        return false;
    }
    const auto c = latest_configure(window_);
    return c && c->count > configures_at_ask_ && c->size.width > 0 && c->size.height > 0 &&
           !c->resizing && !c->holds() && !c->after_hold && c->size != c->window_before &&
           asked_ != c->size && asked_from_ != c->size;
}

void WatchedToplevel::asking_for(core::Size size, core::Size current) {
    if (window_ == nullptr) {
        return;
    }
    asked_ = size;
    asked_from_ = current;
    const auto configured = latest_configure(window_);
    configures_at_ask_ = configured ? configured->count : 0;
}

void take_text_from_every_keyboard(SDL_Window* window) {
    if (window == nullptr || SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") != 0) {
        return;
    }
    if (SDL_IsTextInputActive() == SDL_FALSE) {
        SDL_StartTextInput();
    }
}

}  // namespace sdl
