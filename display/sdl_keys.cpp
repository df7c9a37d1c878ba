#include "display/sdl_keys.hpp"

#include <SDL.h>

#include <string_view>

#include "display/code_page.hpp"

namespace display {

namespace {

constexpr std::uint8_t enter_code = 13;
constexpr std::uint8_t backspace_code = 8;
constexpr std::uint8_t tab_code = 9;
constexpr std::uint8_t escape_code = 27;

// Scan codes of the letters in their places on the PC keyboard.
std::uint8_t letter_scan_code(char letter) {
    static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr std::uint8_t first[] = {16, 30, 44};
    for (std::size_t r = 0; r < 3; ++r) {
        const std::size_t at = rows[r].find(letter);
        if (at != std::string_view::npos) {
            return static_cast<std::uint8_t>(first[r] + at);
        }
    }
    return 0;
}

// The letter a key stands for: the layout's when it has a Latin letter there, else the letter
// printed in that place on a US keyboard.
std::optional<char> key_letter(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return static_cast<char>(key.sym);
    }
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return static_cast<char>('a' + (key.scancode - SDL_SCANCODE_A));
    }
    return std::nullopt;
}

// Scan codes of the keys that type characters, by their place; 0 for the other keys.
std::uint8_t character_scan_code(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return letter_scan_code(static_cast<char>('a' + (scancode - SDL_SCANCODE_A)));
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        return static_cast<std::uint8_t>(2 + (scancode - SDL_SCANCODE_1));
    }
    switch (scancode) {
        case SDL_SCANCODE_MINUS:
            return 12;
        case SDL_SCANCODE_EQUALS:
            return 13;
        case SDL_SCANCODE_LEFTBRACKET:
            return 26;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 27;
        case SDL_SCANCODE_SEMICOLON:
            return 39;
        case SDL_SCANCODE_APOSTROPHE:
            return 40;
        case SDL_SCANCODE_GRAVE:
            return 41;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:  // the ISO keyboard's key in the same place
            return 43;
        case SDL_SCANCODE_COMMA:
            return 51;
        case SDL_SCANCODE_PERIOD:
            return 52;
        case SDL_SCANCODE_SLASH:
            return 53;
        case SDL_SCANCODE_SPACE:
            return 57;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 86;
        case SDL_SCANCODE_INTERNATIONAL1:
            return 115;
        case SDL_SCANCODE_INTERNATIONAL3:
            return 125;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 55;
        case SDL_SCANCODE_KP_MINUS:
            return 74;
        case SDL_SCANCODE_KP_PLUS:
            return 78;
        case SDL_SCANCODE_KP_DIVIDE:
            return 53;
        case SDL_SCANCODE_KP_7:
            return 71;
        case SDL_SCANCODE_KP_8:
            return 72;
        case SDL_SCANCODE_KP_9:
            return 73;
        case SDL_SCANCODE_KP_4:
            return 75;
        case SDL_SCANCODE_KP_5:
            return 76;
        case SDL_SCANCODE_KP_6:
            return 77;
        case SDL_SCANCODE_KP_1:
            return 79;
        case SDL_SCANCODE_KP_2:
            return 80;
        case SDL_SCANCODE_KP_3:
            return 81;
        case SDL_SCANCODE_KP_0:
            return 82;
        case SDL_SCANCODE_KP_PERIOD:
            return 83;
        default:
            return 0;
    }
}

// Extended scan codes of the keys without a character; 0 for the other keys. The keypad's
// digits and point type characters while Num Lock is on and move the cursor while it is off.
std::uint8_t extended_scan_code(SDL_Scancode scancode, bool num_lock) {
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        return static_cast<std::uint8_t>(59 + (scancode - SDL_SCANCODE_F1));
    }
    switch (scancode) {
        case SDL_SCANCODE_F11:
            return 133;
        case SDL_SCANCODE_F12:
            return 134;
        case SDL_SCANCODE_HOME:
            return 71;
        case SDL_SCANCODE_UP:
            return 72;
        case SDL_SCANCODE_PAGEUP:
            return 73;
        case SDL_SCANCODE_LEFT:
            return 75;
        case SDL_SCANCODE_RIGHT:
            return 77;
        case SDL_SCANCODE_END:
            return 79;
        case SDL_SCANCODE_DOWN:
            return 80;
        case SDL_SCANCODE_PAGEDOWN:
            return 81;
        case SDL_SCANCODE_INSERT:
            return 82;
        case SDL_SCANCODE_DELETE:
            return 83;
        case SDL_SCANCODE_KP_7:
        case SDL_SCANCODE_KP_8:
        case SDL_SCANCODE_KP_9:
        case SDL_SCANCODE_KP_4:
        case SDL_SCANCODE_KP_6:
        case SDL_SCANCODE_KP_1:
        case SDL_SCANCODE_KP_2:
        case SDL_SCANCODE_KP_3:
        case SDL_SCANCODE_KP_0:
        case SDL_SCANCODE_KP_PERIOD:
            return num_lock ? 0 : character_scan_code(scancode);
        default:
            return 0;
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

// Alt with a letter gives the letter's scan code, Alt with the digits 1-9 and 0 gives 120-129,
// with - and = 130 and 131, with any other key that types a character its scan code.
std::optional<Key> alt_key(const SDL_Keysym& key) {
    if (const auto letter = key_letter(key)) {
        return Key{0, letter_scan_code(*letter)};
    }
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0) {
        return Key{0, static_cast<std::uint8_t>(120 + (key.scancode - SDL_SCANCODE_1))};
    }
    if (key.scancode == SDL_SCANCODE_MINUS) {
        return Key{0, 130};
    }
    if (key.scancode == SDL_SCANCODE_EQUALS) {
        return Key{0, 131};
    }
    if (const std::uint8_t scan = character_scan_code(key.scancode); scan != 0) {
        return Key{0, scan};
    }
    return std::nullopt;
}

// Ctrl with a letter gives its control code 1-26; the few other control codes and Ctrl+2's
// character 0 come from their usual keys; Ctrl with anything else gives no key.
std::optional<Key> ctrl_key(const SDL_Keysym& key) {
    if (const auto letter = key_letter(key)) {
        return Key{static_cast<std::uint8_t>(*letter - 'a' + 1), letter_scan_code(*letter)};
    }
    const std::uint8_t scan = character_scan_code(key.scancode);
    switch (key.scancode) {
        case SDL_SCANCODE_LEFTBRACKET:
            return Key{27, scan};
        case SDL_SCANCODE_BACKSLASH:
            return Key{28, scan};
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key{29, scan};
        case SDL_SCANCODE_6:
            return Key{30, scan};
        case SDL_SCANCODE_MINUS:
            return Key{31, scan};
        case SDL_SCANCODE_2:
            return Key{0, 3};
        default:
            return std::nullopt;
    }
}

// The next code point of UTF-8 text, or nullopt for a malformed sequence, which is skipped.
// Caller passes a non-empty text.
std::optional<char32_t> next_code_point(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    }
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        value = lead & 0x07u;
    } else {
        text.remove_prefix(1);
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) {
            text.remove_prefix(i);
            return std::nullopt;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    text.remove_prefix(length);
    return value;
}

// ASCII as it is; beyond it, the PC character set's code where it has the character. Control
// characters are not typed characters.
std::optional<std::uint8_t> typed_code(char32_t character) {
    if (character < 0x20 || character == 0x7F) {
        return std::nullopt;
    }
    if (character < 0x7F) {
        return static_cast<std::uint8_t>(character);
    }
    return code_page_437_code(character);
}

}  // namespace

void SdlKeys::on_key_down(const SDL_KeyboardEvent& event) {
    flush_pending();
    drop_text_ = false;
    const SDL_Keysym& key = event.keysym;
    if (is_modifier(key)) {
        return;
    }
    switch (key.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
            keyboard_.push({enter_code, 28});
            return;
        case SDL_SCANCODE_BACKSPACE:
            keyboard_.push({backspace_code, 14});
            return;
        case SDL_SCANCODE_TAB:
            keyboard_.push({tab_code, 15});
            return;
        case SDL_SCANCODE_ESCAPE:
            keyboard_.push({escape_code, 1});
            return;
        default:
            break;
    }
    if (const std::uint8_t scan = extended_scan_code(key.scancode, (key.mod & KMOD_NUM) != 0);
        scan != 0) {
        keyboard_.push({0, scan});
        drop_text_ = true;
        return;
    }
    const bool alt = (key.mod & KMOD_LALT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    if (alt || ctrl) {
        if (const auto combined = alt ? alt_key(key) : ctrl_key(key)) {
            keyboard_.push(*combined);
        }
        drop_text_ = true;
        return;
    }
    const bool types_character =
        key.sym >= 0x20 && key.sym != SDLK_DELETE && (key.sym & SDLK_SCANCODE_MASK) == 0;
    pending_ = Pending{character_scan_code(key.scancode), types_character};
}

void SdlKeys::on_text(const char* utf8) {
    if (drop_text_) {
        drop_text_ = false;
        pending_.reset();
        return;
    }
    const std::uint8_t scan = pending_ ? pending_->scan_code : 0;
    pending_.reset();
    std::string_view text(utf8);
    while (!text.empty()) {
        if (const auto character = next_code_point(text)) {
            if (const auto code = typed_code(*character)) {
                keyboard_.push({*code, scan});
            }
        }
    }
}

void SdlKeys::on_focus_lost() {
    flush_pending();
    drop_text_ = false;
}

void SdlKeys::flush_pending() {
    if (pending_ && !pending_->types_character && pending_->scan_code != 0) {
        keyboard_.push({0, pending_->scan_code});
    }
    pending_.reset();
}

}  // namespace display
