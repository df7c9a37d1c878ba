/*
 * Each key-down first settles the one before it, then either ends at once, as a window command or
 * a key pushed into the keyboard buffer, or leaves its position in pending_ for the text event to
 * pick up. At most one key waits at a time, and drop_text_ marks that the next text belongs to a
 * key already dealt with. Events must therefore arrive in SDL's order, a key's text after its
 * key-down and before the next one. Losing the focus settles a waiting key in the same way.
 */
#include "platform/sdl/sdl_keys.hpp"

#include <SDL.h>

#include <string_view>

#include "core/base/utf8.hpp"

namespace sdl {

namespace {

// SDL numbers the letters, the digits, the function keys and the keypad's digits in the order
// KeyPosition has them.
core::KeyPosition offset(core::KeyPosition first, SDL_Scancode from, SDL_Scancode scancode) {
    // With C (6) counted from A (4) the result is two places after the first position. The range
    // is not checked here, so callers test it first, and an enumerator put inside one of these
    // runs would shift the keys after it.
    return static_cast<core::KeyPosition>(static_cast<int>(first) + (scancode - from));
}

// The place of a key. F11 never comes here: the window takes it, as Alt+Enter, to switch to
// full screen and back.
core::KeyPosition position_of(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return offset(core::KeyPosition::A, SDL_SCANCODE_A, scancode);
    }
    // SDL puts 0 after 9, so 1 is 30 and 0 is 39: the digit 0 lands nine places after Digit1. The
    // keypad's run ends in 0 in the same way.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        return offset(core::KeyPosition::Digit1, SDL_SCANCODE_1, scancode);
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return offset(core::KeyPosition::F1, SDL_SCANCODE_F1, scancode);
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
        return offset(core::KeyPosition::Keypad1, SDL_SCANCODE_KP_1, scancode);
    }
    switch (scancode) {
        case SDL_SCANCODE_MINUS:
            return core::KeyPosition::Minus;
        case SDL_SCANCODE_EQUALS:
            return core::KeyPosition::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return core::KeyPosition::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return core::KeyPosition::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return core::KeyPosition::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return core::KeyPosition::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return core::KeyPosition::Apostrophe;
        case SDL_SCANCODE_GRAVE:
            return core::KeyPosition::Grave;
        case SDL_SCANCODE_COMMA:
            return core::KeyPosition::Comma;
        case SDL_SCANCODE_PERIOD:
            return core::KeyPosition::Period;
        case SDL_SCANCODE_SLASH:
            return core::KeyPosition::Slash;
        case SDL_SCANCODE_SPACE:
            return core::KeyPosition::Space;
        case SDL_SCANCODE_NONUSHASH:
            return core::KeyPosition::IsoHash;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return core::KeyPosition::IsoBackslash;
        case SDL_SCANCODE_INTERNATIONAL1:
            return core::KeyPosition::Ro;
        case SDL_SCANCODE_INTERNATIONAL3:
            return core::KeyPosition::Yen;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
            return core::KeyPosition::Enter;
        case SDL_SCANCODE_BACKSPACE:
            return core::KeyPosition::Backspace;
        case SDL_SCANCODE_TAB:
            return core::KeyPosition::Tab;
        case SDL_SCANCODE_ESCAPE:
            return core::KeyPosition::Escape;
        case SDL_SCANCODE_INSERT:
            return core::KeyPosition::Insert;
        case SDL_SCANCODE_DELETE:
            return core::KeyPosition::Delete;
        case SDL_SCANCODE_HOME:
            return core::KeyPosition::Home;
        case SDL_SCANCODE_END:
            return core::KeyPosition::End;
        case SDL_SCANCODE_PAGEUP:
            return core::KeyPosition::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return core::KeyPosition::PageDown;
        case SDL_SCANCODE_UP:
            return core::KeyPosition::Up;
        case SDL_SCANCODE_DOWN:
            return core::KeyPosition::Down;
        case SDL_SCANCODE_LEFT:
            return core::KeyPosition::Left;
        case SDL_SCANCODE_RIGHT:
            return core::KeyPosition::Right;
        case SDL_SCANCODE_KP_PERIOD:
            return core::KeyPosition::KeypadPeriod;
        case SDL_SCANCODE_KP_DIVIDE:
            return core::KeyPosition::KeypadDivide;
        case SDL_SCANCODE_KP_MULTIPLY:
            return core::KeyPosition::KeypadMultiply;
        case SDL_SCANCODE_KP_MINUS:
            return core::KeyPosition::KeypadMinus;
        case SDL_SCANCODE_KP_PLUS:
            return core::KeyPosition::KeypadPlus;
        case SDL_SCANCODE_KP_ENTER:
            return core::KeyPosition::KeypadEnter;
        // An unknown place does not discard the key: a character that its text brings is still
        // looked up, only without a position.
        default:
            return core::KeyPosition::Unknown;
    }
}

bool is_modifier(const SDL_Keysym& key) {
    switch (key.scancode) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_MODE:
        case SDL_SCANCODE_CAPSLOCK:
        case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_SCROLLLOCK:
            return true;
        default:
            // A layout may put a shift level on a key of its own.
            return key.sym == SDLK_MODE;
    }
}

}  // namespace

std::optional<core::WindowCommand> SdlKeys::on_key_down(const SDL_KeyboardEvent& event) {
    // The previous key must be settled before this one can take its place in pending_, and even a
    // modifier settles it.
    flush_pending();
    // A combination may have brought no text; its flag, left set, would swallow the text of this
    // key.
    drop_text_ = false;
    const SDL_Keysym& key = event.keysym;
    if (is_modifier(key)) {
        return std::nullopt;
    }
    core::PressedKey press{.position = position_of(key.scancode),
                           .alt = (key.mod & KMOD_LALT) != 0,
                           .ctrl = (key.mod & KMOD_CTRL) != 0,
                           .num_lock = (key.mod & KMOD_NUM) != 0};
    // These key codes are the ASCII codes of the small letters, so the cast gives the letter that
    // the layout reads there, whatever Shift does. For other keys layout_letter keeps its default.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        press.layout_letter = static_cast<char>(key.sym);
    }
    // Commands are looked for before the key table, so a key that is one never reaches the
    // keyboard buffer.
    if (const auto command = core::window_command(press)) {
        drop_text_ = true;
        return command;
    }
    const core::KeyDown down = key_down(press);
    switch (down.kind) {
        // The key is read without a test, so the table has to supply one with every Control
        // result.
        case core::KeyDown::Kind::Control:
            keyboard_.push(*down.key);
            return std::nullopt;
        case core::KeyDown::Kind::Extended:
        case core::KeyDown::Kind::Combination:
            // A combination may stand for no key at all; its text is dropped all the same.
            if (down.key) {
                keyboard_.push(*down.key);
            }
            drop_text_ = true;
            return std::nullopt;
        case core::KeyDown::Kind::Character:
            break;
    }
    // SDL's codes for keys without a character carry the mask bit, as F1 does (0x4000003A), and
    // control codes such as Enter (0x0D) lie below 0x20. The letter a (0x61) passes all three
    // tests.
    const bool types_character =
        key.sym >= 0x20 && key.sym != SDLK_DELETE && (key.sym & SDLK_SCANCODE_MASK) == 0;
    pending_ = Pending{press.position, types_character};
    return std::nullopt;
}

void SdlKeys::on_text(const char* utf8) {
    // The flag covers a single text event; the one after it is taken as typed.
    if (drop_text_) {
        drop_text_ = false;
        pending_.reset();
        return;
    }
    // The position is copied before the reset, and the reset keeps the next flush from giving the
    // same key again as character 0. Text with no key waiting, such as a second text event for one
    // key, has an unknown position.
    const core::KeyPosition position = pending_ ? pending_->position : core::KeyPosition::Unknown;
    pending_.reset();
    std::string_view text(utf8);
    // One text may hold several characters, and all of them share the position. The loop ends only
    // because next_code_point shortens the text, also where it yields no character; a character
    // without a key is skipped.
    while (!text.empty()) {
        if (const auto character = core::next_code_point(text)) {
            if (const auto typed = core::typed_key(*character, position)) {
                keyboard_.push(*typed);
            }
        }
    }
}

void SdlKeys::on_focus_lost() {
    flush_pending();
    // A text still owed to a combination may never come once the focus is gone, and the first text
    // after the return must not be dropped for it.
    drop_text_ = false;
}

void SdlKeys::flush_pending() {
    // A dead key counts as typing a character and is dropped here; the letter after it brings the
    // composed text. A position with scan code 0 is left out too, so the pair 0, 0 never enters
    // the buffer.
    if (pending_ && !pending_->types_character && core::scan_code(pending_->position) != 0) {
        keyboard_.push({0, scan_code(pending_->position)});
    }
    // Cleared in every case, so a second flush does nothing.
    pending_.reset();
}

}  // namespace sdl
