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
        {"Enter, Backspace, Tab, Escape",
         {DomKeyEvent{.code = "Enter", .key = "Enter"},
          DomKeyEvent{.code = "NumpadEnter", .key = "Enter"},
          DomKeyEvent{.code = "Backspace", .key = "Backspace"},
          DomKeyEvent{.code = "Tab", .key = "Tab"}, DomKeyEvent{.code = "Escape", .key = "Escape"}},
         {program({13, 28}), program({13, 28}), program({8, 14}), program({9, 15}),
          program({27, 1})}},
        {"arrows",
         {DomKeyEvent{.code = "ArrowUp", .key = "ArrowUp"},
          DomKeyEvent{.code = "ArrowLeft", .key = "ArrowLeft"},
          DomKeyEvent{.code = "ArrowRight", .key = "ArrowRight"},
          DomKeyEvent{.code = "ArrowDown", .key = "ArrowDown"}},
         {program({0, 72}), program({0, 75}), program({0, 77}), program({0, 80})}},
        {"function and editing keys",
         {DomKeyEvent{.code = "F1", .key = "F1"}, DomKeyEvent{.code = "F10", .key = "F10"},
          DomKeyEvent{.code = "Home", .key = "Home"},
          DomKeyEvent{.code = "Delete", .key = "Delete"},
          DomKeyEvent{.code = "PageDown", .key = "PageDown"}},
         {program({0, 59}), program({0, 68}), program({0, 71}), program({0, 83}),
          program({0, 81})}},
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

TEST(WebKeys, OnlyTheLeftAltMakesAltCombinations) {
    const DomKeyEvent alt_x{.code = "KeyX", .key = "x", .alt = true};
    check({
        {"left Alt with a letter", {left_alt, alt_x}, {browser, program({0, 45})}},
        {"left Alt with the layout's letter",
         {left_alt, DomKeyEvent{.code = "KeyY", .key = "z", .alt = true}},
         {browser, program({0, 44})}},
        {"left Alt with digits and =",
         {left_alt, DomKeyEvent{.code = "Digit1", .key = "1", .alt = true},
          DomKeyEvent{.code = "Digit0", .key = "0", .alt = true},
          DomKeyEvent{.code = "Equal", .key = "=", .alt = true}},
         {browser, program({0, 120}), program({0, 129}), program({0, 131})}},
        {"an arrow with Alt is the arrow",
         {left_alt, DomKeyEvent{.code = "ArrowUp", .key = "ArrowUp", .alt = true}},
         {browser, program({0, 72})}},
        {"the right Alt types", {alt_x}, {program({'x', 45})}},
        {"released", {left_alt, Up{left_alt}, alt_x}, {browser, program({'x', 45})}},
        {"focus lost with it held", {left_alt, Blur{}, alt_x}, {browser, program({'x', 45})}},
    });
}

TEST(WebKeys, CtrlGivesControlCodesAndLeavesTheBrowsersShortcutsAlone) {
    check({
        {"Ctrl with letters",
         {DomKeyEvent{.code = "KeyA", .key = "a", .ctrl = true},
          DomKeyEvent{.code = "KeyC", .key = "c", .ctrl = true},
          DomKeyEvent{.code = "KeyM", .key = "m", .ctrl = true}},
         {program({1, 30}), program({3, 46}), program({13, 50})}},
        {"on a layout without Latin letters, the key's place",
         {DomKeyEvent{.code = "KeyC", .key = "\xd1\x81", .ctrl = true}},
         {program({3, 46})}},
        {"Ctrl with [ gives Escape's code",
         {DomKeyEvent{.code = "BracketLeft", .key = "[", .ctrl = true}},
         {program({27, 26})}},
        {"closing, opening, reloading, the address bar",
         {DomKeyEvent{.code = "KeyW", .key = "w", .ctrl = true},
          DomKeyEvent{.code = "KeyT", .key = "t", .ctrl = true},
          DomKeyEvent{.code = "KeyN", .key = "n", .ctrl = true},
          DomKeyEvent{.code = "KeyR", .key = "r", .ctrl = true},
          DomKeyEvent{.code = "KeyL", .key = "l", .ctrl = true},
          DomKeyEvent{.code = "KeyQ", .key = "q", .ctrl = true}},
         {browser, browser, browser, browser, browser, browser}},
        {"by the layout's letter: Ctrl+W where a layout puts W",
         {DomKeyEvent{.code = "KeyZ", .key = "w", .ctrl = true},
          DomKeyEvent{.code = "KeyW", .key = "z", .ctrl = true}},
         {browser, program({26, 44})}},
        {"tabs, zoom and anything with Shift",
         {DomKeyEvent{.code = "Tab", .key = "Tab", .ctrl = true},
          DomKeyEvent{.code = "PageDown", .key = "PageDown", .ctrl = true},
          DomKeyEvent{.code = "Digit1", .key = "1", .ctrl = true},
          DomKeyEvent{.code = "Equal", .key = "=", .ctrl = true},
          DomKeyEvent{.code = "NumpadSubtract", .key = "-", .ctrl = true},
          DomKeyEvent{.code = "KeyI", .key = "I", .ctrl = true, .shift = true}},
         {browser, browser, browser, browser, browser, browser}},
        {"reload, full screen and the developer tools, with or without modifiers",
         {DomKeyEvent{.code = "F5", .key = "F5"}, DomKeyEvent{.code = "F11", .key = "F11"},
          DomKeyEvent{.code = "F12", .key = "F12"},
          DomKeyEvent{.code = "F5", .key = "F5", .ctrl = true}},
         {browser, browser, browser, browser}},
        {"the system key's combinations",
         {DomKeyEvent{.code = "KeyR", .key = "r", .meta = true}},
         {browser}},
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
