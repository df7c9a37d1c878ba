#include "display/sdl_window.hpp"

#include <SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "display/frame_conversion.hpp"
#include "display/sdl_keys.hpp"

namespace display {

namespace {

// While the simulator draws without pause, a frame shows drawing up to one interval plus one
// presentation old; 30 ms keeps that well inside 40 ms and is still about 30 frames a second.
constexpr int frame_interval_ms = 30;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string failure(const char* call) { return std::string(call) + " failed: " + SDL_GetError(); }

// A failed call that leaves the picture working is reported once and otherwise ignored.
void report(const char* call) {
    std::fprintf(stderr, "oscilloscope: %s failed: %s\n", call, SDL_GetError());
}

PixelLayout layout_of(std::uint32_t format) {
    int bits = 0;
    PixelLayout layout;
    if (SDL_PixelFormatEnumToMasks(format, &bits, &layout.red_mask, &layout.green_mask,
                                   &layout.blue_mask, &layout.alpha_mask) == SDL_FALSE) {
        return PixelLayout{};
    }
    return layout;
}

// Alt+Enter and F11 switch between the window and full screen; they are not keys for the
// program.
bool is_full_screen_switch(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    return sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER));
}

// Xlib calls this when the X server goes away and ends the process if it returns. Ending here,
// without running exit handlers, keeps the simulator's thread from racing the teardown.
int display_lost(Display* /*display*/) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "oscilloscope: lost the connection to the display %s\n",
                 name != nullptr ? name : "");
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

SdlWindow::SdlWindow()
    : shape_({picture_width, picture_height}), frame_(std::make_unique<Picture>()) {}

SdlWindow::~SdlWindow() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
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
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (drivers.empty() && (chosen == nullptr || *chosen == '\0')) {
        return std::string("no display to open it on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return std::string("cannot reach the display ")
            .append(x11.empty() ? wayland : x11)
            .append(" (")
            .append(failure("SDL_Init"))
            .append(")");
    }
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        XSetIOErrorHandler(display_lost);
    }
    wake_event_ = SDL_RegisterEvents(1);
    return std::nullopt;
}

void SdlWindow::attach(Screen& screen, KeyboardBuffer& keyboard) {
    screen_ = &screen;
    // Without an event of its own to wake with, the presenter looks for changes at each frame.
    if (wake_event_ != static_cast<std::uint32_t>(-1)) {
        screen.set_waker([this] { wake(); });
    }
    keyboard_ = &keyboard;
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

// Called from the simulator's thread.

void SdlWindow::open_window() {
    {
        std::lock_guard lock(requests_mutex_);
        requests_.open = true;
    }
    wake();
}

void SdlWindow::enable_resize_smoothing() {
    {
        std::lock_guard lock(requests_mutex_);
        requests_.smoothing = true;
    }
    wake();
}

void SdlWindow::wait_for_window() { window_exists_.wait(false, std::memory_order_acquire); }

void SdlWindow::centre_window() {
    {
        std::lock_guard lock(requests_mutex_);
        requests_.centre = true;
    }
    wake();
}

void SdlWindow::set_title(const std::string& title) {
    {
        std::lock_guard lock(requests_mutex_);
        requests_.title = title;
    }
    wake();
}

void SdlWindow::sleep_ms(int duration_ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(duration_ms));
}

void SdlWindow::yield() { std::this_thread::yield(); }

void SdlWindow::end_process(int status) {
    {
        std::lock_guard lock(requests_mutex_);
        requests_.exit_status = status;
    }
    wake();
    // The main thread ends the process; this thread has nothing more to do.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

// Main thread.

std::optional<std::string> SdlWindow::create_window() {
    SDL_Rect desktop{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(0, &desktop) != 0) {
        desktop = {0, 0, picture_width, picture_height};
    }
    window_ = SDL_CreateWindow(title_.c_str(), desktop.x + (desktop.w - picture_width) / 2,
                               desktop.y + (desktop.h - picture_height) / 2, picture_width,
                               picture_height, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        return failure("SDL_CreateWindow");
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        return failure("SDL_CreateRenderer");
    }
    // The texture takes its filtering from this hint when it is created.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::uint32_t format = SDL_GetWindowPixelFormat(window_);
    if (SDL_BITSPERPIXEL(format) != 32 && SDL_BITSPERPIXEL(format) != 24) {
        format = SDL_PIXELFORMAT_RGB888;
    }
    if (SDL_BITSPERPIXEL(format) == 24) {
        format = SDL_PIXELFORMAT_RGB888;
    }
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, picture_width,
                                 picture_height);
    if (texture_ == nullptr) {
        return failure("SDL_CreateTexture");
    }
    window_exists_.store(true, std::memory_order_release);
    window_exists_.notify_all();
    needs_present_ = true;
    return std::nullopt;
}

std::optional<std::string> SdlWindow::carry_out(Requests& requests) {
    if (requests.title) {
        title_ = *requests.title;
        if (window_ != nullptr) {
            SDL_SetWindowTitle(window_, title_.c_str());
        }
    }
    if (requests.smoothing) {
        smoothing_ = true;
    }
    if (requests.open && window_ == nullptr) {
        if (auto error = create_window()) {
            return error;
        }
    }
    if (requests.centre && window_ != nullptr) {
        const int display = SDL_GetWindowDisplayIndex(window_);
        SDL_Rect desktop{0, 0, 0, 0};
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &desktop) == 0) {
            SDL_SetWindowPosition(window_, desktop.x + (desktop.w - width) / 2,
                                  desktop.y + (desktop.h - height) / 2);
        } else {
            report("SDL_GetDisplayBounds");
        }
    }
    return std::nullopt;
}

void SdlWindow::toggle_full_screen() {
    full_screen_ = !full_screen_;
    if (SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        report("SDL_SetWindowFullscreen");
        full_screen_ = !full_screen_;
    }
    needs_present_ = true;
}

void SdlWindow::on_resized(int width, int height) {
    needs_present_ = true;
    // A full screen has the desktop's shape; the picture is fitted into it instead.
    if (!smoothing_ || full_screen_) {
        return;
    }
    if (const auto wanted = shape_.on_resized({width, height})) {
        SDL_SetWindowSize(window_, wanted->width, wanted->height);
    }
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
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    needs_present_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    keys_->on_focus_lost();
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
            keys_->on_key_down(event.key);
            break;
        case SDL_TEXTINPUT:
            keys_->on_text(event.text.text);
            break;
        default:
            break;
    }
}

bool SdlWindow::present() {
    Picture& frame = *frame_;
    const bool changed = screen_->copy_if_changed(shown_changes_, frame);
    if (!changed && !needs_present_) {
        return false;
    }
    needs_present_ = false;
    if (changed) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
            return false;
        }
        std::uint32_t format = 0;
        SDL_QueryTexture(texture_, &format, nullptr, nullptr, nullptr);
        convert_frame(frame, palette_lookup(frame.palette, layout_of(format)),
                      static_cast<std::uint32_t*>(pixels), pitch / 4);
        SDL_UnlockTexture(texture_);
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const Area area = picture_area({width, height}, full_screen_);
    // At the picture's own size every pixel shows as it is; any other size is filtered.
    const bool exact = area.width == picture_width && area.height == picture_height;
    SDL_SetTextureScaleMode(texture_, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const SDL_Rect target{area.x, area.y, area.width, area.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    return true;
}

int SdlWindow::run() {
    using clock = std::chrono::steady_clock;
    auto next_frame = clock::now();
    for (;;) {
        Requests requests;
        {
            std::lock_guard lock(requests_mutex_);
            requests = std::move(requests_);
            requests_ = Requests{};
        }
        if (auto error = carry_out(requests)) {
            std::fprintf(stderr, "oscilloscope: cannot open a window: %s\n", error->c_str());
            return 1;
        }
        if (requests.exit_status) {
            return *requests.exit_status;
        }
        const auto now = clock::now();
        if (now >= next_frame) {
            at_rest_ = window_ != nullptr && !present();
            next_frame += std::chrono::milliseconds(frame_interval_ms);
            if (next_frame < now) {
                next_frame = now + std::chrono::milliseconds(frame_interval_ms);
            }
        }
        // Once a frame slot had nothing new to show, the presenter sleeps until an event or the
        // next drawing wakes it, and then shows a frame at once, or at its slot when the last
        // one was recent. While the picture moves it keeps to its slots, woken by nothing else.
        int timeout_ms = -1;
        if (!at_rest_ || needs_present_ || !screen_->arm_wake(shown_changes_)) {
            // Rounded up: a wait cut short by a fraction of a millisecond wakes once more, only
            // to find the slot still ahead and wait again for the rest.
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(next_frame - clock::now());
            timeout_ms = static_cast<int>(std::max<std::int64_t>(wait.count(), 1));
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
            handle(event);
            while (SDL_PollEvent(&event) != 0) {
                handle(event);
            }
        }
        if (quit_) {
            return 0;
        }
    }
}

}  // namespace display
