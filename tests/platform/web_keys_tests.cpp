/*
 * Plays DOM key events through web::WebKeys and checks for each key-down whether it goes to the
 * program, the browser or the full-screen switch, and which key the program gets. Shared cases
 * become page events in page_events; cases about modifiers, AltGr and the browser's shortcuts are
 * written out as events. translate runs each list on a fresh WebKeys, so a held left Alt is
 * remembered within a case but not into the next. Releases and focus losses give no outcome
 * themselves; they show in what a later key-down comes to.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "key_cases.hpp"
#include "platform/web/web_keys.hpp"

namespace {

using core::Key;
using key_cases::KeyCase;
using key_cases::P;
using web::DomKeyEvent;
using web::KeyUse;

// Wraps the event type of a key-down, so that the variant can tell a release from a press.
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

// GoogleTest prints failed comparisons with this. Character and scan code are shown as numbers,
// which keeps control codes such as 13 readable.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << (o.use == KeyUse::Program ? "program" : o.use == KeyUse::Browser ? "browser" : "switch");
    if (o.key) {
        out << " {" << int{o.key->character} << ", " << int{o.key->scan_code} << "}";
    }
    return out;
}

// The outcome of every key-down, in order.
std::vector<Outcome> translate(const std::vector<Event>& events) {
    // One translator for the whole list: whether Ctrl with Alt is AltGr depends on the left Alt
    // events before it.
    web::WebKeys keys;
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

// A page reports alt as held already at Alt's own key-down. The code "AltLeft" tells this key from
// the right Alt.
constexpr DomKeyEvent left_alt{.code = "AltLeft", .key = "Alt", .alt = true};

Outcome program(Key key) { return {KeyUse::Program, key}; }
// Not the same as `browser`, though neither holds a key: a dead key is the program's and gives
// nothing, while a function key is left to the browser.
const Outcome nothing{KeyUse::Program, std::nullopt};
const Outcome browser{KeyUse::Browser, std::nullopt};
const Outcome full_screen_switch{KeyUse::FullScreenSwitch, std::nullopt};

// `outcomes` needs one entry for each key-down and none for an Up or a Blur: left Alt down, left
// Alt up and Q are three events with two outcomes.
struct KeysCase {
    const char* name;
    std::vector<Event> events;
    std::vector<Outcome> outcomes;
};

// How a page names a key's place, and what it names the key when it types nothing there.
struct PagePlace {
    std::string_view code;
    std::string_view name;
};

// Takes letters from an array by their distance from A and other places from a table. A place in
// neither gives nothing, and check then fails the case. Of the digits only 0, 1 and 9 have
// entries, so a shared case with another one needs its entry here.
std::optional<PagePlace> page_place(P place) {
    constexpr std::array<std::string_view, 26> letters = {
        "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI",
        "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR",
        "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
    if (place >= P::A && place <= P::Z) {
        // Needs A to Z in order and without gaps in KeyPosition: G is 6 after A, and letters[6] is
        // "KeyG".
        const auto at = static_cast<std::size_t>(static_cast<int>(place) - static_cast<int>(P::A));
        // The views point to string literals, so they stay valid after the local array is gone.
        return PagePlace{letters[at], ""};
    }
    struct Named {
        P place;
        PagePlace page;
    };
    // An empty name marks a place whose case has to bring its own text. Places may share a name:
    // both Enter keys are "Enter", and only the code tells them apart.
    constexpr Named named[] = {
        {P::Unknown, {"", ""}},
        {P::Digit0, {"Digit0", ""}},
        {P::Digit1, {"Digit1", ""}},
        {P::Digit9, {"Digit9", ""}},
        {P::Minus, {"Minus", ""}},
        {P::Equals, {"Equal", ""}},
        {P::LeftBracket, {"BracketLeft", ""}},
        {P::Semicolon, {"Semicolon", ""}},
        {P::Apostrophe, {"Quote", ""}},
        {P::Period, {"Period", ""}},
        {P::Space, {"Space", ""}},
        {P::IsoBackslash, {"IntlBackslash", ""}},
        {P::Ro, {"IntlRo", ""}},
        {P::Yen, {"IntlYen", ""}},
        {P::Enter, {"Enter", "Enter"}},
        {P::Backspace, {"Backspace", "Backspace"}},
        {P::Tab, {"Tab", "Tab"}},
        {P::Escape, {"Escape", "Escape"}},
        {P::F1, {"F1", "F1"}},
        {P::F10, {"F10", "F10"}},
        {P::Insert, {"Insert", "Insert"}},
        {P::Delete, {"Delete", "Delete"}},
        {P::Home, {"Home", "Home"}},
        {P::End, {"End", "End"}},
        {P::PageUp, {"PageUp", "PageUp"}},
        {P::PageDown, {"PageDown", "PageDown"}},
        {P::Up, {"ArrowUp", "ArrowUp"}},
        {P::Down, {"ArrowDown", "ArrowDown"}},
        {P::Left, {"ArrowLeft", "ArrowLeft"}},
        {P::Right, {"ArrowRight", "ArrowRight"}},
        // Without Num Lock the keypad's keys name the moves they make.
        {P::Keypad8, {"Numpad8", "ArrowUp"}},
        {P::KeypadPeriod, {"NumpadDecimal", "Delete"}},
        {P::KeypadPlus, {"NumpadAdd", ""}},
        {P::KeypadEnter, {"NumpadEnter", "Enter"}},
    };
    for (const Named& n : named) {
        if (n.place == place) {
            return n.page;
        }
    }
    return std::nullopt;
}

// The key-down as a page reports it, after the left Alt's own key-down when the case holds it.
// AltGr comes as Windows reports it, Ctrl and Alt without the left Alt's key-down; elsewhere a
// page sees no modifier at all.
std::optional<std::vector<Event>> page_events(const KeyCase& c) {
    const auto place = page_place(c.place);
    // Without text the event's key has to be the place's name, so a place with no name cannot be
    // built for such a case.
    if (!place || (c.text == nullptr && place->name.empty())) {
        return std::nullopt;
    }
    const key_cases::Modifiers& m = c.modifiers;
    std::vector<Event> events;
    if (m.left_alt) {
        events.emplace_back(left_alt);
    }
    // AltGr with Q becomes one event with alt and ctrl both set and the key "@". Caps Lock and Num
    // Lock are not passed on as flags; they show only in the text the case gives.
    events.emplace_back(DomKeyEvent{.code = place->code,
                                    .key = c.text != nullptr ? c.text : place->name,
                                    .alt = m.left_alt || m.alt_gr,
                                    .ctrl = m.ctrl || m.alt_gr,
                                    .shift = m.shift});
    return events;
}

void check(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto events = page_events(c);
        ASSERT_TRUE(events) << "the case names a place this test cannot build";
        std::vector<Outcome> expected;
        // Has to stay in step with page_events, which puts the left Alt's key-down first for such
        // a case: that event has an outcome of its own.
        if (c.modifiers.left_alt) {
            expected.push_back(browser);
        }
        // The key-down is the program's even where it gives no key: the euro sign expects Program
        // with an empty key.
        expected.push_back({KeyUse::Program, c.key});
        EXPECT_EQ(translate(*events), expected);
    }
}

void check(const std::vector<KeysCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translate(c.events), c.outcomes);
    }
}

TEST(WebKeys, TypedCharactersComeWithTheScanCodeOfTheirPlace) {
    check(key_cases::typed_characters());
    // AltGr reaches a page in two forms, with no modifier or with Ctrl and Alt, and both must give
    // {'@', 16}. "Dead" is the DOM's key name for a dead key; it must not be taken for typed text.
    check({
        {"AltGr as the system reports it without Alt",
         {DomKeyEvent{.code = "KeyQ", .key = "@"}},
         {program({'@', 16})}},
        {"AltGr as the system reports it with Ctrl and Alt",
         {DomKeyEvent{.code = "KeyQ", .key = "@", .alt = true, .ctrl = true}},
         {program({'@', 16})}},
        {"a dead key only composes", {DomKeyEvent{.code = "Equal", .key = "Dead"}}, {nothing}},
    });
}

TEST(WebKeys, KeysWithoutACharacterGiveCharacterZeroOrTheirControlCode) {
    check(key_cases::keys_without_text());
    // The right Alt comes here without the alt flag, so its code or name has to be enough to leave
    // it to the browser.
    check({
        {"the keypad's 5 without Num Lock",
         {DomKeyEvent{.code = "Numpad5", .key = "Clear"}},
         {program({0, 76})}},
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
    // These events come without a key-down of Ctrl or Alt before them, so the flags on the event
    // have to be enough to recognise a combination.
    const auto ctrl = [](const char* code, const char* key) {
        return DomKeyEvent{.code = code, .key = key, .ctrl = true};
    };
    const auto alt = [](const char* code, const char* key) {
        return DomKeyEvent{.code = code, .key = key, .alt = true};
    };
    // Ctrl and Alt together type as AltGr only if the key is a character, the system key is up and
    // the left Alt is not known to be held. The same "@" event therefore goes to the browser after
    // left_alt, but gives {'@', 16} once an Up or a Blur has ended the hold. The Blur matters
    // because a page does not see a release that happens while it lacks the focus; AltGr would
    // then stay blocked. The numbers in std::vector<Outcome>(8, browser) and the like must match
    // the key-downs listed.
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

// The exception to Alt combinations being the browser's. The second case has no left Alt key-down
// before it, so the alt flag alone must do, whichever Alt is held. Ctrl with Enter stays with the
// browser, as tested above.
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

// Checks both ends of the letter, digit, function key and keypad runs, where a wrong bound would
// show, and names that come close: "Key" lacks its letter, "F13" lies past the last function key
// and "keya" has the wrong case. Such names must give Unknown, not a neighbouring place.
TEST(WebKeys, PlacesByTheirPageNames) {
    using core::KeyPosition;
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
        EXPECT_EQ(web::dom_key_position(c.code), c.position);
    }
}

}  // namespace
