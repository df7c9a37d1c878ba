#include "platform/sdl/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <utility>

#include "core/present/desktop_scale.hpp"
#include "core/present/window_placement.hpp"
#include "platform/sdl/sdl_error.hpp"
#include "platform/sdl/sdl_frame_target.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/sdl/sdl_wayland.hpp"
#include "platform/sdl/sdl_x11.hpp"

namespace sdl {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Alt+Enter and F11 switch between the window and full screen; they are not keys for the
// program.
bool is_full_screen_switch(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    return sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER));
}

// The feed's keys are taken one every 10 ms at a prompt; the loop looks for room as often.
constexpr int feed_period_ms = 10;

// What the title says while a recording runs.
constexpr const char* recording_mark = "[\u25CF snimanje] ";

// A window manager that says it gives full screen has this long to give it.
constexpr std::chrono::milliseconds full_screen_patience{500};

// A Wayland compositor that has not told its globals within this long is taken to be gone.
constexpr int wayland_patience_ms = 3000;

// Whether SDL's comma-separated list of video drivers names `driver`.
bool names_driver(const std::string& list, const std::string& driver) {
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        if (SDL_strcasecmp(list.substr(at, end - at).c_str(), driver.c_str()) == 0) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

// The list without `driver`.
std::string without_driver(const std::string& list, const std::string& driver) {
    std::string rest;
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        const std::string name = list.substr(at, end - at);
        if (!name.empty() && SDL_strcasecmp(name.c_str(), driver.c_str()) != 0) {
            rest.append(rest.empty() ? "" : ",").append(name);
        }
        at = end + 1;
    }
    return rest;
}

struct Desktop {
    core::Rect bounds;
    core::Rect usable;
};

std::optional<Desktop> desktop_of(int display_index) {
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(display_index, &bounds) != 0) {
        return std::nullopt;
    }
    SDL_Rect usable = bounds;
    if (SDL_GetDisplayUsableBounds(display_index, &usable) != 0) {
        usable = bounds;
    }
    return Desktop{{bounds.x, bounds.y, bounds.w, bounds.h},
                   {usable.x, usable.y, usable.w, usable.h}};
}

// The desktop the window is on, or the first one when SDL cannot tell.
std::optional<Desktop> desktop_of(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    return desktop_of(display < 0 ? 0 : display);
}

// Known once the window manager has framed the shown window; all 0 without one.
core::Borders borders_of(SDL_Window* window) {
    core::Borders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                                 &borders.right) != 0) {
        return core::Borders{};
    }
    return borders;
}

}  // namespace

SdlWindow::SdlWindow() : shape_({core::picture_width, core::picture_height}) {}

SdlWindow::~SdlWindow() {
    frame_target_.reset();
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_Quit();
}

std::optional<std::string> SdlWindow::initialise() {
    // Nothing here keeps the desktop awake; SDL would turn the screensaver off by default.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A 640x380 picture needs no accelerator, and the software renderer stays light even on a
    // display without one; SDL_RENDER_DRIVER in the environment still picks another.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // The software renderer's window surface would otherwise be backed by a hidden OpenGL
    // renderer, which without a graphics card means a pool of rasteriser threads.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // SIGINT and SIGTERM keep their usual meaning: the process ends at once, whatever it does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // An X server that vanishes between Xlib's check for input and its next write would kill
    // the process with SIGPIPE and no word; ignored, the write fails and the lost-display
    // handler says what happened.
    std::signal(SIGPIPE, SIG_IGN);
    // Only a desktop window system will do: SDL would otherwise fall back to drivers that show
    // nothing, and a window system that is not there would print errors of its own.
    const std::string x11 = environment("DISPLAY");
    const std::string wayland = environment("WAYLAND_DISPLAY");
    std::string drivers;
    if (!x11.empty()) {
        drivers = "x11";
    }
    if (!wayland.empty()) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
    }
    const std::string chosen = environment("SDL_VIDEODRIVER");
    if (drivers.empty() && chosen.empty()) {
        return std::string("no display to open it on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
    // SDL would crash on a Wayland display that lacks what its driver needs (a seat): such a
    // display is left out, and the X display, where there is one, tried instead.
    const std::string tried = chosen.empty() ? drivers : chosen;
    if (names_driver(tried, "wayland")) {
        if (const auto problem = wayland_display_problem(wayland_patience_ms)) {
            std::string rest = without_driver(tried, "wayland");
            if (rest.empty() && !x11.empty()) {
                rest = "x11";
            }
            if (rest.empty()) {
                return std::string("cannot start on the Wayland display ")
                    .append(wayland.empty() ? "wayland-0" : wayland)
                    .append(": ")
                    .append(*problem);
            }
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, rest.c_str(), SDL_HINT_OVERRIDE);
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return std::string("cannot reach the display ")
            .append(x11.empty() ? wayland : x11)
            .append(" (")
            .append(sdl_failure("SDL_Init"))
            .append(")");
    }
    end_on_lost_display();
    wake_event_ = SDL_RegisterEvents(1);
    return std::nullopt;
}

void SdlWindow::attach(core::Screen& screen, core::KeyboardBuffer& keyboard) {
    MailboxPlatform::attach(screen, keyboard);
    // Without an event of its own to wake with, the presenter looks for changes at each frame.
    if (wake_event_ == static_cast<std::uint32_t>(-1)) {
        screen.set_waker({});
    }
    keys_ = std::make_unique<SdlKeys>(keyboard);
}

void SdlWindow::wake() {
    if (wake_event_ == static_cast<std::uint32_t>(-1)) {
        return;
    }
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

// Main thread.

namespace {

// On X11 the program draws in the screen's own pixels, and opens at the scale that the desktop
// asks its programs to draw at. A Wayland compositor scales the window itself.
int x11_desktop_scale() {
    const auto resources = desktop_resources();
    if (!resources) {
        return 1;
    }
    const std::string gdk_scale = environment("GDK_SCALE");
    const std::string qt_scale_factor = environment("QT_SCALE_FACTOR");
    return core::desktop_scale({.xft_dpi = core::xft_dpi(*resources),
                                .gdk_scale = gdk_scale,
                                .qt_scale_factor = qt_scale_factor});
}

}  // namespace

std::optional<std::string> SdlWindow::create_window() {
    const Desktop desktop =
        desktop_of(0).value_or(Desktop{{0, 0, core::picture_width, core::picture_height}, {}});
    scale_ = x11_desktop_scale();
    const core::Size size = opening_size(desktop.usable, core::Borders{}, scale_);
    const core::Point origin =
        centred_origin(desktop.bounds, desktop.usable, size, core::Borders{});
    window_ = SDL_CreateWindow(window_title_.c_str(), origin.x, origin.y, size.width, size.height,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        return sdl_failure("SDL_CreateWindow");
    }
    // SDL would find no renderer for a colour-mapped display and say only that.
    if (auto problem = colour_problem(window_)) {
        return problem;
    }
    frame_target_ = std::make_unique<SdlFrameTarget>();
    if (auto error = frame_target_->create(window_)) {
        return error;
    }
    // Making the renderer may have made the X window anew (SDL does at some depths): only the
    // one that stays gets the hints and is watched.
    watched_ = end_on_window_system_errors(window_);
    toplevel_ = watch_toplevel(window_);
    ask_for_picture_shape(window_);
    take_text_from_every_keyboard(window_);
    shape_ = core::WindowShape(size);
    opening_ = size;
    fit_to_desktop();
    tap_ = std::make_unique<core::FrameTap>(*frame_target_, frame_target_->layout());
    presenter().set_target(*tap_, frame_target_->layout());
    presenter().set_desktop_scale(scale_);
    follow_refresh_rate();
    window_opened();
    return std::nullopt;
}

std::optional<std::string> SdlWindow::carry_out(const core::WindowRequests& requests) {
    if (requests.window_title) {
        window_title_ = *requests.window_title;
        show_title();
    }
    if (requests.resize_smoothing) {
        resize_smoothing_ = true;
    }
    if (requests.open_screen && window_ == nullptr) {
        if (auto error = create_window()) {
            return error;
        }
    }
    if (requests.centre_window && window_ != nullptr) {
        fit_to_desktop();
        centre();
    }
    return std::nullopt;
}

void SdlWindow::show_title() {
    if (window_ == nullptr) {
        return;
    }
    const std::string title =
        keeper_.recording() ? std::string(recording_mark).append(window_title_) : window_title_;
    SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::carry_out(core::WindowCommand command) {
    if (tap_ == nullptr) {
        return;
    }
    switch (command) {
        case core::WindowCommand::SavePicture:
            if (auto frame = tap_->last_shown()) {
                keeper_.save(std::move(*frame));
            }
            break;
        case core::WindowCommand::Record:
            if (keeper_.recording()) {
                stop_recording();
            } else {
                start_recording();
            }
            break;
    }
}

void SdlWindow::start_recording() {
    auto frame = tap_->last_shown();
    if (!frame) {
        return;
    }
    keeper_.start_recording(std::move(*frame), std::chrono::steady_clock::now());
    tap_->watch([this](const core::ShownFrame& shown) { keeper_.record(shown); });
    show_title();
}

void SdlWindow::stop_recording(std::string why) {
    tap_->watch({});
    keeper_.stop_recording(std::chrono::steady_clock::now(), std::move(why));
    show_title();
}

void SdlWindow::centre() {
    const auto desktop = desktop_of(window_);
    if (!desktop) {
        log_sdl_failure_once("SDL_GetDisplayBounds");
        return;
    }
    // A size just asked for may not have landed yet.
    core::Size size = opening_.value_or(core::Size{});
    if (!opening_) {
        SDL_GetWindowSize(window_, &size.width, &size.height);
    }
    const core::Point origin =
        centred_origin(desktop->bounds, desktop->usable, size, borders_of(window_));
    SDL_SetWindowPosition(window_, origin.x, origin.y);
}

void SdlWindow::fit_to_desktop() {
    if (!opening_) {
        return;
    }
    const auto desktop = desktop_of(window_);
    if (!desktop) {
        return;
    }
    const core::Size fitting = opening_size(desktop->usable, borders_of(window_), scale_);
    if (fitting == *opening_) {
        return;
    }
    opening_ = fitting;
    shape_ = core::WindowShape(fitting);
    ask(fitting);
    centre();
}

void SdlWindow::toggle_full_screen() {
    // Without a window manager to give it, SDL would draw for the screen's size into a window
    // that keeps its own, and only a corner of the picture would show.
    if (!full_screen_ && !offers_full_screen(window_)) {
        return;
    }
    full_screen_ = !full_screen_;
    if (SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_sdl_failure_once("SDL_SetWindowFullscreen");
        full_screen_ = !full_screen_;
    }
    full_screen_deadline_.reset();
    if (full_screen_) {
        full_screen_deadline_ = std::chrono::steady_clock::now() + full_screen_patience;
    }
    presenter().refresh();
}

void SdlWindow::check_full_screen(std::chrono::steady_clock::time_point now) {
    if (!full_screen_deadline_ || now < *full_screen_deadline_) {
        return;
    }
    full_screen_deadline_.reset();
    if (!full_screen_ || is_full_screen(window_)) {
        return;
    }
    toggle_full_screen();
    // SDL took the screen's size for the window's meanwhile, and may keep it: it is told the
    // size the window kept, and the size events it sent on its own are of no weight.
    if (const auto kept = real_size(window_)) {
        core::Size believed;
        SDL_GetWindowSize(window_, &believed.width, &believed.height);
        if (believed != *kept) {
            SDL_SetWindowSize(window_, kept->width, kept->height);
        }
    }
}

void SdlWindow::on_resized(int width, int height) {
    presenter().refresh();
    if (frame_target_->hold({width, height})) {
        presenter().set_target(*frame_target_, frame_target_->layout());
    }
    // Once the window has another size than it opened with, the user has it in hand.
    if (opening_ && *opening_ != core::Size{width, height}) {
        opening_.reset();
    }
    follow_size(core::Size{width, height});
}

void SdlWindow::follow_size(core::Size reported) {
    if (!resize_smoothing_) {
        return;
    }
    // A full screen, or a maximised or tiled window, has the desktop's say in its shape; the
    // picture is fitted into it instead, and the window's own size comes back when it ends. A
    // size that a compositor chose on its own is kept too.
    core::Sizing sizing = core::Sizing::Free;
    if (full_screen_ || is_size_managed(window_) || toplevel_.holds_size()) {
        sizing = core::Sizing::Managed;
    } else if (toplevel_.gave_size()) {
        sizing = core::Sizing::Given;
    } else {
        // Measured where the user left the window: a maximised one stands elsewhere.
        shape_.set_room(room());
    }
    shape_.on_resized(real_size(window_).value_or(reported), std::chrono::steady_clock::now(),
                      sizing);
}

void SdlWindow::correct_shape(std::chrono::steady_clock::time_point now) {
    if (window_ == nullptr) {
        return;
    }
    // A resize that settles in full screen is let go: the window's own size comes back when
    // full screen ends.
    if (const auto wanted = shape_.correction(now); wanted && !full_screen_) {
        ask(*wanted);
    }
}

void SdlWindow::ask(core::Size size) {
    toplevel_.asking_for(size, current_size());
    ask_for_size(window_, size);
}

std::optional<core::Size> SdlWindow::room() const {
    const auto desktop = desktop_of(window_);
    if (!desktop || desktop->usable.width <= 0 || desktop->usable.height <= 0) {
        return std::nullopt;
    }
    const core::Rect& usable = desktop->usable;
    const core::Borders borders = borders_of(window_);
    // A window whose place is not told has the whole area.
    const core::Point place =
        place_of(window_).value_or(core::Point{usable.x + borders.left, usable.y + borders.top});
    return core::Size{usable.x + usable.width - borders.right - place.x,
                      usable.y + usable.height - borders.bottom - place.y};
}

void SdlWindow::follow_refresh_rate() {
    // The desktop's mode, not the one SDL would switch to for a full screen of its own; a rate
    // of 0 (an X server without one, such as Xvfb) leaves the presenter to its own pace.
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    presenter().set_refresh_rate(known ? mode.refresh_rate : 0);
}

core::Size SdlWindow::current_size() const {
    core::Size size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

int SdlWindow::wait_ms(std::optional<std::chrono::milliseconds> presenter_wait) const {
    using std::chrono::milliseconds;
    std::optional<milliseconds> wait = presenter_wait;
    const auto now = std::chrono::steady_clock::now();
    if (!feed_.done()) {
        const milliseconds period{feed_period_ms};
        wait = wait ? std::min(*wait, period) : period;
    }
    for (const auto& deadline :
         {shape_.settles_at(), full_screen_deadline_, keeper_.recording_deadline()}) {
        if (deadline) {
            // Rounded up, so that the wait does not end just short of the deadline.
            const auto until =
                std::max(std::chrono::ceil<milliseconds>(*deadline - now), milliseconds{1});
            wait = wait ? std::min(*wait, until) : until;
        }
    }
    return wait ? static_cast<int>(wait->count()) : -1;
}

void SdlWindow::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    on_resized(event.window.data1, event.window.data2);
                    break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    presenter().refresh();
                    follow_size(current_size());
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    presenter().refresh();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    keys_->on_focus_lost();
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    follow_refresh_rate();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (is_full_screen_switch(event.key)) {
                if (event.key.repeat == 0) {
                    toggle_full_screen();
                }
                break;
            }
            if (const auto command = keys_->on_key_down(event.key)) {
                // Held down, the keys would save a picture or switch the recording at every
                // repeat.
                if (event.key.repeat == 0) {
                    carry_out(*command);
                }
            }
            break;
        case SDL_TEXTINPUT:
            keys_->on_text(event.text.text);
            break;
        case SDL_DISPLAYEVENT:
            // A display came or went: the window may be on another one now.
            if (window_ != nullptr) {
                follow_refresh_rate();
            }
            break;
        case SDL_SYSWMEVENT:
            if (watched_.is_destroyed(event)) {
                end_for_lost_window();
            }
            if (watched_.is_frame_change(event)) {
                fit_to_desktop();
            }
            if (watched_.is_state_change(event)) {
                follow_size(current_size());
            }
            break;
        default:
            if (toplevel_.is_configure(event)) {
                follow_size(current_size());
            }
            break;
    }
}

core::LoopEnd SdlWindow::run() {
    core::LoopEnd end = run_until_end();
    // A recording still going is stopped and completed, and every picture asked for written.
    keeper_.finish(std::chrono::steady_clock::now());
    return end;
}

core::LoopEnd SdlWindow::run_until_end() {
    for (;;) {
        const core::WindowRequests requests = take_requests();
        if (auto error = carry_out(requests)) {
            return core::LoopEnd::failed(std::move(*error));
        }
        if (requests.end_status) {
            return core::LoopEnd::exit(*requests.end_status);
        }
        const auto now = std::chrono::steady_clock::now();
        correct_shape(now);
        check_full_screen(now);
        feed_.feed(keyboard());
        if (const auto why = keeper_.must_stop(now)) {
            stop_recording(*why);
        }
        const auto wait = presenter().turn();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait_ms(wait)) != 0) {
            handle(event);
            while (SDL_PollEvent(&event) != 0) {
                handle(event);
            }
        }
        if (quit_) {
            return core::LoopEnd::exit(0);
        }
    }
}

}  // namespace sdl
