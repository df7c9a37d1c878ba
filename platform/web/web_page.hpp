#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/mailbox_platform.hpp"
#include "platform/web/web_keys.hpp"
#include "platform/web/web_text_mirror.hpp"
#include "platform/web/web_visibility.hpp"

namespace display {

class WebFrameTarget;
struct WebPageEvents;

// The browser platform: the page's canvas, its key, resize and full-screen events. The page's
// objects live on the browser's main thread, which must never block: it runs `run`, which only
// listens to the page's events and returns, and then only the callbacks that the browser's
// event loop makes, the presenter's timers among them. The simulator's calls reach it through
// the mailbox, woken by a call queued to the main thread; the simulator's own waits sleep on a
// futex that the main thread rings.
class WebPage final : public MailboxPlatform {
  public:
    WebPage();
    ~WebPage() override;
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Listens to the page's events from now on, and returns at once: the program lives on in
    // the browser's event loop.
    LoopEnd run() override;

    // The page always keeps the picture's shape and places it itself: nothing to ask for.
    void enable_resize_smoothing() override {}
    void centre_window() override {}
    // A thread of a web page cannot sleep on an atomic's own wait, which the C++ library there
    // makes a loop of short sleeps; these sleep on the doorbell until the main thread rings.
    void wait_for_window() override;
    void wait_for_press(const KeyboardBuffer& keys, std::uint64_t seen) override;
    // The animation's only ways of letting time pass: in a hidden page they sleep until it
    // shows again.
    void sleep_ms(int duration_ms) override;
    void yield() override;

  private:
    friend struct WebPageEvents;

    // Any thread but the main one: queues one call of `woken` to the main thread, unless one
    // is queued already.
    void wake() override;
    // A page cannot end its own process: the simulator's thread sleeps for good, and the page
    // keeps the last picture and says that the program has ended.
    [[noreturn]] void sleep_for_good() override;
    // Simulator thread: sleeps until `done` holds, woken by every ring.
    template <class Done>
    void sleep_until(Done&& done);

    // Main thread.
    void woken();
    void carry_out(const WindowRequests& requests);
    // One turn of the presenter, and its timer for the next.
    void turn();
    // Chooses how the picture fits the page as it is now, and shows it again.
    void fit_to_page();
    // Whether the page keeps the key from the browser.
    bool key_down(const DomKeyEvent& event, bool repeat);
    // Wakes the simulator's waits.
    void ring();
    // Puts the rows of text that changed where assistive technology reads them.
    void mirror_text();

    std::atomic<bool> wake_queued_{false};
    // A futex word: advanced and woken at every key and when the window appears.
    std::atomic<std::uint32_t> doorbell_{0};

    std::unique_ptr<WebFrameTarget> frame_target_;
    WebKeys keys_;
    // The presenter's pending timer; 0 for none.
    long timer_ = 0;
    bool ended_ = false;

    PageVisibility visibility_;
    TextMirror text_mirror_;
    // The screen's change counter when the text was last mirrored.
    std::uint64_t text_changes_ = 0;
};

}  // namespace display
