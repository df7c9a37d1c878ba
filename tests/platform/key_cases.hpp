#pragma once

// Key-downs that every window backend must turn into the same PC key, described without any
// window system's events: each backend's test builds its own events from a case and checks the
// same expectation. What only one backend has (its event order, its own shortcuts) stays in
// that backend's test.

#include <optional>
#include <vector>

#include "core/entry/keyboard_buffer.hpp"
#include "core/entry/pc_keys.hpp"

namespace key_cases {

using core::Key;
using P = core::KeyPosition;

// The modifiers held, or locked, as the key goes down.
struct Modifiers {
    bool shift = false;
    bool caps_lock = false;
    bool num_lock = false;
    bool left_alt = false;
    // The right Alt, which types a layout's third level.
    bool alt_gr = false;
    bool ctrl = false;
};

struct KeyCase {
    const char* name;
    P place;
    // What the key types with these modifiers, as UTF-8; nullptr for a key that types nothing.
    const char* text;
    Modifiers modifiers;
    // The key the program gets; nothing for a key-down that gives none.
    std::optional<Key> key;
    // What the layout types on the key without modifiers, where that is not `text` with an
    // ASCII capital made small.
    const char* unmodified = nullptr;
};

inline const std::vector<KeyCase>& typed_characters() {
    static const std::vector<KeyCase> cases = {
        {"a letter", P::A, "a", {}, Key{'a', 30}},
        {"Shift gives upper case", P::G, "G", {.shift = true}, Key{'G', 34}},
        {"Caps Lock too", P::Q, "Q", {.caps_lock = true}, Key{'Q', 16}},
        {"a digit", P::Digit1, "1", {}, Key{'1', 2}},
        {"a point", P::Period, ".", {}, Key{'.', 52}},
        {"a minus", P::Minus, "-", {}, Key{'-', 12}},
        {"a space", P::Space, " ", {}, Key{' ', 57}},
        {"a layout's letter with the key's place", P::Y, "z", {}, Key{'z', 21}},
        {"AltGr types what the layout puts there", P::Q, "@", {.alt_gr = true}, Key{'@', 16}, "q"},
        {"the right Alt types a letter", P::X, "x", {.alt_gr = true}, Key{'x', 45}},
        {"keypad digits with Num Lock", P::Keypad8, "8", {.num_lock = true}, Key{'8', 72}},
        {"keypad operators", P::KeypadPlus, "+", {}, Key{'+', 78}},
        {"beyond ASCII: the PC character set's code", P::Apostrophe, "\xc3\xa9", {}, Key{130, 40}},
        {"beyond ASCII, another", P::Semicolon, "\xc3\x9f", {}, Key{225, 39}},
        {"the ISO keyboard's extra key", P::IsoBackslash, "<", {}, Key{'<', 86}},
        {"the Japanese keyboard's Ro", P::Ro, "\\", {}, Key{'\\', 115}},
        {"the Japanese keyboard's Yen", P::Yen, "|", {}, Key{'|', 125}},
        {"another alphabet types the key's US letter", P::G, "\xd0\xb3", {}, Key{'g', 34}},
        {"another alphabet, another key", P::T, "\xd1\x82", {}, Key{'t', 20}},
        {"another alphabet in upper case",
         P::G,
         "\xd0\x93",
         {.shift = true},
         Key{'G', 34},
         "\xd0\xb3"},
        {"another alphabet where the PC set has the letter", P::C, "\xd1\x81", {}, Key{'c', 46}},
        {"a letter the PC set lacks gives no key", P::C, "\xc4\x8d", {}, std::nullopt},
        {"a sign the PC set lacks gives no key", P::E, "\xe2\x82\xac", {}, std::nullopt},
        {"a place the table lacks has no scan code", P::Unknown, "x", {}, Key{'x', 0}},
    };
    return cases;
}

inline const std::vector<KeyCase>& keys_without_text() {
    static const std::vector<KeyCase> cases = {
        {"Enter", P::Enter, nullptr, {}, Key{13, 28}},
        {"keypad Enter", P::KeypadEnter, nullptr, {}, Key{13, 28}},
        {"Backspace", P::Backspace, nullptr, {}, Key{8, 14}},
        {"Escape", P::Escape, nullptr, {}, Key{27, 1}},
        {"up arrow", P::Up, nullptr, {}, Key{0, 72}},
        {"left arrow", P::Left, nullptr, {}, Key{0, 75}},
        {"right arrow", P::Right, nullptr, {}, Key{0, 77}},
        {"down arrow", P::Down, nullptr, {}, Key{0, 80}},
        {"Home", P::Home, nullptr, {}, Key{0, 71}},
        {"End", P::End, nullptr, {}, Key{0, 79}},
        {"Page Up", P::PageUp, nullptr, {}, Key{0, 73}},
        {"Page Down", P::PageDown, nullptr, {}, Key{0, 81}},
        {"Insert", P::Insert, nullptr, {}, Key{0, 82}},
        {"Delete", P::Delete, nullptr, {}, Key{0, 83}},
        {"keypad 8 without Num Lock", P::Keypad8, nullptr, {}, Key{0, 72}},
        {"keypad point without Num Lock", P::KeypadPeriod, nullptr, {}, Key{0, 83}},
    };
    return cases;
}

}  // namespace key_cases
