#pragma once

#include <optional>
#include <string_view>

#include "core/entry/keyboard_buffer.hpp"
#include "core/entry/pc_keys.hpp"

namespace web {

// A key event as a web page sees it: `code` names the key's place ("KeyA", "ArrowUp"), `key`
// what the layout makes of it, either the character typed ("a", "A", "@", "é") or a name
// ("Enter", "Dead", "Shift").
struct DomKeyEvent {
    std::string_view code;
    std::string_view key;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool meta = false;
};

// Whose a key-down is.
enum class KeyUse {
    // The program's: the page keeps the browser from acting on it (no scrolling on a space or
    // an arrow, no navigating on Backspace), whether or not it gives a key.
    Program,
    // The browser's: its shortcuts, which are every key held with Ctrl, Alt or the system key
    // and every function key, Tab, which moves the focus, and the modifier keys alone. The
    // program never sees them.
    Browser,
    // Alt+Enter, which switches the page to full screen and back.
    FullScreenSwitch,
};

struct WebKeyDown {
    KeyUse use = KeyUse::Program;
    // The key for the keyboard buffer, for a key of the program's that gives one.
    std::optional<core::Key> key;
};

// Turns a page's key events into keys of the PC keyboard convention, through the PC key
// table, as the desktop window does: the character as typed with the scan code of the key's
// place, Enter, Backspace and Escape with their control codes, keys without a character with
// character 0. A page learns all of it from the key-down alone: the typed character comes
// with it, and a dead key only composes. Combinations with Ctrl and Alt are the browser's,
// except AltGr where a system reports it as Ctrl and Alt: that is told by the left Alt not
// being held, so the page reports key-ups and the loss of focus as well.
class WebKeys {
  public:
    WebKeyDown on_key_down(const DomKeyEvent& event);
    void on_key_up(const DomKeyEvent& event);
    void on_focus_lost() { left_alt_down_ = false; }

  private:
    bool left_alt_down_ = false;
};

// The place of the key a page names by `code`; Unknown for a name it does not know.
core::KeyPosition dom_key_position(std::string_view code);

}  // namespace web
