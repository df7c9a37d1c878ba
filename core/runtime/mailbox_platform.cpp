/*
 * Gathers requests as fields of one mutex-guarded set, not as a queue. Two titles set before the
 * main thread looks leave only the later one, and the order between different fields is lost. News
 * that the window exists travels back through an atomic flag, outside the mutex.
 */
#include "core/runtime/mailbox_platform.hpp"

#include <chrono>
#include <thread>
#include <utility>

namespace core {

void MailboxPlatform::attach(Screen& screen, KeyboardBuffer& keyboard) {
    screen_ = &screen;
    keyboard_ = &keyboard;
    presenter_ = std::make_unique<Presenter>(screen);
    screen.set_waker([this] { wake(); });
}

template <class Ask>
void MailboxPlatform::request(Ask&& ask) {
    {
        std::lock_guard lock(requests_mutex_);
        ask(requests_);
    }
    // Outside the lock, so the woken thread need not wait for it.
    wake();
}

void MailboxPlatform::open_screen() {
    request([](WindowRequests& r) { r.open_screen = true; });
}

void MailboxPlatform::set_resize_smoothing() {
    request([](WindowRequests& r) { r.resize_smoothing = true; });
}

void MailboxPlatform::wait_for_window() { window_exists_.wait(false, std::memory_order_acquire); }

void MailboxPlatform::centre_window() {
    request([](WindowRequests& r) { r.centre_window = true; });
}

void MailboxPlatform::set_window_title(const std::string& title) {
    request([&title](WindowRequests& r) { r.window_title = title; });
}

void MailboxPlatform::end_process(int status) {
    request([status](WindowRequests& r) { r.end_status = status; });
    // It never returns; the loop only tells the compiler, which cannot see through the call.
    for (;;) {
        sleep_for_good();
    }
}

void MailboxPlatform::sleep_for_good() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

WindowRequests MailboxPlatform::take_requests() {
    std::lock_guard lock(requests_mutex_);
    // Leaves an empty set behind, so each request is taken once.
    return std::exchange(requests_, WindowRequests{});
}

void MailboxPlatform::window_opened() {
    // Stored before the notify, since a woken waiter rereads the flag and sleeps again on false.
    window_exists_.store(true, std::memory_order_release);
    window_exists_.notify_all();
}

}  // namespace core
