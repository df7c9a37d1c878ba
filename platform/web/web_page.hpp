#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/entry/given_answers.hpp"
#include "core/runtime/mailbox_platform.hpp"
#include "platform/web/web_frame_rate.hpp"
#include "platform/web/web_keys.hpp"
#include "platform/web/web_text_mirror.hpp"
#include "platform/web/web_turns.hpp"

namespace web {

class WebFrameTarget;
struct WebPageEvents;

// The browser platform: the page's canvas, its key, resize, full-screen and visibility events.
// The page gives the program one thread, the browser's main thread, which must never block: it
// runs `listen`, which only listens to the page's events and returns, then the simulator, whose
// every sleep and wait, and its yield once a slice is over, hand the thread back to the
// browser's event loop (WebTurns). The page's callbacks run meanwhile: the presenter's turns at
// the browser's animation frames among them, and the requests that the simulator's calls leave
// in the mailbox, carried out in a task of their own.
class WebPage final : public core::MailboxPlatform, public core::OneThreadPlatform {
  public:
    WebPage();
    ~WebPage() override;
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Listens to the page's events from now on, and returns at once: the program lives on in
    // the browser's event loop. Answers in the page's address are typed from the start, or
    // the page says why not.
    void listen() override;
    // The answers typed so far, for the address that the page copies: from now on the page
    // follows `record`, which outlives it.
    void follow_answers(const core::AnswerRecord& record) { answers_ = &record; }

    // The page always keeps the picture's shape and places it itself: nothing to ask for.
    void set_resize_smoothing() override {}
    void centre_window() override {}
    // The animation's only ways of letting time pass: in a hidden page neither returns until
    // it shows again.
    void sleep_ms(int duration_ms) override { turns_.sleep_ms(duration_ms); }
    void yield() override { turns_.yield(); }
    // Both wait for the page's events to ring.
    void wait_for_window() override;
    void wait_for_press(const core::KeyboardBuffer& keys, std::uint64_t seen) override;

  private:
    friend struct WebPageEvents;

    // Queues one call of `woken` to the event loop, unless one is queued already.
    void wake() override;
    // A page cannot end its own process: the simulator waits for good, and the page keeps the
    // last picture and says that the program has ended.
    [[noreturn]] void sleep_for_good() override;
    // Simulator's side: waits until `done` holds, woken by every ring.
    template <class Done>
    void sleep_until(Done&& done);

    // Callbacks of the page's events.
    void woken();
    void carry_out(const core::WindowRequests& requests);
    // One turn of the presenter, now or at the browser's animation frame at `time_ms`; either
    // asks for the next frame while a slot is ahead.
    void turn();
    void frame(double time_ms);
    void keep_to(std::optional<std::chrono::milliseconds> wait, bool in_frame);
    // Chooses how the picture fits the page as it is now, and shows it again.
    void fit_to_page();
    // Whether the page keeps the key from the browser.
    bool key_down(const DomKeyEvent& event, bool repeat);
    // Puts the rows of text that changed where assistive technology reads them.
    void mirror_text();
    // Gives the page the answers typed so far, when they changed.
    void mirror_answers();
    // Types the address's answers, as many at a time as the program takes them.
    void type_given();
    void read_address_answers();

    WebTurns turns_;
    bool wake_queued_ = false;

    std::unique_ptr<WebFrameTarget> frame_target_;
    WebKeys keys_;
    // An animation frame is asked for; the one asked for follows a frame seen here.
    bool frame_asked_ = false;
    bool frame_follows_ = false;
    FrameRate frame_rate_;
    bool ended_ = false;

    core::KeyFeed feed_;
    // The feed's pending timer; 0 for none.
    long feed_timer_ = 0;
    const core::AnswerRecord* answers_ = nullptr;
    std::uint64_t answers_changes_ = static_cast<std::uint64_t>(-1);

    TextMirror text_mirror_;
    // The screen's change counter when the text was last mirrored.
    std::uint64_t text_changes_ = 0;
};

}  // namespace web
