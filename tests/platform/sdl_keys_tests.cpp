/*
 * Feeds SDL key, text and focus events to an sdl::SdlKeys and compares the keys that arrive in its
 * core::KeyboardBuffer with the expected ones. Shared cases go through sdl_events, which turns a
 * place and its modifiers into a key-down and the text after it; cases about event order are
 * written out as events. Both kinds end in translate, which starts each case with a fresh buffer
 * and translator, so no waiting key or dropped text carries over. A case therefore has to hold
 * every event its result depends on, such as the focus loss that flushes a waiting key.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "core/base/utf8.hpp"
#include "core/entry/keyboard_buffer.hpp"
#include "key_cases.hpp"
#include "platform/sdl/sdl_keys.hpp"

namespace {

using core::Key;
using key_cases::KeyCase;
using key_cases::P;

// The desktop's Tab and function keys, and its Alt and Ctrl combinations, which a page leaves
// to the browser instead.
const std::vector<KeyCase>& desktop_keys_without_text() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<KeyCase> cases = {
        {"Tab", P::Tab, nullptr, {}, Key{9, 15}},
        {"F1", P::F1, nullptr, {}, Key{0, 59}},
        {"F10", P::F10, nullptr, {}, Key{0, 68}},
    };
    return cases;
}

const std::vector<KeyCase>& combinations() {
    // With Alt the character is 0 and the scan code tells the key. Letters keep their usual code,
    // but the digit row gets its own: 1 is 120, 9 is 128, then 0, - and = give 129 to 131. With
    // Ctrl the character is the letter's number in the alphabet: c is 3, m is 13, z is 26, and [
    // follows with 27. The scan code belongs to the letter the layout types, not to the place: z
    // on the Y key gives 44, where plain typing gives 21.
    static const std::vector<KeyCase> cases = {
        {"Alt with a letter", P::X, "x", {.left_alt = true}, Key{0, 45}},
        {"Alt with a letter and Shift", P::X, "X", {.shift = true, .left_alt = true}, Key{0, 45}},
        {"Alt with the layout's letter", P::Y, "z", {.left_alt = true}, Key{0, 44}},
        {"Alt with 1", P::Digit1, "1", {.left_alt = true}, Key{0, 120}},
        {"Alt with 9", P::Digit9, "9", {.left_alt = true}, Key{0, 128}},
        {"Alt with 0", P::Digit0, "0", {.left_alt = true}, Key{0, 129}},
        {"Alt with -", P::Minus, "-", {.left_alt = true}, Key{0, 130}},
        {"Alt with =", P::Equals, "=", {.left_alt = true}, Key{0, 131}},
        {"an arrow with Alt is still the arrow", P::Up, nullptr, {.left_alt = true}, Key{0, 72}},
        {"Ctrl with a", P::A, "a", {.ctrl = true}, Key{1, 30}},
        {"Ctrl with c", P::C, "c", {.ctrl = true}, Key{3, 46}},
        {"Ctrl with m", P::M, "m", {.ctrl = true}, Key{13, 50}},
        {"Ctrl with the layout's letter", P::W, "z", {.ctrl = true}, Key{26, 44}},
        {"Ctrl with [ gives Escape's code", P::LeftBracket, "[", {.ctrl = true}, Key{27, 26}},
        {"Ctrl on a layout without Latin letters uses the key's place",
         P::C,
         "\xd1\x81",
         {.ctrl = true},
         Key{3, 46}},
    };
    return cases;
}

// The parts of a key-down that differ between cases; translate fills in the event type and the
// pressed state.
struct Down {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod = KMOD_NONE;
};
// Borrows its pointer. The cases pass string literals, which outlive the events.
struct Text {
    const char* utf8;
};
// Carries no data: the type alone selects on_focus_lost in translate.
struct FocusLost {};
using Event = std::variant<Down, Text, FocusLost>;

// Plays the events in order and collects the keys only after the last one. The result shows the
// order of the keys, not which event gave each of them.
std::vector<Key> translate(const std::vector<Event>& events) {
    // Declared before the translator that refers to it, so it is destroyed after it.
    core::KeyboardBuffer buffer;
    sdl::SdlKeys keys(buffer);
    for (const Event& event : events) {
        if (const auto* down = std::get_if<Down>(&event)) {
            // The braces zero the fields not set below, repeat among them: the case of a repeated
            // key is two ordinary key-downs.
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
    // The order matters: the text takes its scan code from the key-down before it, and text that
    // comes without one gets scan code 0.
    return {Down{scancode, sym, mod}, Text{text}};
}

// Chains keep their events in the written order, so two pressed() and one typed() give four
// events: three key-downs, then the text.
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A case spelled out in SDL events. Empty `keys` demand that nothing comes out.
struct KeysCase {
    const char* name;
    std::vector<Event> events;
    std::vector<Key> keys;
};

constexpr Uint16 shift = KMOD_LSHIFT;
constexpr Uint16 ctrl = KMOD_LCTRL;

// Where SDL puts a key, and the key code it reports for it when the key types nothing.
struct SdlPlace {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    SDL_Keycode sym = SDLK_UNKNOWN;
};

// Looks for the place in the runs that SDL numbers in the same order as KeyPosition, then in a
// table of single keys. The runs need KeyPosition to keep A to Z, Digit1 to Digit0, F1 to F12 and
// Keypad1 to Keypad0 in order and without gaps. A place found in neither gives nothing, and check
// then fails the case, so a new place in the cases may need an entry here.
std::optional<SdlPlace> sdl_place(P place) {
    const auto in_run = [place](P first, P last, SDL_Scancode from) -> std::optional<SdlPlace> {
        if (place < first || place > last) {
            return std::nullopt;
        }
        // The same distance into SDL's run as into KeyPosition's: Digit9 is 8 after Digit1 and
        // gives SDL_SCANCODE_9, and Digit0, last in the run, is 9 after it and gives
        // SDL_SCANCODE_0.
        const auto scancode =
            static_cast<SDL_Scancode>(from + (static_cast<int>(place) - static_cast<int>(first)));
        // Gives the key code SDL uses for keys without a character, such as F1. For a key with
        // text, sdl_events replaces it by the character.
        return SdlPlace{scancode, SDL_SCANCODE_TO_KEYCODE(scancode)};
    };
    // A letter's key code is its small ASCII letter, so the one from the run is not used: G is 6
    // after A, and SDLK_a + 6 is SDLK_g.
    if (const auto letter = in_run(P::A, P::Z, SDL_SCANCODE_A)) {
        return SdlPlace{letter->scancode,
                        SDLK_a + (static_cast<int>(place) - static_cast<int>(P::A))};
    }
    for (const auto& run : {std::tuple{P::Digit1, P::Digit0, SDL_SCANCODE_1},
                            std::tuple{P::F1, P::F12, SDL_SCANCODE_F1},
                            std::tuple{P::Keypad1, P::Keypad0, SDL_SCANCODE_KP_1}}) {
        if (const auto found = in_run(std::get<0>(run), std::get<1>(run), std::get<2>(run))) {
            return found;
        }
    }
    struct Named {
        P place;
        SdlPlace sdl;
    };
    // The Unknown entry lets a key-down without a known place be built instead of failing its
    // case.
    const Named named[] = {
        {P::Unknown, {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN}},
        {P::Minus, {SDL_SCANCODE_MINUS, SDLK_MINUS}},
        {P::Equals, {SDL_SCANCODE_EQUALS, SDLK_EQUALS}},
        {P::LeftBracket, {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET}},
        {P::Semicolon, {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON}},
        {P::Apostrophe, {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE}},
        {P::Period, {SDL_SCANCODE_PERIOD, SDLK_PERIOD}},
        {P::Space, {SDL_SCANCODE_SPACE, SDLK_SPACE}},
        {P::IsoBackslash, {SDL_SCANCODE_NONUSBACKSLASH, SDLK_UNKNOWN}},
        {P::Ro, {SDL_SCANCODE_INTERNATIONAL1, SDLK_UNKNOWN}},
        {P::Yen, {SDL_SCANCODE_INTERNATIONAL3, SDLK_UNKNOWN}},
        {P::Enter, {SDL_SCANCODE_RETURN, SDLK_RETURN}},
        {P::Backspace, {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE}},
        {P::Tab, {SDL_SCANCODE_TAB, SDLK_TAB}},
        {P::Escape, {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}},
        {P::Insert, {SDL_SCANCODE_INSERT, SDLK_INSERT}},
        {P::Delete, {SDL_SCANCODE_DELETE, SDLK_DELETE}},
        {P::Home, {SDL_SCANCODE_HOME, SDLK_HOME}},
        {P::End, {SDL_SCANCODE_END, SDLK_END}},
        {P::PageUp, {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP}},
        {P::PageDown, {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN}},
        {P::Up, {SDL_SCANCODE_UP, SDLK_UP}},
        {P::Down, {SDL_SCANCODE_DOWN, SDLK_DOWN}},
        {P::Left, {SDL_SCANCODE_LEFT, SDLK_LEFT}},
        {P::Right, {SDL_SCANCODE_RIGHT, SDLK_RIGHT}},
        {P::KeypadPeriod, {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD}},
        {P::KeypadPlus, {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS}},
        {P::KeypadEnter, {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER}},
    };
    for (const Named& n : named) {
        if (n.place == place) {
            return n.sdl;
        }
    }
    return std::nullopt;
}

Uint16 sdl_modifiers(const key_cases::Modifiers& m) {
    // The KMOD constants combine as int; the bits used here fit in 16, so the cast at the end
    // loses none.
    int mod = KMOD_NONE;
    mod |= m.shift ? KMOD_LSHIFT : 0;
    mod |= m.caps_lock ? KMOD_CAPS : 0;
    mod |= m.num_lock ? KMOD_NUM : 0;
    mod |= m.left_alt ? KMOD_LALT : 0;
    // AltGr sets the right Alt and the mode bit but not the left Alt, because the two Alts must
    // differ: X with AltGr gives {'x', 45}, X with the left Alt {0, 45}.
    mod |= m.alt_gr ? KMOD_RALT | KMOD_MODE : 0;
    mod |= m.ctrl ? KMOD_LCTRL : 0;
    return static_cast<Uint16>(mod);
}

// The key-down, and the text after it for a key that types: SDL's key code for a typing key is
// what the layout types on it without modifiers.
std::optional<std::vector<Event>> sdl_events(const KeyCase& c) {
    const auto place = sdl_place(c.place);
    if (!place) {
        return std::nullopt;
    }
    Down down{place->scancode, place->sym, sdl_modifiers(c.modifiers)};
    if (c.text == nullptr) {
        return std::vector<Event>{down};
    }
    // The key code comes from the unmodified character: AltGr with Q sends the key code 'q' and
    // the text "@".
    std::string_view unmodified(c.unmodified != nullptr ? c.unmodified : c.text);
    const auto character = core::next_code_point(unmodified);
    if (!character) {
        return std::nullopt;
    }
    // A capital still has its small letter as key code: 'G' is 71, and 71 - 65 + 97 is 103, 'g'.
    // Other alphabets are not lowered, so a Cyrillic capital's case has to give `unmodified`
    // itself.
    down.sym = *character >= 'A' && *character <= 'Z'
                   ? static_cast<SDL_Keycode>(*character - 'A' + 'a')
                   : static_cast<SDL_Keycode>(*character);
    return std::vector<Event>{down, Text{c.text}};
}

void check(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto events = sdl_events(c);
        // A failed ASSERT leaves this function only: the rest of this list is skipped, but the
        // calling test goes on to its next check.
        ASSERT_TRUE(events) << "the case names a place or text this test cannot build";
        // A case without a key expects an empty list, so a stray key fails it.
        const std::vector<Key> expected = c.key ? std::vector<Key>{*c.key} : std::vector<Key>{};
        EXPECT_EQ(translate(*events), expected);
    }
}

void check(const std::vector<KeysCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translate(c.events), c.keys);
    }
}

TEST(SdlKeys, CharacterKeysGiveTheTypedCharacterAndTheirScanCode) {
    check(key_cases::typed_characters());
    // The malformed text is two literals because a hex escape takes in all the hex digits that
    // follow: \xffa would be one escape, not a byte and an 'a'. The 'a' between the bad bytes must
    // still come through.
    check({
        {"Shift's own key-down changes nothing",
         pressed(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, shift) +
             typed(SDL_SCANCODE_G, SDLK_g, "G", shift),
         {{'G', 34}}},
        {"a graphic character of the low codes", {Text{"\xe2\x98\xba"}}, {{1, 0}}},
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
    });
}

// F1 gives 59 and F10 gives 68, but F11 and F12 do not carry on from there: they give 133 and 134.
// The modifiers' case ends with a focus loss so that a modifier left waiting would be flushed and
// show up as a key.
TEST(SdlKeys, KeysWithoutTextAreCompleteAtTheirKeyDown) {
    check(key_cases::keys_without_text());
    check(desktop_keys_without_text());
    check({
        {"F11 and F12",
         {Down{SDL_SCANCODE_F11, SDLK_F11}, Down{SDL_SCANCODE_F12, SDLK_F12}},
         {{0, 133}, {0, 134}}},
        {"modifiers alone give nothing",
         {Down{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT}, Down{SDL_SCANCODE_RCTRL, SDLK_RCTRL},
          Down{SDL_SCANCODE_LALT, SDLK_LALT}, Down{SDL_SCANCODE_RALT, SDLK_MODE},
          Down{SDL_SCANCODE_LGUI, SDLK_LGUI}, Down{SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR},
          FocusLost{}},
         {}},
    });
}

// Each typing combination is sent with its text, so a translator that let the text through would
// give a second key. The dropping ends at the next key-down: after Ctrl+C, a plain d still gives
// {'d', 32}.
TEST(SdlKeys, AltAndCtrlCombinationsDropTheirText) {
    check(combinations());
    check({
        {"the right Ctrl too", typed(SDL_SCANCODE_C, SDLK_c, "c", KMOD_RCTRL), {{3, 46}}},
        {"Ctrl with a digit gives nothing", typed(SDL_SCANCODE_1, SDLK_1, "1", ctrl), {}},
        {"only the text of the combination is dropped",
         pressed(SDL_SCANCODE_C, SDLK_c, ctrl) + typed(SDL_SCANCODE_D, SDLK_d, "d"),
         {{3, 46}, {'d', 32}}},
    });
}

TEST(SdlKeys, AKeyDownLeftWithoutTextIsFlushedOrDropped) {
    // The dead keys report a character as their key code and leave no key of their own: the
    // composed letter comes with E's scan code 18. The ISO key reports SDLK_UNKNOWN and does come
    // out, as {0, 86}, ahead of the key whose key-down flushed it. In the last case, "x" would be
    // lost as the text of Ctrl+C if the focus loss did not end the dropping.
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
    check(cases);
}

}  // namespace
