#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/entry/given_answers.hpp"
#include "core/entry/pc_keys.hpp"
#include "core/present/frame_tap.hpp"
#include "core/present/window_shape.hpp"
#include "core/runtime/mailbox_platform.hpp"
#include "platform/sdl/picture_keeper.hpp"
#include "platform/sdl/sdl_wayland.hpp"
#include "platform/sdl/sdl_x11.hpp"

struct SDL_Window;
union SDL_Event;

namespace sdl {

class SdlFrameTarget;
class SdlKeys;

// The desktop platform: SDL's video driver, the window with its events and full screen. SDL's
// video and event calls all happen on the program's main thread, which calls `initialise`,
// `attach` and `run`; the simulator's calls reach it through the mailbox. The Presenter decides
// when a frame is shown, and SdlFrameTarget shows it.
class SdlWindow final : public core::MailboxPlatform, public core::ThreadedPlatform {
  public:
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL's video subsystem; on failure, the failed call and SDL's text.
    std::optional<std::string> initialise() override;
    void attach(core::Screen& screen, core::KeyboardBuffer& keyboard) override;
    // Presents frames and handles events until the program is to end.
    core::LoopEnd run() override;

    // Before `run`: these keys are typed from the start, as fast as the program takes them.
    void type_at_start(std::vector<core::Key> keys) { feed_ = core::KeyFeed(std::move(keys)); }

  private:
    core::LoopEnd run_until_end();
    void wake() override;
    // Main thread only.
    std::optional<std::string> carry_out(const core::WindowRequests& requests);
    std::optional<std::string> create_window();
    void centre();
    // Shrinks a window that has not been resized yet until it fits the desktop with its frame,
    // which the window manager tells only once it has framed the window.
    void fit_to_desktop();
    void handle(const SDL_Event& event);
    void on_resized(int width, int height);
    // Tells the shape correction the window's size and whether the window manager holds it.
    void follow_size(core::Size reported);
    core::Size current_size() const;
    // The largest drawing area whose frame stays on the desktop's usable area from where the
    // window is; nothing when the desktop does not tell.
    std::optional<core::Size> room() const;
    // Asks the window system for a new drawing-area size.
    void ask(core::Size size);
    // Tells the presenter the refresh rate of the display the window is on.
    void follow_refresh_rate();
    // Asks for the shape's correction once a resize has settled.
    void correct_shape(std::chrono::steady_clock::time_point now);
    void toggle_full_screen();
    // Ctrl+S and Ctrl+R: the picture the window shows, saved; a recording started or stopped.
    void carry_out(core::WindowCommand command);
    void start_recording();
    void stop_recording(std::string why = {});
    // The program's title, with a mark while a recording runs.
    void show_title();
    // Goes back to the window when a full screen that was asked for was not given in time.
    void check_full_screen(std::chrono::steady_clock::time_point now);
    // How long the loop may wait for events: `presenter_wait` (nothing: for ever), or less
    // when a resize settles or a full-screen switch is to be checked before then.
    int wait_ms(std::optional<std::chrono::milliseconds> presenter_wait) const;

    std::uint32_t wake_event_ = 0;

    SDL_Window* window_ = nullptr;
    // What the window system's events say of the window, once it exists.
    WatchedWindow watched_;
    WatchedToplevel toplevel_;
    std::unique_ptr<SdlFrameTarget> frame_target_;
    // In front of the frame target: what the window shows, to save and to record.
    std::unique_ptr<core::FrameTap> tap_;
    PictureKeeper keeper_;
    core::KeyFeed feed_;
    std::unique_ptr<SdlKeys> keys_;
    std::string window_title_;
    bool resize_smoothing_ = false;
    bool full_screen_ = false;
    // When a full screen asked for must have been given.
    std::optional<std::chrono::steady_clock::time_point> full_screen_deadline_;
    bool quit_ = false;
    core::WindowShape shape_;
    // The size the window opened with, until it has another.
    std::optional<core::Size> opening_;
    // The desktop's whole scale that the window opens at.
    int scale_ = 1;
};

}  // namespace sdl
