#pragma once

#include <cstdint>
#include <optional>

#include "core/entry/keyboard_buffer.hpp"
#include "core/entry/pc_keys.hpp"

struct SDL_KeyboardEvent;

namespace sdl {

// Turns SDL's key and text events into keys of the PC keyboard convention, through the PC key
// table: SDL says where a key sits and what the layout reads there. The character comes from
// the text event so that layouts, Shift, AltGr and dead keys give what the user typed; the scan
// code comes from the key-down event just before it. Keys that never bring a
// text (Enter, Backspace, Tab, Escape, arrows, function and editing keys) and Alt and Ctrl
// combinations are complete at their key-down; the text SDL sends for a combination is dropped.
// A key-down still without its text when the next key-down comes or the window loses focus
// either only composed (a dead key: dropped) or has no character (given as character 0).
//
// Only the left Alt counts as Alt: the right one is AltGr on the layouts that type characters
// with it.
class SdlKeys {
  public:
    explicit SdlKeys(core::KeyboardBuffer& keyboard) : keyboard_(keyboard) {}

    // A window command (Ctrl+S, Ctrl+R) is no key: it is given back instead, and its text
    // dropped.
    std::optional<core::WindowCommand> on_key_down(const SDL_KeyboardEvent& event);
    // `utf8` is the event's zero-terminated text.
    void on_text(const char* utf8);
    void on_focus_lost();

  private:
    struct Pending {
        core::KeyPosition position = core::KeyPosition::Unknown;
        // The key normally types a character, so a missing text means it only composed.
        bool types_character = false;
    };

    void flush_pending();

    core::KeyboardBuffer& keyboard_;
    std::optional<Pending> pending_;
    // The key-down was complete; the text that SDL sends after it is not a key of its own.
    bool drop_text_ = false;
};

}  // namespace sdl
