#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "display/keyboard_buffer.hpp"
#include "display/platform.hpp"
#include "display/presenter.hpp"
#include "display/screen.hpp"
#include "platform/web/web_keys.hpp"

namespace display {

class WebFrameTarget;
struct WebPageEvents;

// The browser backend: the page's canvas, its key, resize and full-screen events, and the
// mailbox through which the Platform calls reach the page. The page's objects live on the
// browser's main thread, which must never block: it runs `start` and then only the callbacks
// that the browser's event loop makes, the presenter's timers among them. The Platform calls
// come from the simulator's thread, leave requests and wake the main thread with a call
// queued to it; the simulator's own waits sleep on a futex that the main thread rings.
class WebPage final : public Platform {
  public:
    WebPage();
    ~WebPage() override;
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // The picture to show and where keys go; set before `start` and before anything draws.
    void attach(Screen& screen, KeyboardBuffer& keyboard);
    // Main thread: listens to the page's events from now on, and returns at once.
    void start();

    void open_window() override;
    // The page always keeps the picture's shape and places it itself: nothing to ask for.
    void enable_resize_smoothing() override {}
    void wait_for_window() override;
    void centre_window() override {}
    void set_title(const std::string& title) override;
    void sleep_ms(int duration_ms) override;
    void yield() override;
    // A thread of a web page cannot sleep on the keyboard buffer's own wait, which the C++
    // library there makes a loop of short sleeps; this one sleeps until a key comes.
    void wait_for_press(const KeyboardBuffer& keys, std::uint64_t seen, KeyWait kind) override;
    // A page cannot end its own process: the simulator's thread sleeps for good, and the page
    // keeps the last picture and says that the program has ended.
    [[noreturn]] void end_process(int status) override;

  private:
    friend struct WebPageEvents;

    struct Requests {
        bool open = false;
        std::optional<std::string> title;
        bool ended = false;
    };

    // Simulator thread: leaves a request, `ask` sets it in the mailbox, and wakes the main
    // thread.
    template <class Ask>
    void request(Ask&& ask);
    // Any thread but the main one: queues one call of `woken` to the main thread, unless one
    // is queued already.
    void wake();
    // Simulator thread: sleeps until `done` holds, woken by every ring.
    template <class Done>
    void sleep_until(Done&& done);

    // Main thread.
    void woken();
    void carry_out(const Requests& requests);
    // One turn of the presenter, and its timer for the next.
    void turn();
    // Chooses how the picture fits the page as it is now, and shows it again.
    void fit_to_page();
    // Whether the page keeps the key from the browser.
    bool key_down(const DomKeyEvent& event, bool repeat);
    // Wakes the simulator's waits.
    void ring();

    Screen* screen_ = nullptr;
    KeyboardBuffer* keyboard_ = nullptr;

    std::mutex requests_mutex_;
    Requests requests_;
    std::atomic<bool> wake_queued_{false};
    // A futex word: advanced and woken at every key and when the window appears.
    std::atomic<std::uint32_t> doorbell_{0};
    std::atomic<bool> window_exists_{false};

    std::unique_ptr<WebFrameTarget> frame_target_;
    std::unique_ptr<Presenter> presenter_;
    WebKeys keys_;
    // The presenter's pending timer; 0 for none.
    long timer_ = 0;
    bool ended_ = false;
};

}  // namespace display
