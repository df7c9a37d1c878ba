#pragma once

// The page's one thread, shared by the simulator and the page's events. The simulator runs on
// it and, at each of its waits, gives it back to the browser's event loop: Asyncify unwinds
// the simulator's stack into memory and rewinds it when the wait ends, so the simulator's
// blocking code stays as it is. While a wait lasts, the page's events and timers run. Written
// in the page's script language (turns.js) apart from the slices and the page's visibility;
// for the simulator's side only, but for the ring and `set_hidden`: none of the others may be
// called from a callback of the page's events.
extern "C" {

// Gives the event loop one turn: the events and timers due run, then the simulator goes on.
void web_turns_give();
// Waits until the next `web_turns_ring`.
void web_turns_wait_for_ring();
// Waits for ever: the page goes on without the simulator.
void web_turns_sleep_for_good();

// From a callback of the page's events: ends the wait for a ring, or the turn the simulator
// gave at a yield, if there is one, once the callback has returned.
void web_turns_ring();
}

namespace web {

// The simulator's side of the thread: its waits, and the periodic yield of a simulator that
// never waits (an animation at delay 0). The yield gives the event loop a turn only once the
// simulator has held the thread for a slice, since every turn costs the unwinding and
// rewinding of its stack and a task of the browser's; every wait starts a new slice.
//
// A hidden page (another tab in front, the window minimised) rests: neither the yield nor a
// sleep returns to the simulator until the page shows again, so that it animates for nobody
// no longer than a slice and then goes on from where it was. The turns themselves are tasks
// that a browser never slows down in a hidden page, unlike its timers.
class WebTurns {
  public:
    // Long enough that the turns cost little of the simulator's time, short enough that a key
    // or a frame slot waits for the thread no longer than a frame's drawing takes.
    static constexpr double slice_ms = 8.0;

    void yield();
    void sleep_ms(int duration_ms);
    void wait_for_ring();
    // The next yield gives the event loop its turn, however little of the slice has passed:
    // for something the page is to do at once (a resting presenter's frame).
    void end_slice();

    // From a callback of the page's events, at every change of the page's visibility; a page
    // that shows again rings, which ends the rest.
    void set_hidden(bool hidden);

  private:
    // Waits for rings until the page shows; returns at once while it shows.
    void rest_while_hidden();

    double slice_start_ms_ = 0.0;
    bool hidden_ = false;
};

}  // namespace web
