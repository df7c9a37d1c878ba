#include "core/entry/pc_keys.hpp"

#include <array>

#include "core/base/code_page.hpp"
#include "core/entry/non_latin_letters.hpp"

namespace core {

namespace {

enum class Group : std::uint8_t {
    NoKey,
    // Types a character, which comes with the key's scan code.
    Typing,
    // Enter, Backspace, Tab and Escape: the control code in `plain`, complete at the key-down.
    Control,
    // No character: character 0 and the extended scan code.
    Extended,
    // Typing while Num Lock is on, Extended while it is off.
    Keypad,
};

struct PcKey {
    KeyPosition position = KeyPosition::Unknown;
    std::uint8_t scan_code = 0;
    Group group = Group::NoKey;
    // What a US layout types on the key without and with Shift; 0 where it types nothing.
    char plain = 0;
    char shifted = 0;
};

using P = KeyPosition;
using G = Group;

// In the order of KeyPosition; the check below keeps it so.
constexpr std::array pc_keys = {
    PcKey{P::Unknown, 0, G::NoKey},
    PcKey{P::A, 30, G::Typing, 'a', 'A'},
    PcKey{P::B, 48, G::Typing, 'b', 'B'},
    PcKey{P::C, 46, G::Typing, 'c', 'C'},
    PcKey{P::D, 32, G::Typing, 'd', 'D'},
    PcKey{P::E, 18, G::Typing, 'e', 'E'},
    PcKey{P::F, 33, G::Typing, 'f', 'F'},
    PcKey{P::G, 34, G::Typing, 'g', 'G'},
    PcKey{P::H, 35, G::Typing, 'h', 'H'},
    PcKey{P::I, 23, G::Typing, 'i', 'I'},
    PcKey{P::J, 36, G::Typing, 'j', 'J'},
    PcKey{P::K, 37, G::Typing, 'k', 'K'},
    PcKey{P::L, 38, G::Typing, 'l', 'L'},
    PcKey{P::M, 50, G::Typing, 'm', 'M'},
    PcKey{P::N, 49, G::Typing, 'n', 'N'},
    PcKey{P::O, 24, G::Typing, 'o', 'O'},
    PcKey{P::P, 25, G::Typing, 'p', 'P'},
    PcKey{P::Q, 16, G::Typing, 'q', 'Q'},
    PcKey{P::R, 19, G::Typing, 'r', 'R'},
    PcKey{P::S, 31, G::Typing, 's', 'S'},
    PcKey{P::T, 20, G::Typing, 't', 'T'},
    PcKey{P::U, 22, G::Typing, 'u', 'U'},
    PcKey{P::V, 47, G::Typing, 'v', 'V'},
    PcKey{P::W, 17, G::Typing, 'w', 'W'},
    PcKey{P::X, 45, G::Typing, 'x', 'X'},
    PcKey{P::Y, 21, G::Typing, 'y', 'Y'},
    PcKey{P::Z, 44, G::Typing, 'z', 'Z'},
    PcKey{P::Digit1, 2, G::Typing, '1', '!'},
    PcKey{P::Digit2, 3, G::Typing, '2', '@'},
    PcKey{P::Digit3, 4, G::Typing, '3', '#'},
    PcKey{P::Digit4, 5, G::Typing, '4', '$'},
    PcKey{P::Digit5, 6, G::Typing, '5', '%'},
    PcKey{P::Digit6, 7, G::Typing, '6', '^'},
    PcKey{P::Digit7, 8, G::Typing, '7', '&'},
    PcKey{P::Digit8, 9, G::Typing, '8', '*'},
    PcKey{P::Digit9, 10, G::Typing, '9', '('},
    PcKey{P::Digit0, 11, G::Typing, '0', ')'},
    PcKey{P::Minus, 12, G::Typing, '-', '_'},
    PcKey{P::Equals, 13, G::Typing, '=', '+'},
    PcKey{P::LeftBracket, 26, G::Typing, '[', '{'},
    PcKey{P::RightBracket, 27, G::Typing, ']', '}'},
    PcKey{P::Backslash, 43, G::Typing, '\\', '|'},
    PcKey{P::Semicolon, 39, G::Typing, ';', ':'},
    PcKey{P::Apostrophe, 40, G::Typing, '\'', '"'},
    PcKey{P::Grave, 41, G::Typing, '`', '~'},
    PcKey{P::Comma, 51, G::Typing, ',', '<'},
    PcKey{P::Period, 52, G::Typing, '.', '>'},
    PcKey{P::Slash, 53, G::Typing, '/', '?'},
    PcKey{P::Space, 57, G::Typing, ' ', ' '},
    PcKey{P::IsoHash, 43, G::Typing},
    PcKey{P::IsoBackslash, 86, G::Typing},
    PcKey{P::Ro, 115, G::Typing},
    PcKey{P::Yen, 125, G::Typing},
    PcKey{P::Enter, 28, G::Control, '\r', '\r'},
    PcKey{P::Backspace, 14, G::Control, '\b', '\b'},
    PcKey{P::Tab, 15, G::Control, '\t', '\t'},
    PcKey{P::Escape, 1, G::Control, '\x1b', '\x1b'},
    PcKey{P::F1, 59, G::Extended},
    PcKey{P::F2, 60, G::Extended},
    PcKey{P::F3, 61, G::Extended},
    PcKey{P::F4, 62, G::Extended},
    PcKey{P::F5, 63, G::Extended},
    PcKey{P::F6, 64, G::Extended},
    PcKey{P::F7, 65, G::Extended},
    PcKey{P::F8, 66, G::Extended},
    PcKey{P::F9, 67, G::Extended},
    PcKey{P::F10, 68, G::Extended},
    PcKey{P::F11, 133, G::Extended},
    PcKey{P::F12, 134, G::Extended},
    PcKey{P::Insert, 82, G::Extended},
    PcKey{P::Delete, 83, G::Extended},
    PcKey{P::Home, 71, G::Extended},
    PcKey{P::End, 79, G::Extended},
    PcKey{P::PageUp, 73, G::Extended},
    PcKey{P::PageDown, 81, G::Extended},
    PcKey{P::Up, 72, G::Extended},
    PcKey{P::Down, 80, G::Extended},
    PcKey{P::Left, 75, G::Extended},
    PcKey{P::Right, 77, G::Extended},
    PcKey{P::Keypad1, 79, G::Keypad},
    PcKey{P::Keypad2, 80, G::Keypad},
    PcKey{P::Keypad3, 81, G::Keypad},
    PcKey{P::Keypad4, 75, G::Keypad},
    // The keypad's 5 moves nothing without Num Lock, so it stays a key that types.
    PcKey{P::Keypad5, 76, G::Typing},
    PcKey{P::Keypad6, 77, G::Keypad},
    PcKey{P::Keypad7, 71, G::Keypad},
    PcKey{P::Keypad8, 72, G::Keypad},
    PcKey{P::Keypad9, 73, G::Keypad},
    PcKey{P::Keypad0, 82, G::Keypad},
    PcKey{P::KeypadPeriod, 83, G::Keypad},
    PcKey{P::KeypadDivide, 53, G::Typing},
    PcKey{P::KeypadMultiply, 55, G::Typing},
    PcKey{P::KeypadMinus, 74, G::Typing},
    PcKey{P::KeypadPlus, 78, G::Typing},
    // The keypad's Enter is the main Enter's code and scan code; the US layout's '\r' is the
    // main one's.
    PcKey{P::KeypadEnter, 28, G::Control, '\r'},
};

constexpr bool in_position_order() {
    for (std::size_t i = 0; i < pc_keys.size(); ++i) {
        if (static_cast<std::size_t>(pc_keys[i].position) != i) {
            return false;
        }
    }
    return static_cast<std::size_t>(KeyPosition::KeypadEnter) + 1 == pc_keys.size();
}
static_assert(in_position_order());

const PcKey& pc_key(KeyPosition position) {
    const auto index = static_cast<std::size_t>(position);
    return index < pc_keys.size() ? pc_keys[index] : pc_keys[0];
}

// The letter a key stands for in a combination: the layout's, else the US one of its place.
std::optional<char> combination_letter(const PressedKey& press) {
    if (press.layout_letter) {
        return press.layout_letter;
    }
    const PcKey& key = pc_key(press.position);
    if (key.plain >= 'a' && key.plain <= 'z') {
        return key.plain;
    }
    return std::nullopt;
}

std::optional<Key> alt_key(const PressedKey& press) {
    if (const auto letter = combination_letter(press)) {
        return Key{0, scan_code(us_key_position(*letter))};
    }
    const std::uint8_t scan = scan_code(press.position);
    // The top row from 1 to =, scan codes 2-13, stands in that order in KeyPosition.
    if (press.position >= KeyPosition::Digit1 && press.position <= KeyPosition::Equals) {
        return Key{0, static_cast<std::uint8_t>(scan + 118)};
    }
    if (scan != 0) {
        return Key{0, scan};
    }
    return std::nullopt;
}

// Ctrl keeps the low five bits of the US character in @ A-Z [ \ ] ^ _, unshifted or shifted.
std::optional<Key> ctrl_key(const PressedKey& press) {
    if (const auto letter = combination_letter(press)) {
        const KeyPosition place = us_key_position(*letter);
        return Key{static_cast<std::uint8_t>(*letter - 'a' + 1), scan_code(place)};
    }
    const PcKey& key = pc_key(press.position);
    for (const char character : {key.plain, key.shifted}) {
        if (character >= '@' && character <= '_') {
            return Key{static_cast<std::uint8_t>(character & 0x1F), key.scan_code};
        }
    }
    return std::nullopt;
}

}  // namespace

KeyDown key_down(const PressedKey& press) {
    const PcKey& key = pc_key(press.position);
    if (key.group == Group::Control) {
        return {KeyDown::Kind::Control, Key{static_cast<std::uint8_t>(key.plain), key.scan_code}};
    }
    if (key.group == Group::Extended || (key.group == Group::Keypad && !press.num_lock)) {
        return {KeyDown::Kind::Extended, Key{0, key.scan_code}};
    }
    if (press.alt || press.ctrl) {
        return {KeyDown::Kind::Combination, press.alt ? alt_key(press) : ctrl_key(press)};
    }
    return {KeyDown::Kind::Character, std::nullopt};
}

std::optional<WindowCommand> window_command(const PressedKey& press) {
    if (!press.ctrl || press.alt) {
        return std::nullopt;
    }
    const KeyDown down = key_down(press);
    if (down.kind != KeyDown::Kind::Combination || !down.key) {
        return std::nullopt;
    }
    // Ctrl's control codes of the letters S and R.
    switch (down.key->character) {
        case 'S' & 0x1F:
            return WindowCommand::SavePicture;
        case 'R' & 0x1F:
            return WindowCommand::Record;
        default:
            return std::nullopt;
    }
}

std::optional<Key> typed_key(char32_t character, KeyPosition position) {
    // Control characters are not typed characters.
    if (character < 0x20 || character == 0x7F) {
        return std::nullopt;
    }
    if (character < 0x7F) {
        return Key{static_cast<std::uint8_t>(character), scan_code(position)};
    }
    if (const auto code = code_page_437_code(character)) {
        return Key{*code, scan_code(position)};
    }
    // On a layout of another alphabet the command keys would type nothing; its letters give
    // the key's US letter instead, in their own case. A Latin letter that the code page lacks
    // is not replaced: the user would see a character of some other key appear.
    const PcKey& key = pc_key(position);
    if (const auto letter_case = non_latin_letter(character);
        letter_case && key.plain >= 'a' && key.plain <= 'z') {
        const char letter = *letter_case == LetterCase::Upper ? key.shifted : key.plain;
        return Key{static_cast<std::uint8_t>(letter), key.scan_code};
    }
    return std::nullopt;
}

std::uint8_t scan_code(KeyPosition position) { return pc_key(position).scan_code; }

KeyPosition us_key_position(char character) {
    if (character == 0) {
        return KeyPosition::Unknown;
    }
    // The first in the table: the main Enter before the keypad's.
    for (const PcKey& key : pc_keys) {
        if (key.plain == character || key.shifted == character) {
            return key.position;
        }
    }
    return KeyPosition::Unknown;
}

}  // namespace core
