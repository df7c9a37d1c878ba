#include "platform/web/web_keys.hpp"

#include <array>
#include <utility>

#include "core/base/utf8.hpp"

namespace web {

namespace {

using P = core::KeyPosition;

// In KeyPosition's order within each run, as the names' numbers are.
constexpr std::array<std::string_view, 26> letter_codes = {
    "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI",
    "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR",
    "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
constexpr std::array<std::string_view, 10> digit_codes = {"Digit1", "Digit2", "Digit3", "Digit4",
                                                          "Digit5", "Digit6", "Digit7", "Digit8",
                                                          "Digit9", "Digit0"};
constexpr std::array<std::string_view, 12> function_codes = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                             "F7", "F8", "F9", "F10", "F11", "F12"};
constexpr std::array<std::string_view, 10> keypad_codes = {
    "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5",
    "Numpad6", "Numpad7", "Numpad8", "Numpad9", "Numpad0"};

// The page calls the ISO keyboard's key left of Enter "Backslash" as well: both give scan code
// 43, so one place serves.
constexpr std::array<std::pair<std::string_view, core::KeyPosition>, 35> named_codes = {{
    {"Minus", P::Minus},
    {"Equal", P::Equals},
    {"BracketLeft", P::LeftBracket},
    {"BracketRight", P::RightBracket},
    {"Backslash", P::Backslash},
    {"Semicolon", P::Semicolon},
    {"Quote", P::Apostrophe},
    {"Backquote", P::Grave},
    {"Comma", P::Comma},
    {"Period", P::Period},
    {"Slash", P::Slash},
    {"Space", P::Space},
    {"IntlBackslash", P::IsoBackslash},
    {"IntlRo", P::Ro},
    {"IntlYen", P::Yen},
    {"Enter", P::Enter},
    {"Backspace", P::Backspace},
    {"Tab", P::Tab},
    {"Escape", P::Escape},
    {"Insert", P::Insert},
    {"Delete", P::Delete},
    {"Home", P::Home},
    {"End", P::End},
    {"PageUp", P::PageUp},
    {"PageDown", P::PageDown},
    {"ArrowUp", P::Up},
    {"ArrowDown", P::Down},
    {"ArrowLeft", P::Left},
    {"ArrowRight", P::Right},
    {"NumpadDecimal", P::KeypadPeriod},
    {"NumpadDivide", P::KeypadDivide},
    {"NumpadMultiply", P::KeypadMultiply},
    {"NumpadSubtract", P::KeypadMinus},
    {"NumpadAdd", P::KeypadPlus},
    {"NumpadEnter", P::KeypadEnter},
}};

template <std::size_t N>
std::optional<core::KeyPosition> in_run(const std::array<std::string_view, N>& codes,
                                        core::KeyPosition first, std::string_view code) {
    for (std::size_t i = 0; i < N; ++i) {
        if (codes[i] == code) {
            return static_cast<core::KeyPosition>(static_cast<std::size_t>(first) + i);
        }
    }
    return std::nullopt;
}

// The keys that only change what other keys do; by name as well as by place, since a layout
// may put a shift level on a key of its own.
bool is_modifier(const DomKeyEvent& event) {
    constexpr std::array<std::string_view, 14> names = {
        "Shift", "Control",  "Alt",     "AltGraph",   "Meta", "OS",     "Super",
        "Hyper", "CapsLock", "NumLock", "ScrollLock", "Fn",   "FnLock", "Symbol"};
    for (const std::string_view name : names) {
        if (event.key == name) {
            return true;
        }
    }
    return false;
}

// The character the key typed, when `key` is one.
std::optional<char32_t> typed_character(std::string_view key) {
    if (key.empty()) {
        return std::nullopt;
    }
    const auto character = core::next_code_point(key);
    if (!character || !key.empty()) {
        return std::nullopt;
    }
    return character;
}

// What a key that types nothing on its place may be named: it composed, or the browser could
// not tell.
bool only_composed(std::string_view key) {
    return key == "Dead" || key == "Process" || key == "Compose" || key == "Unidentified";
}

bool is_function_key(core::KeyPosition position) { return position >= P::F1 && position <= P::F12; }

}  // namespace

core::KeyPosition dom_key_position(std::string_view code) {
    if (const auto position = in_run(letter_codes, P::A, code)) {
        return *position;
    }
    if (const auto position = in_run(digit_codes, P::Digit1, code)) {
        return *position;
    }
    if (const auto position = in_run(function_codes, P::F1, code)) {
        return *position;
    }
    if (const auto position = in_run(keypad_codes, P::Keypad1, code)) {
        return *position;
    }
    for (const auto& [name, position] : named_codes) {
        if (name == code) {
            return position;
        }
    }
    return P::Unknown;
}

WebKeyDown WebKeys::on_key_down(const DomKeyEvent& event) {
    if (event.code == "AltLeft") {
        left_alt_down_ = true;
    }
    if (is_modifier(event)) {
        return {KeyUse::Browser, std::nullopt};
    }
    const core::KeyPosition position = dom_key_position(event.code);
    if ((position == P::Enter || position == P::KeypadEnter) && event.alt) {
        return {KeyUse::FullScreenSwitch, std::nullopt};
    }
    const std::optional<char32_t> character = typed_character(event.key);
    // Some systems report AltGr as Ctrl and Alt together, without the left Alt held; it types
    // the character it makes. Any other key held with Ctrl, Alt or the system key is one of the
    // browser's shortcuts, and so is every function key. Tab moves the focus, so that a
    // keyboard user can leave the page: the program has no use for it, as a number refuses the
    // blanks it would type and the mode question knows no answer with blanks.
    const bool alt_gr = event.alt && event.ctrl && !left_alt_down_ && character.has_value();
    if (event.meta || ((event.ctrl || event.alt) && !alt_gr) || is_function_key(position) ||
        position == P::Tab) {
        return {KeyUse::Browser, std::nullopt};
    }
    // The keypad's keys name their moves when Num Lock is off.
    core::PressedKey press{.position = position, .num_lock = character.has_value()};
    const core::KeyDown down = key_down(press);
    if (down.kind != core::KeyDown::Kind::Character) {
        return {KeyUse::Program, down.key};
    }
    if (character) {
        return {KeyUse::Program, core::typed_key(*character, position)};
    }
    // A key that names what it does instead of typing, such as the keypad's 5 without Num Lock.
    if (only_composed(event.key) || core::scan_code(position) == 0) {
        return {KeyUse::Program, std::nullopt};
    }
    return {KeyUse::Program, core::Key{0, core::scan_code(position)}};
}

void WebKeys::on_key_up(const DomKeyEvent& event) {
    if (event.code == "AltLeft") {
        left_alt_down_ = false;
    }
}

}  // namespace web
