#pragma once

#include <cstdint>
#include <optional>

#include "core/entry/keyboard_buffer.hpp"

namespace core {

// The keys of a PC keyboard by their place, named after what a US layout prints on them. A
// window backend says which place a key-down came from; everything the program makes of it
// (scan codes, Alt and Ctrl combinations, keys without a character) follows from here.
// Modifier keys are not in it: they give no key of their own.
// clang-format off
enum class KeyPosition : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe, Grave, Comma,
    Period, Slash, Space,
    // The ISO keyboard's key left of Enter and the one right of the left Shift, and the two
    // of the Japanese keyboard.
    IsoHash, IsoBackslash, Ro, Yen,
    Enter, Backspace, Tab, Escape,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Insert, Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right,
    Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, Keypad0,
    KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
};
// clang-format on

// A key-down as the window system reports it.
struct PressedKey {
    KeyPosition position = KeyPosition::Unknown;
    // The Latin letter a-z that the active layout puts on the key, if it puts one there.
    std::optional<char> layout_letter;
    // Only the left Alt: the right one is AltGr on the layouts that type characters with it.
    bool alt = false;
    bool ctrl = false;
    bool num_lock = false;
};

// What a key-down gives in the PC keyboard convention.
struct KeyDown {
    enum class Kind {
        // Enter, Backspace, Tab or Escape: `key`, with its control code.
        Control,
        // A key without a character (function, arrow and editing keys, the keypad's digits and
        // point without Num Lock): `key`, character 0 and its extended scan code.
        Extended,
        // Alt or Ctrl with a key: `key` when the combination gives one. The character the
        // window system may still report for it is not typed.
        Combination,
        // The key types a character, which the window system reports with the layout's
        // reading of it: typed_key makes the key of it. No `key` yet.
        Character,
    };
    Kind kind = Kind::Character;
    std::optional<Key> key;
};

// Keys without a character take precedence over Alt and Ctrl: Alt with an arrow is the arrow.
// Alt with a letter gives the letter's scan code, with the digits 1-9 and 0 120-129, with -
// and = 130 and 131, with any other key that types a character its scan code. Ctrl with a
// letter gives its control code 1-26; Ctrl with [ \ ] 6 - gives 27-31 and Ctrl with 2 gives
// character 0, as their shifted characters @ ^ _ would. Letters are the layout's where it has
// a Latin letter on the key, else the US letter of the key's place.
KeyDown key_down(const PressedKey& press);

// The window's own commands, which never reach the program: Ctrl with S saves the picture,
// Ctrl with R starts or stops a recording. The letter is the one a combination takes (the
// layout's, else the US letter of the key's place), with or without Shift; with Alt as well
// it is no command.
enum class WindowCommand { SavePicture, Record };
std::optional<WindowCommand> window_command(const PressedKey& press);

// A character typed on the key at `position`: ASCII as it is, beyond it the code page's code,
// with the key's scan code. A letter of another alphabet than Latin that the code page lacks,
// typed on a letter key, is the US letter of that key in the same case (lower case for scripts
// without case). Nothing for a control character or any other character the code page lacks.
std::optional<Key> typed_key(char32_t character, KeyPosition position);

// The key's scan code; 0 for Unknown. For the keypad's digits and point it is the same with and
// without Num Lock.
std::uint8_t scan_code(KeyPosition position);

// The key of a US layout that types `character`, with or without Shift; Enter, Backspace, Tab
// and Escape type '\r', '\b', '\t' and '\x1b'. Unknown for a character the layout lacks.
KeyPosition us_key_position(char character);

}  // namespace core
