#pragma once

#include <cstdint>
#include <optional>

#include "display/keyboard_buffer.hpp"

struct SDL_KeyboardEvent;

namespace display {

// Turns SDL's key and text events into keys of the PC keyboard convention. The character
// comes from the text event so that layouts, Shift and dead keys give what the user typed;
// the scan code comes from the key-down event just before it.
class SdlKeys {
public:
    explicit SdlKeys(KeyboardBuffer& keyboard) : keyboard_(keyboard) {}

    void on_key_down(const SDL_KeyboardEvent& event);
    void on_text(const char* utf8);
    void on_focus_lost();

private:
    void flush_pending();

    KeyboardBuffer& keyboard_;
    // A key-down still waiting for its text event.
    std::optional<Key> pending_;
};

}  // namespace display
