#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/present/presenter.hpp"
#include "core/runtime/platform.hpp"

namespace core {

// What the simulator's thread has asked of the window side since the main thread last looked.
struct WindowRequests {
    bool open_screen = false;
    bool resize_smoothing = false;
    bool centre_window = false;
    std::optional<std::string> window_title;
    // The program is over, with this status.
    std::optional<int> end_status;
};

// The simulator's half of a platform whose window lives on the main thread: each call leaves
// a request in a mailbox and wakes the main thread, which takes all of them at once. The main
// thread's half presents the screen through `presenter()`, which `attach` sets up. A platform
// that uses it derives from it and from the kind of its loop (ThreadedPlatform or
// OneThreadPlatform), which share the one Platform.
class MailboxPlatform : public virtual Platform {
  public:
    // Keeps both, and sets up the presenter; the screen wakes the main thread at a change
    // that a resting presenter waits for.
    void attach(Screen& screen, KeyboardBuffer& keyboard) override;

    void open_screen() override;
    void set_resize_smoothing() override;
    void wait_for_window() override;
    void centre_window() override;
    void set_window_title(const std::string& title) override;
    // Leaves the status for the main thread, which ends the process, and sleeps for good.
    [[noreturn]] void end_process(int status) override;

  protected:
    // Any thread: makes the main thread take the requests soon.
    virtual void wake() = 0;
    // Simulator thread: once the end is asked for, there is nothing left for it to do.
    [[noreturn]] virtual void sleep_for_good();

    // Main thread.
    WindowRequests take_requests();
    // The window asked for exists now: `wait_for_window` returns.
    void window_opened();

    bool window_exists() const { return window_exists_.load(std::memory_order_acquire); }
    Screen& screen() { return *screen_; }
    KeyboardBuffer& keyboard() { return *keyboard_; }
    Presenter& presenter() { return *presenter_; }

  private:
    template <class Ask>
    void request(Ask&& ask);

    Screen* screen_ = nullptr;
    KeyboardBuffer* keyboard_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    std::mutex requests_mutex_;
    WindowRequests requests_;
    std::atomic<bool> window_exists_{false};
};

}  // namespace core
