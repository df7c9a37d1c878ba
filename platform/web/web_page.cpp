#include "platform/web/web_page.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/present/desktop_scale.hpp"
#include "platform/web/web_address.hpp"
#include "platform/web/web_dom.hpp"
#include "platform/web/web_frame_target.hpp"

namespace web {

namespace {

// Each registration is made once, so a failure is logged once without a flag of its own.
void log_failure(const char* call, EMSCRIPTEN_RESULT result) {
    if (result != EMSCRIPTEN_RESULT_SUCCESS) {
        std::fprintf(stderr, "oscilloscope: %s failed (%d)\n", call, static_cast<int>(result));
    }
}

}  // namespace

// The browser's callbacks, all on the main thread, where they were registered; what a key-down
// callback returns decides at once whether the browser acts on the key.
struct WebPageEvents {
    static DomKeyEvent dom_event(const EmscriptenKeyboardEvent& e) {
        return {.code = e.code,
                .key = e.key,
                .alt = e.altKey != 0,
                .ctrl = e.ctrlKey != 0,
                .shift = e.shiftKey != 0,
                .meta = e.metaKey != 0};
    }

    static EM_BOOL key_down(int /*type*/, const EmscriptenKeyboardEvent* e, void* page) {
        return static_cast<WebPage*>(page)->key_down(dom_event(*e), e->repeat != 0) ? EM_TRUE
                                                                                    : EM_FALSE;
    }

    static EM_BOOL key_up(int /*type*/, const EmscriptenKeyboardEvent* e, void* page) {
        static_cast<WebPage*>(page)->keys_.on_key_up(dom_event(*e));
        return EM_FALSE;
    }

    static EM_BOOL blur(int /*type*/, const EmscriptenFocusEvent* /*e*/, void* page) {
        static_cast<WebPage*>(page)->keys_.on_focus_lost();
        return EM_FALSE;
    }

    static EM_BOOL resize(int /*type*/, const EmscriptenUiEvent* /*e*/, void* page) {
        static_cast<WebPage*>(page)->fit_to_page();
        return EM_FALSE;
    }

    static EM_BOOL full_screen(int /*type*/, const EmscriptenFullscreenChangeEvent* /*e*/,
                               void* page) {
        static_cast<WebPage*>(page)->fit_to_page();
        return EM_FALSE;
    }

    static EM_BOOL visibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* page) {
        static_cast<WebPage*>(page)->turns_.set_hidden(e->hidden != 0);
        return EM_FALSE;
    }

    static EM_BOOL frame(double time_ms, void* page) {
        static_cast<WebPage*>(page)->frame(time_ms);
        return EM_FALSE;
    }

    static void woken(void* page) { static_cast<WebPage*>(page)->woken(); }

    static void feed_timer(void* page) {
        auto* self = static_cast<WebPage*>(page);
        self->feed_timer_ = 0;
        self->type_given();
    }
};

WebPage::WebPage() = default;
WebPage::~WebPage() = default;

void WebPage::listen() {
    using E = WebPageEvents;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    log_failure("emscripten_set_keydown_callback",
                emscripten_set_keydown_callback(window, this, EM_TRUE, &E::key_down));
    log_failure("emscripten_set_keyup_callback",
                emscripten_set_keyup_callback(window, this, EM_TRUE, &E::key_up));
    log_failure("emscripten_set_blur_callback",
                emscripten_set_blur_callback(window, this, EM_TRUE, &E::blur));
    log_failure("emscripten_set_resize_callback",
                emscripten_set_resize_callback(window, this, EM_FALSE, &E::resize));
    web_page_watch_pixel_ratio();
    // A frame that may not go full screen refuses the listener: it has no change to tell of.
    const EMSCRIPTEN_RESULT full_screen = emscripten_set_fullscreenchange_callback(
        EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, &E::full_screen);
    if (full_screen != EMSCRIPTEN_RESULT_NOT_SUPPORTED) {
        log_failure("emscripten_set_fullscreenchange_callback", full_screen);
    }
    log_failure("emscripten_set_visibilitychange_callback",
                emscripten_set_visibilitychange_callback(this, EM_FALSE, &E::visibility));
    EmscriptenVisibilityChangeEvent visible{};
    if (emscripten_get_visibility_status(&visible) == EMSCRIPTEN_RESULT_SUCCESS) {
        turns_.set_hidden(visible.hidden != 0);
    }
    read_address_answers();
}

void WebPage::read_address_answers() {
    // Room for the longest list of answers with every character escaped.
    std::string escaped(3 * core::max_given_answers_length + 1, '\0');
    const int length = web_page_address_answers(escaped.data(), static_cast<int>(escaped.size()));
    if (length < 0) {
        return;
    }
    std::string error;
    if (static_cast<std::size_t>(length) >= escaped.size()) {
        error = "duži su od " + std::to_string(core::max_given_answers_length) + " znakova";
    } else {
        escaped.resize(static_cast<std::size_t>(length));
        if (const auto text = decode_address_answers(escaped)) {
            core::GivenAnswers given = core::read_given_answers(*text);
            if (given.error.empty()) {
                feed_ = core::KeyFeed(std::move(given.keys));
                type_given();
                return;
            }
            error =
                given.too_long
                    ? "duži su od " + std::to_string(core::max_given_answers_length) + " znakova"
                    : "sadrže znak koji se ne može otkucati: dozvoljeni su samo slova, cifre, "
                      "razmak i znaci ASCII";
        } else {
            error = "znak % u adresi nije ispravno zapisan";
        }
    }
    web_page_show_remark(
        ("Odgovori iz adrese nisu otkucani (" + error + "). Program počinje kao obično.").c_str());
}

void WebPage::type_given() {
    if (ended_) {
        return;
    }
    if (feed_.feed(keyboard())) {
        web_turns_ring();
    }
    if (!feed_.done() && feed_timer_ == 0) {
        // A line entry takes a key every 10 ms.
        feed_timer_ = emscripten_set_timeout(&WebPageEvents::feed_timer, 10.0, this);
    }
}

// The simulator's side.

void WebPage::wake() {
    // A change that a resting presenter waits for, or a request: the simulator gives the page
    // its turn at its next yield, not only once its slice is over.
    turns_.end_slice();
    if (std::exchange(wake_queued_, true)) {
        return;
    }
    // A task of its own: the simulator may be anywhere in its flow, the mailbox half filled.
    emscripten_async_call(&WebPageEvents::woken, this, 0);
}

template <class Done>
void WebPage::sleep_until(Done&& done) {
    // One thread: nothing can ring between the check and the wait.
    while (!done()) {
        turns_.wait_for_ring();
    }
}

void WebPage::wait_for_window() {
    sleep_until([this] { return window_exists(); });
}

void WebPage::wait_for_press(const core::KeyboardBuffer& keys, std::uint64_t seen) {
    sleep_until([&keys, seen] { return keys.presses() != seen; });
}

void WebPage::sleep_for_good() {
    for (;;) {
        web_turns_sleep_for_good();
    }
}

// Callbacks of the page's events.

void WebPage::woken() {
    // Cleared before the requests are taken: a request left after this queues a new call.
    wake_queued_ = false;
    carry_out(take_requests());
    turn();
}

void WebPage::carry_out(const core::WindowRequests& requests) {
    if (requests.window_title) {
        web_page_set_window_title(requests.window_title->c_str());
    }
    if (requests.open_screen && frame_target_ == nullptr) {
        frame_target_ = std::make_unique<WebFrameTarget>();
        presenter().set_target(*frame_target_, WebFrameTarget::layout);
        fit_to_page();
        window_opened();
        web_turns_ring();
    }
    if (requests.end_status && !ended_) {
        ended_ = true;
        web_page_show_end_notice();
        // The notice takes a line of the page.
        fit_to_page();
    }
}

void WebPage::turn() {
    // Nothing to show before the picture's canvas exists; the request to open it wakes this.
    if (frame_target_ == nullptr) {
        return;
    }
    keep_to(presenter().turn(), false);
    mirror_text();
    mirror_answers();
}

void WebPage::mirror_answers() {
    if (answers_ == nullptr || answers_->changes() == answers_changes_) {
        return;
    }
    answers_changes_ = answers_->changes();
    const auto text = answers_->text();
    // Nothing typed yet, or more than an address may hold: nothing to copy.
    if (!text || answers_changes_ == 0) {
        web_page_set_typed_answers(nullptr);
        return;
    }
    web_page_set_typed_answers(encode_address_answers(*text).c_str());
}

void WebPage::frame(double time_ms) {
    frame_asked_ = false;
    if (const auto hz = frame_rate_.frame(time_ms, frame_follows_)) {
        presenter().set_refresh_rate(*hz);
    }
    // The frame's time is the time of the page's clock, which steady_clock reads in a page.
    const auto at = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double, std::milli>(time_ms)));
    keep_to(presenter().turn_at_frame(at), true);
    // While the beam moves, the page turns only here: an answer ended then, the last one before
    // the animation among them, reaches the address from here.
    mirror_text();
    mirror_answers();
}

void WebPage::keep_to(std::optional<std::chrono::milliseconds> wait, bool in_frame) {
    // At rest nothing is asked for: the next change wakes the page (woken). While a slot is
    // ahead, the presenter turns at every one of the browser's frames, which shows the canvas
    // as it stands then, so that every frame of a moving picture stays for the same number of
    // the display's refreshes.
    if (!wait || frame_asked_) {
        return;
    }
    frame_follows_ = in_frame;
    frame_asked_ = true;
    emscripten_request_animation_frame(&WebPageEvents::frame, this);
}

void WebPage::mirror_text() {
    const std::uint64_t changes = screen().changes();
    if (changes == text_changes_) {
        return;
    }
    text_changes_ = changes;
    const auto rows =
        screen().read([this](const core::Picture& p) { return text_mirror_.update(p.text); });
    for (const TextRowChange& row : rows) {
        web_page_set_text_row(row.row, row.text.c_str());
    }
}

void WebPage::fit_to_page() {
    if (frame_target_ == nullptr) {
        return;
    }
    // At its own size in the page's pixels where each is a whole number of the display's and the
    // page holds the picture, each picture pixel a sharp block; in full screen, as on the
    // desktop, at any other ratio, and beside the on-screen keys of a phone or a tablet, whose
    // small screen the picture is to fill, as large as it fits.
    const int scale = core::whole_scale(web_page_device_pixel_ratio());
    const bool fills = web_page_is_full_screen() != 0 || web_page_keys_shown() != 0;
    presenter().set_own_scale(fills ? 0 : scale);
    turn();
}

bool WebPage::key_down(const DomKeyEvent& event, bool repeat) {
    const WebKeyDown down = keys_.on_key_down(event);
    switch (down.use) {
        case KeyUse::FullScreenSwitch:
            if (!repeat) {
                web_page_switch_full_screen();
            }
            return true;
        case KeyUse::Browser:
            return false;
        case KeyUse::Program:
            break;
    }
    // Once the program has ended, keys are the browser's again: Tab reaches the button.
    if (ended_) {
        return false;
    }
    if (down.key) {
        keyboard().push(*down.key);
        web_turns_ring();
    }
    return true;
}

}  // namespace web
