#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "display/keyboard_buffer.hpp"
#include "platform/sdl/sdl_keys.hpp"

namespace {

using display::Key;

struct Down {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod = KMOD_NONE;
};
struct Text {
    const char* utf8;
};
struct FocusLost {};
using Event = std::variant<Down, Text, FocusLost>;

std::vector<Key> translate(const std::vector<Event>& events) {
    display::KeyboardBuffer buffer;
    display::SdlKeys keys(buffer);
    for (const Event& event : events) {
        if (const auto* down = std::get_if<Down>(&event)) {
            SDL_KeyboardEvent key{};
            key.type = SDL_KEYDOWN;
            key.state = SDL_PRESSED;
            key.keysym.scancode = down->scancode;
            key.keysym.sym = down->sym;
            key.keysym.mod = down->mod;
            keys.on_key_down(key);
        } else if (const auto* text = std::get_if<Text>(&event)) {
            keys.on_text(text->utf8);
        } else {
            keys.on_focus_lost();
        }
    }
    std::vector<Key> got;
    while (const auto key = buffer.pop()) {
        got.push_back(*key);
    }
    return got;
}

std::vector<Event> pressed(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0) {
    return {Down{scancode, sym, mod}};
}

// A key with the text SDL sends for it.
std::vector<Event> typed(SDL_Scancode scancode, SDL_Keycode sym, const char* text, Uint16 mod = 0) {
    return {Down{scancode, sym, mod}, Text{text}};
}

std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct KeysCase {
    const char* name;
    std::vector<Event> events;
    std::vector<Key> keys;
};

constexpr Uint16 shift = KMOD_LSHIFT;
constexpr Uint16 left_alt = KMOD_LALT;
constexpr Uint16 ctrl = KMOD_LCTRL;

TEST(SdlKeys, CharacterKeysGiveTheTypedCharacterAndTheirScanCode) {
    const std::vector<KeysCase> cases = {
        {"a letter", typed(SDL_SCANCODE_A, SDLK_a, "a"), {{'a', 30}}},
        {"Shift gives upper case",
         pressed(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, shift) +
             typed(SDL_SCANCODE_G, SDLK_g, "G", shift),
         {{'G', 34}}},
        {"Caps Lock too",
         pressed(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK) +
             typed(SDL_SCANCODE_Q, SDLK_q, "Q", KMOD_CAPS),
         {{'Q', 16}}},
        {"digits and punctuation",
         typed(SDL_SCANCODE_1, SDLK_1, "1") + typed(SDL_SCANCODE_PERIOD, SDLK_PERIOD, ".") +
             typed(SDL_SCANCODE_MINUS, SDLK_MINUS, "-") +
             typed(SDL_SCANCODE_SPACE, SDLK_SPACE, " "),
         {{'1', 2}, {'.', 52}, {'-', 12}, {' ', 57}}},
        {"a layout's character with the key's place",
         typed(SDL_SCANCODE_Y, SDLK_z, "z"),
         {{'z', 21}}},
        {"AltGr types what the layout puts there",
         typed(SDL_SCANCODE_Q, SDLK_q, "@", KMOD_RALT | KMOD_MODE),
         {{'@', 16}}},
        {"keypad digits with Num Lock",
         typed(SDL_SCANCODE_KP_8, SDLK_KP_8, "8", KMOD_NUM),
         {{'8', 72}}},
        {"keypad operators", typed(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, "+"), {{'+', 78}}},
        {"beyond ASCII: the PC character set's code",
         typed(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, "\xc3\xa9") +
             typed(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, "\xc3\x9f"),
         {{130, 40}, {225, 39}}},
        {"a graphic character of the low codes", {Text{"\xe2\x98\xba"}}, {{1, 0}}},
        {"a layout of another alphabet types the US letters of its keys",
         typed(SDL_SCANCODE_G, 0x0433, "\xd0\xb3") + typed(SDL_SCANCODE_T, 0x0442, "\xd1\x82") +
             typed(SDL_SCANCODE_G, 0x0433, "\xd0\x93", shift),
         {{'g', 34}, {'t', 20}, {'G', 34}}},
        {"characters the PC set lacks give no key",
         typed(SDL_SCANCODE_C, SDLK_c, "\xc4\x8d") + typed(SDL_SCANCODE_E, SDLK_e, "\xe2\x82\xac"),
         {}},
        {"text without a key-down has no scan code", {Text{"x"}}, {{'x', 0}}},
        {"several characters in one text",
         typed(SDL_SCANCODE_A, SDLK_a, "ab"),
         {{'a', 30}, {'b', 30}}},
        {"malformed text is skipped",
         {Text{"\xff"
               "a\xc3"}},
         {{'a', 0}}},
        {"a repeated key repeats",
         typed(SDL_SCANCODE_A, SDLK_a, "a") + typed(SDL_SCANCODE_A, SDLK_a, "a"),
         {{'a', 30}, {'a', 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translate(c.events), c.keys);
    }
}

TEST(SdlKeys, KeysWithoutTextAreCompleteAtTheirKeyDown) {
    const std::vector<KeysCase> cases = {
        {"Enter", {Down{SDL_SCANCODE_RETURN, SDLK_RETURN}}, {{13, 28}}},
        {"keypad Enter", {Down{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER}}, {{13, 28}}},
        {"Backspace", {Down{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE}}, {{8, 14}}},
        {"Tab", {Down{SDL_SCANCODE_TAB, SDLK_TAB}}, {{9, 15}}},
        {"Escape", {Down{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}}, {{27, 1}}},
        {"arrows",
         {Down{SDL_SCANCODE_UP, SDLK_UP}, Down{SDL_SCANCODE_LEFT, SDLK_LEFT},
          Down{SDL_SCANCODE_RIGHT, SDLK_RIGHT}, Down{SDL_SCANCODE_DOWN, SDLK_DOWN}},
         {{0, 72}, {0, 75}, {0, 77}, {0, 80}}},
        {"function keys",
         {Down{SDL_SCANCODE_F1, SDLK_F1}, Down{SDL_SCANCODE_F10, SDLK_F10},
          Down{SDL_SCANCODE_F11, SDLK_F11}, Down{SDL_SCANCODE_F12, SDLK_F12}},
         {{0, 59}, {0, 68}, {0, 133}, {0, 134}}},
        {"editing keys",
         {Down{SDL_SCANCODE_HOME, SDLK_HOME}, Down{SDL_SCANCODE_END, SDLK_END},
          Down{SDL_SCANCODE_PAGEUP, SDLK_PAGEUP}, Down{SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
          Down{SDL_SCANCODE_INSERT, SDLK_INSERT}, Down{SDL_SCANCODE_DELETE, SDLK_DELETE}},
         {{0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}}},
        {"keypad without Num Lock",
         {Down{SDL_SCANCODE_KP_8, SDLK_KP_8}, Down{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD}},
         {{0, 72}, {0, 83}}},
        {"modifiers alone give nothing",
         {Down{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT}, Down{SDL_SCANCODE_RCTRL, SDLK_RCTRL},
          Down{SDL_SCANCODE_LALT, SDLK_LALT}, Down{SDL_SCANCODE_RALT, SDLK_MODE},
          Down{SDL_SCANCODE_LGUI, SDLK_LGUI}, Down{SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR},
          FocusLost{}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translate(c.events), c.keys);
    }
}

TEST(SdlKeys, AltAndCtrlCombinationsDropTheirText) {
    const std::vector<KeysCase> cases = {
        {"Alt with a letter", typed(SDL_SCANCODE_X, SDLK_x, "x", left_alt), {{0, 45}}},
        {"Alt with a letter and Shift",
         typed(SDL_SCANCODE_X, SDLK_x, "X", left_alt | shift),
         {{0, 45}}},
        {"Alt with the layout's letter", typed(SDL_SCANCODE_Y, SDLK_z, "z", left_alt), {{0, 44}}},
        {"Alt with digits",
         typed(SDL_SCANCODE_1, SDLK_1, "1", left_alt) +
             typed(SDL_SCANCODE_9, SDLK_9, "9", left_alt) +
             typed(SDL_SCANCODE_0, SDLK_0, "0", left_alt),
         {{0, 120}, {0, 128}, {0, 129}}},
        {"Alt with - and =",
         typed(SDL_SCANCODE_MINUS, SDLK_MINUS, "-", left_alt) +
             typed(SDL_SCANCODE_EQUALS, SDLK_EQUALS, "=", left_alt),
         {{0, 130}, {0, 131}}},
        {"Ctrl with letters",
         typed(SDL_SCANCODE_A, SDLK_a, "a", ctrl) + typed(SDL_SCANCODE_C, SDLK_c, "c", KMOD_RCTRL) +
             typed(SDL_SCANCODE_Z, SDLK_z, "z", ctrl),
         {{1, 30}, {3, 46}, {26, 44}}},
        {"Ctrl on a layout without Latin letters uses the key's place",
         typed(SDL_SCANCODE_C, 0x0441, "\xd1\x81", ctrl),
         {{3, 46}}},
        {"Ctrl with a digit gives nothing", typed(SDL_SCANCODE_1, SDLK_1, "1", ctrl), {}},
        {"only the text of the combination is dropped",
         pressed(SDL_SCANCODE_C, SDLK_c, ctrl) + typed(SDL_SCANCODE_D, SDLK_d, "d"),
         {{3, 46}, {'d', 32}}},
        {"an arrow with Alt is still the arrow",
         {Down{SDL_SCANCODE_UP, SDLK_UP, left_alt}},
         {{0, 72}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translate(c.events), c.keys);
    }
}

TEST(SdlKeys, AKeyDownLeftWithoutTextIsFlushedOrDropped) {
    const std::vector<KeysCase> cases = {
        {"a dead key only composes",
         pressed(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE) + typed(SDL_SCANCODE_E, SDLK_e, "\xc3\xa9"),
         {{130, 18}}},
        {"a dead key followed by Shift and the letter",
         pressed(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET) +
             pressed(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT) +
             typed(SDL_SCANCODE_E, SDLK_e, "\xc3\x89", shift),
         {{144, 18}}},
        {"a key without a character is flushed by the next key-down",
         pressed(SDL_SCANCODE_NONUSBACKSLASH, SDLK_UNKNOWN) + typed(SDL_SCANCODE_A, SDLK_a, "a"),
         {{0, 86}, {'a', 30}}},
        {"or when the window loses focus",
         {Down{SDL_SCANCODE_NONUSBACKSLASH, SDLK_UNKNOWN}, FocusLost{}},
         {{0, 86}}},
        {"keys the PC keyboard does not have are dropped",
         {Down{SDL_SCANCODE_PAUSE, SDLK_PAUSE}, Down{SDL_SCANCODE_APPLICATION, SDLK_APPLICATION},
          FocusLost{}},
         {}},
        {"focus loss ends the dropping of a combination's text",
         {Down{SDL_SCANCODE_C, SDLK_c, ctrl}, FocusLost{}, Text{"x"}},
         {{3, 46}, {'x', 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translate(c.events), c.keys);
    }
}

}  // namespace
