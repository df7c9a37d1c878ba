#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "display/keyboard_buffer.hpp"
#include "display/platform.hpp"
#include "display/presenter.hpp"
#include "display/screen.hpp"
#include "display/window_shape.hpp"

struct SDL_Window;
union SDL_Event;

namespace display {

class SdlFrameTarget;
class SdlKeys;

// The window backend: SDL's video driver, the window with its events and full screen, and the
// mailbox through which the Platform calls reach it. SDL's video and event calls all happen on
// the thread that calls `initialise` and `run` (the program's main thread); the Platform calls
// come from the simulator's thread and only leave requests for it. The Presenter decides when
// a frame is shown, and SdlFrameTarget shows it.
class SdlWindow final : public Platform {
  public:
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL's video subsystem; on failure, the failed call and SDL's text.
    std::optional<std::string> initialise();

    // The picture to show and where keys go; set before `run` and before anything draws.
    void attach(Screen& screen, KeyboardBuffer& keyboard);

    // Presents frames and handles events until the program is to end; returns the process's
    // exit status. Writes one line to standard error when the window cannot be made.
    int run();

    void open_window() override;
    void enable_resize_smoothing() override;
    void wait_for_window() override;
    void centre_window() override;
    void set_title(const std::string& title) override;
    void sleep_ms(int duration_ms) override;
    void yield() override;
    [[noreturn]] void end_process(int status) override;

  private:
    struct Requests {
        bool open = false;
        bool smoothing = false;
        bool centre = false;
        std::optional<std::string> title;
        std::optional<int> exit_status;
    };

    // Leaves a request for the main thread and wakes it; `ask` sets it in the mailbox.
    template <class Ask>
    void request(Ask&& ask);
    void wake();
    // Main thread only.
    Requests take_requests();
    std::optional<std::string> carry_out(Requests& requests);
    std::optional<std::string> create_window();
    void centre();
    // Shrinks a window that has not been resized yet until it fits the desktop with its frame,
    // which the window manager tells only once it has framed the window.
    void fit_to_desktop();
    void handle(const SDL_Event& event);
    void on_resized(int width, int height);
    // Asks for the shape's correction once a resize has settled.
    void correct_shape(std::chrono::steady_clock::time_point now);
    void toggle_full_screen();
    // Goes back to the window when a full screen that was asked for was not given in time.
    void check_full_screen(std::chrono::steady_clock::time_point now);
    // How long the loop may wait for events: `presenter_wait` (nothing: for ever), or less
    // when a resize settles or a full-screen switch is to be checked before then.
    int wait_ms(std::optional<std::chrono::milliseconds> presenter_wait) const;

    Screen* screen_ = nullptr;
    KeyboardBuffer* keyboard_ = nullptr;

    std::mutex requests_mutex_;
    Requests requests_;
    std::uint32_t wake_event_ = 0;
    std::atomic<bool> window_exists_{false};

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlFrameTarget> frame_target_;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<SdlKeys> keys_;
    std::string title_;
    bool smoothing_ = false;
    bool full_screen_ = false;
    // When a full screen asked for must have been given.
    std::optional<std::chrono::steady_clock::time_point> full_screen_deadline_;
    bool quit_ = false;
    WindowShape shape_;
    // The size the window opened with, until it has another.
    std::optional<Size> opening_;
};

}  // namespace display
