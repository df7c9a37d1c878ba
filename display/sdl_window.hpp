#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "display/keyboard_buffer.hpp"
#include "display/platform.hpp"
#include "display/screen.hpp"
#include "display/window_shape.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace display {

class SdlKeys;

// The window backend. SDL's video and event calls all happen on the thread that calls
// `initialise` and `run` (the program's main thread); the Platform calls come from the
// simulator's thread and only leave requests for it.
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

    void wake();
    // Main thread only.
    std::optional<std::string> carry_out(Requests& requests);
    std::optional<std::string> create_window();
    void handle(const SDL_Event& event);
    void on_resized(int width, int height);
    void toggle_full_screen();
    // Shows the picture when it changed or the window needs it; returns whether it did.
    bool present();

    Screen* screen_ = nullptr;
    KeyboardBuffer* keyboard_ = nullptr;

    std::mutex requests_mutex_;
    Requests requests_;
    std::uint32_t wake_event_ = 0;
    std::atomic<bool> window_exists_{false};

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<SdlKeys> keys_;
    std::string title_;
    bool smoothing_ = false;
    bool full_screen_ = false;
    bool quit_ = false;
    bool needs_present_ = true;
    // The last frame slot had nothing to show: the picture is at rest.
    bool at_rest_ = false;
    std::uint64_t shown_changes_ = 0;
    WindowShape shape_;
    // The presenter's copy of the picture, converted outside the picture's lock.
    std::unique_ptr<Picture> frame_;
};

}  // namespace display
