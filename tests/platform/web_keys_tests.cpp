#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

#include "platform/web/web_keys.hpp"

namespace {

using display::DomKeyEvent;
using display::Key;
using display::KeyUse;

struct Up {
    DomKeyEvent event;
};
struct Blur {};
using Event = std::variant<DomKeyEvent, Up, Blur>;

// What a key-down came to: whose it is and the key the program gets.
struct Outcome {
    KeyUse use = KeyUse::Program;
    std::optional<Key> key;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << (o.use == KeyUse::Program ? "program" : o.use == KeyUse::Browser ? "browser" : "switch");
    if (o.key) {
        out << " {" << int{o.key->character} << ", " << int{o.key->scan_code} << "}";
    }
    return out;
}

// The outcome of every key-down, in order.
std::vector<Outcome> translate(const std::vector<Event>& events) {
    display::WebKeys keys;
    std::vector<Outcome> got;
    for (const Event& event : events) {
        if (const auto* down = std::get_if<DomKeyEvent>(&event)) {
            const auto result = keys.on_key_down(*down);
            got.push_back({result.use, result.key});
        } else if (const auto* up = std::get_if<Up>(&event)) {
            keys.on_key_up(up->event);
        } else {
            keys.on_focus_lost();
        }
    }
    return got;
}

constexpr DomKeyEvent left_alt{.code = "AltLeft", .key = "Alt", .alt = true};

Outcome program(Key key) { return {KeyUse::Program, key}; }
const Outcome nothing{KeyUse::Program, std::nullopt};
const Outcome browser{KeyUse::Browser, std::nullopt};
const Outcome full_screen_switch{KeyUse::FullScreenSwitch, std::nullopt};

struct KeysCase {
    const char* name;
    std::vector<Event> events;
    std::vector<Outcome> outcomes;
};

void check(const std::vector<KeysCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translate(c.events), c.outcomes);
    }
}

TEST(WebKeys, TypedCharactersComeWithTheScanCodeOfTheirPlace) {
    check({
        {"a letter", {DomKeyEvent{.code = "KeyA", .key = "a"}}, {program({'a', 30})}},
        {"Shift gives upper case",
         {DomKeyEvent{.code = "KeyG", .key = "G", .shift = true}},
         {program({'G', 34})}},
        {"digits, punctuation and space",
         {DomKeyEvent{.code = "Digit1", .key = "1"}, DomKeyEvent{.code = "Period", .key = "."},
          DomKeyEvent{.code = "Minus", .key = "-"}, DomKeyEvent{.code = "Space", .key = " "}},
         {program({'1', 2}), program({'.', 52}), program({'-', 12}), program({' ', 57})}},
        {"a layout's letter on another place",
         {DomKeyEvent{.code = "KeyY", .key = "z"}},
         {program({'z', 21})}},
        {"AltGr as the system reports it without Alt",
         {DomKeyEvent{.code = "KeyQ", .key = "@"}},
         {program({'@', 16})}},
        {"AltGr as the system reports it with Ctrl and Alt",
         {DomKeyEvent{.code = "KeyQ", .key = "@", .alt = true, .ctrl = true}},
         {program({'@', 16})}},
        {"keypad digits with Num Lock",
         {DomKeyEvent{.code = "Numpad8", .key = "8"}},
         {program({'8', 72})}},
        {"keypad operators", {DomKeyEvent{.code = "NumpadAdd", .key = "+"}}, {program({'+', 78})}},
        {"beyond ASCII: the PC character set's code",
         {DomKeyEvent{.code = "Quote", .key = "\xc3\xa9"},
          DomKeyEvent{.code = "Semicolon", .key = "\xc3\x9f"}},
         {program({130, 40}), program({225, 39})}},
        {"a character the PC set lacks gives no key, and is still the program's",
         {DomKeyEvent{.code = "BracketLeft", .key = "\xc5\xa1"}},
         {nothing}},
        {"a letter of another alphabet types the key's US letter",
         {DomKeyEvent{.code = "KeyC", .key = "\xd1\x81"}},
         {program({'c', 46})}},
        {"a dead key only composes", {DomKeyEvent{.code = "Equal", .key = "Dead"}}, {nothing}},
        {"the ISO key and the Japanese ones",
         {DomKeyEvent{.code = "IntlBackslash", .key = "<"},
          DomKeyEvent{.code = "IntlRo", .key = "\\"}, DomKeyEvent{.code = "IntlYen", .key = "|"}},
         {program({'<', 86}), program({'\\', 115}), program({'|', 125})}},
        {"a place the table lacks has no scan code",
         {DomKeyEvent{.code = "", .key = "x"}},
         {program({'x', 0})}},
    });
}

TEST(WebKeys, KeysWithoutACharacterGiveCharacterZeroOrTheirControlCode) {
    check({
        {"Enter, Backspace, Escape",
         {DomKeyEvent{.code = "Enter", .key = "Enter"},
          DomKeyEvent{.code = "NumpadEnter", .key = "Enter"},
          DomKeyEvent{.code = "Backspace", .key = "Backspace"},
          DomKeyEvent{.code = "Escape", .key = "Escape"}},
         {program({13, 28}), program({13, 28}), program({8, 14}), program({27, 1})}},
        {"arrows",
         {DomKeyEvent{.code = "ArrowUp", .key = "ArrowUp"},
          DomKeyEvent{.code = "ArrowLeft", .key = "ArrowLeft"},
          DomKeyEvent{.code = "ArrowRight", .key = "ArrowRight"},
          DomKeyEvent{.code = "ArrowDown", .key = "ArrowDown"}},
         {program({0, 72}), program({0, 75}), program({0, 77}), program({0, 80})}},
        {"editing keys",
         {DomKeyEvent{.code = "Home", .key = "Home"},
          DomKeyEvent{.code = "Delete", .key = "Delete"},
          DomKeyEvent{.code = "PageDown", .key = "PageDown"},
          DomKeyEvent{.code = "Insert", .key = "Insert"}},
         {program({0, 71}), program({0, 83}), program({0, 81}), program({0, 82})}},
        {"the keypad without Num Lock names its moves",
         {DomKeyEvent{.code = "Numpad8", .key = "ArrowUp"},
          DomKeyEvent{.code = "NumpadDecimal", .key = "Delete"},
          DomKeyEvent{.code = "Numpad5", .key = "Clear"}},
         {program({0, 72}), program({0, 83}), program({0, 76})}},
        {"modifiers alone are left to the browser",
         {DomKeyEvent{.code = "ShiftLeft", .key = "Shift", .shift = true},
          DomKeyEvent{.code = "ControlRight", .key = "Control", .ctrl = true}, left_alt,
          DomKeyEvent{.code = "AltRight", .key = "AltGraph"},
          DomKeyEvent{.code = "CapsLock", .key = "CapsLock"}},
         {browser, browser, browser, browser, browser}},
    });
}

// Whatever the key: with Ctrl, Alt or the system key held it would type its letter, erase
// (Ctrl+H is Backspace's code) or end an entry (Ctrl+M is Enter's) instead of doing what the
// browser does with it.
TEST(WebKeys, CombinationsAndFunctionKeysAreTheBrowsers) {
    const auto ctrl = [](const char* code, const char* key) {
        return DomKeyEvent{.code = code, .key = key, .ctrl = true};
    };
    const auto alt = [](const char* code, const char* key) {
        return DomKeyEvent{.code = code, .key = key, .alt = true};
    };
    check({
        {"Ctrl with the letters of find, print, save, bookmark, history, source, all and copy",
         {ctrl("KeyF", "f"), ctrl("KeyP", "p"), ctrl("KeyS", "s"), ctrl("KeyD", "d"),
          ctrl("KeyH", "h"), ctrl("KeyU", "u"), ctrl("KeyA", "a"), ctrl("KeyC", "c")},
         std::vector<Outcome>(8, browser)},
        {"Ctrl with the keys that end an entry or erase",
         {ctrl("KeyM", "m"), ctrl("KeyJ", "j"), ctrl("BracketLeft", "["), ctrl("Enter", "Enter"),
          ctrl("Backspace", "Backspace")},
         std::vector<Outcome>(5, browser)},
        {"closing, opening, reloading, the address bar, tabs and zoom",
         {ctrl("KeyW", "w"), ctrl("KeyT", "t"), ctrl("KeyR", "r"), ctrl("KeyL", "l"),
          ctrl("Tab", "Tab"), ctrl("PageDown", "PageDown"), ctrl("Digit1", "1"), ctrl("Equal", "="),
          ctrl("NumpadSubtract", "-"),
          DomKeyEvent{.code = "KeyI", .key = "I", .ctrl = true, .shift = true}},
         std::vector<Outcome>(10, browser)},
        {"Alt with the address bar, the menu and history, with or without the left Alt seen",
         {alt("KeyD", "d"), alt("KeyF", "f"), alt("ArrowLeft", "ArrowLeft"),
          alt("ArrowRight", "ArrowRight"), left_alt, alt("KeyD", "d"), alt("Digit1", "1"),
          alt("Home", "Home")},
         std::vector<Outcome>(8, browser)},
        {"Ctrl with the left Alt is no AltGr, even where it types",
         {left_alt, DomKeyEvent{.code = "KeyQ", .key = "@", .alt = true, .ctrl = true}},
         {browser, browser}},
        {"AltGr without a character",
         {DomKeyEvent{.code = "ArrowUp", .key = "ArrowUp", .alt = true, .ctrl = true}},
         {browser}},
        {"the system key's combinations",
         {DomKeyEvent{.code = "KeyR", .key = "r", .meta = true},
          DomKeyEvent{.code = "KeyQ", .key = "@", .alt = true, .ctrl = true, .meta = true}},
         {browser, browser}},
        {"every function key, with or without modifiers",
         {DomKeyEvent{.code = "F1", .key = "F1"}, DomKeyEvent{.code = "F5", .key = "F5"},
          DomKeyEvent{.code = "F6", .key = "F6"}, DomKeyEvent{.code = "F10", .key = "F10"},
          DomKeyEvent{.code = "F11", .key = "F11"}, DomKeyEvent{.code = "F12", .key = "F12"},
          DomKeyEvent{.code = "F5", .key = "F5", .ctrl = true},
          DomKeyEvent{.code = "F6", .key = "F6", .shift = true}},
         std::vector<Outcome>(8, browser)},
        {"Tab and Shift+Tab move the focus",
         {DomKeyEvent{.code = "Tab", .key = "Tab"},
          DomKeyEvent{.code = "Tab", .key = "Tab", .shift = true}},
         {browser, browser}},
        {"released, the left Alt lets Windows' AltGr type again",
         {left_alt, Up{left_alt},
          DomKeyEvent{.code = "KeyQ", .key = "@", .alt = true, .ctrl = true}},
         {browser, program({'@', 16})}},
        {"as does losing the focus with it held",
         {left_alt, Blur{}, DomKeyEvent{.code = "KeyQ", .key = "@", .alt = true, .ctrl = true}},
         {browser, program({'@', 16})}},
        {"Shift alone changes nothing",
         {DomKeyEvent{.code = "KeyE", .key = "E", .shift = true},
          DomKeyEvent{.code = "Equal", .key = "+", .shift = true}},
         {program({'E', 18}), program({'+', 13})}},
    });
}

TEST(WebKeys, AltEnterSwitchesFullScreen) {
    check({
        {"left Alt",
         {left_alt, DomKeyEvent{.code = "Enter", .key = "Enter", .alt = true}},
         {browser, full_screen_switch}},
        {"either Alt, with the keypad's Enter too",
         {DomKeyEvent{.code = "NumpadEnter", .key = "Enter", .alt = true}},
         {full_screen_switch}},
    });
}

TEST(WebKeys, PlacesByTheirPageNames) {
    using display::KeyPosition;
    struct PlaceCase {
        const char* code;
        KeyPosition position;
    };
    const PlaceCase cases[] = {
        {"KeyA", KeyPosition::A},          {"KeyZ", KeyPosition::Z},
        {"Digit1", KeyPosition::Digit1},   {"Digit0", KeyPosition::Digit0},
        {"F1", KeyPosition::F1},           {"F12", KeyPosition::F12},
        {"Numpad1", KeyPosition::Keypad1}, {"Numpad0", KeyPosition::Keypad0},
        {"Backquote", KeyPosition::Grave}, {"NumpadEnter", KeyPosition::KeypadEnter},
        {"Key", KeyPosition::Unknown},     {"F13", KeyPosition::Unknown},
        {"keya", KeyPosition::Unknown},    {"", KeyPosition::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(display::dom_key_position(c.code), c.position);
    }
}

}  // namespace
