/*
 * Checks how key presses and typed characters become PC keys, pairs of a character code and a scan
 * code, and how UTF-8 is read and written. A press is first sorted by key_down, which either gives
 * the key at once or leaves it to the character that follows; typed_key then turns that character
 * into a key. The UTF-8 tests read with next_code_point, which takes the bytes it has used off the
 * front of the view, so repeated calls walk through a text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/utf8.hpp"
#include "core/entry/pc_keys.hpp"
#include "platform/headless/headless_platform.hpp"

namespace {

using core::Key;
using core::KeyDown;
using core::KeyPosition;
using core::PressedKey;
using Kind = KeyDown::Kind;

// An empty key has two meanings, told apart by the kind: with Character the key is still to come
// from the typed character, with Combination the press gives no key at all.
struct KeyDownCase {
    const char* name;
    PressedKey press;
    Kind kind;
    std::optional<Key> key;
};

// What every window backend gets from the place of a key, its layout's letter and the
// modifiers: the backends differ only in how they name these.
TEST(PcKeys, AKeyDownGivesItsKeyInThePcConvention) {
    // Extended keys have code 0 and are known by their scan code. Ctrl keeps the low five bits of
    // the character: Z is 90, and 90 - 64 = 26; [ is 91 and gives 27. Ctrl with 2 stands for @,
    // 64, and gives code 0, a real key that must not be mistaken for none. Alt with a letter
    // follows the layout: an a on the Q key gives scan code 30, that of A, and not 16.
    const std::vector<KeyDownCase> cases = {
        {"a letter waits for its character", {.position = KeyPosition::A}, Kind::Character, {}},
        {"Enter", {.position = KeyPosition::Enter}, Kind::Control, Key{13, 28}},
        {"the keypad's Enter is Enter",
         {.position = KeyPosition::KeypadEnter},
         Kind::Control,
         Key{13, 28}},
        {"Escape", {.position = KeyPosition::Escape}, Kind::Control, Key{27, 1}},
        {"F1", {.position = KeyPosition::F1}, Kind::Extended, Key{0, 59}},
        {"F12", {.position = KeyPosition::F12}, Kind::Extended, Key{0, 134}},
        {"Delete", {.position = KeyPosition::Delete}, Kind::Extended, Key{0, 83}},
        {"an arrow with Alt is the arrow",
         {.position = KeyPosition::Left, .alt = true},
         Kind::Extended,
         Key{0, 75}},
        {"the keypad without Num Lock moves",
         {.position = KeyPosition::Keypad9},
         Kind::Extended,
         Key{0, 73}},
        {"the keypad with Num Lock types",
         {.position = KeyPosition::Keypad9, .num_lock = true},
         Kind::Character,
         {}},
        {"Alt with a letter",
         {.position = KeyPosition::M, .alt = true},
         Kind::Combination,
         Key{0, 50}},
        {"Alt with the layout's letter",
         {.position = KeyPosition::Q, .layout_letter = 'a', .alt = true},
         Kind::Combination,
         Key{0, 30}},
        {"Alt with 1",
         {.position = KeyPosition::Digit1, .alt = true},
         Kind::Combination,
         Key{0, 120}},
        {"Alt with =",
         {.position = KeyPosition::Equals, .alt = true},
         Kind::Combination,
         Key{0, 131}},
        {"Alt with another key that types",
         {.position = KeyPosition::Slash, .alt = true},
         Kind::Combination,
         Key{0, 53}},
        {"Alt with a key the PC lacks",
         {.position = KeyPosition::Unknown, .alt = true},
         Kind::Combination,
         {}},
        {"Ctrl with a letter",
         {.position = KeyPosition::Z, .ctrl = true},
         Kind::Combination,
         Key{26, 44}},
        {"Ctrl with a letter where the layout has none",
         {.position = KeyPosition::C, .ctrl = true},
         Kind::Combination,
         Key{3, 46}},
        {"Ctrl with [",
         {.position = KeyPosition::LeftBracket, .ctrl = true},
         Kind::Combination,
         Key{27, 26}},
        {"Ctrl with \\",
         {.position = KeyPosition::Backslash, .ctrl = true},
         Kind::Combination,
         Key{28, 43}},
        {"Ctrl with 6 as ^",
         {.position = KeyPosition::Digit6, .ctrl = true},
         Kind::Combination,
         Key{30, 7}},
        {"Ctrl with - as _",
         {.position = KeyPosition::Minus, .ctrl = true},
         Kind::Combination,
         Key{31, 12}},
        {"Ctrl with 2 as @",
         {.position = KeyPosition::Digit2, .ctrl = true},
         Kind::Combination,
         Key{0, 3}},
        {"Ctrl with a key without a control code",
         {.position = KeyPosition::Period, .ctrl = true},
         Kind::Combination,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyDown down = core::key_down(c.press);
        EXPECT_EQ(down.kind, c.kind);
        // Compares optionals, so Key{0, 3} and no key count as different.
        EXPECT_EQ(down.key, c.key);
    }
}

TEST(PcKeys, ATypedCharacterIsItsCodePageCodeWithTheKeysScanCode) {
    struct TypedCase {
        const char* name;
        char32_t character;
        KeyPosition position;
        std::optional<Key> key;
    };
    // The code page is tried first: a Greek alpha is in it and stays 224, while psi is not and
    // becomes the c of its key. That fallback serves letters of other scripts and keeps their
    // case; a Latin letter or a symbol outside the code page gives no key. The two alternating
    // pairs differ in order: U+0492 is an even capital, U+04C2 an even small letter. Escape and
    // Delete give nothing here, as key_down already gives them from their positions.
    const std::vector<TypedCase> cases = {
        {"ASCII", U'G', KeyPosition::G, Key{'G', 34}},
        {"the layout decides the character", U'z', KeyPosition::Y, Key{'z', 21}},
        {"beyond ASCII", U'\u00e9', KeyPosition::Apostrophe, Key{130, 40}},
        {"a graphic character of the low codes", U'\u263a', KeyPosition::Unknown, Key{1, 0}},
        {"a character the code page lacks", U'\u010d', KeyPosition::C, std::nullopt},
        {"a Cyrillic letter: the US letter of its key", U'\u0433', KeyPosition::G, Key{'g', 34}},
        {"in its case", U'\u0413', KeyPosition::G, Key{'G', 34}},
        {"Serbian's own letters", U'\u0459', KeyPosition::Q, Key{'q', 16}},
        {"and their capitals", U'\u040f', KeyPosition::X, Key{'X', 45}},
        {"the alternating pairs further on", U'\u0492', KeyPosition::R, Key{'R', 19}},
        {"and those that alternate the other way", U'\u04c2', KeyPosition::V, Key{'v', 47}},
        {"Greek", U'\u03c8', KeyPosition::C, Key{'c', 46}},
        {"a Greek letter the code page holds stays itself", U'\u03b1', KeyPosition::A,
         Key{224, 30}},
        {"a script without case", U'\u05e9', KeyPosition::A, Key{'a', 30}},
        {"a Cyrillic letter on a key without a US letter", U'\u0436', KeyPosition::Semicolon,
         std::nullopt},
        {"a Latin letter the code page lacks never becomes the key's own", U'\u010d',
         KeyPosition::Semicolon, std::nullopt},
        {"nor does a symbol on a letter key", U'\u20ac', KeyPosition::E, std::nullopt},
        {"a control character", U'\x1b', KeyPosition::Escape, std::nullopt},
        {"delete", U'\x7f', KeyPosition::Delete, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::typed_key(c.character, c.position), c.key);
    }
}

// The headless platform types with the US layout's scan codes.
TEST(PcKeys, TheUsLayoutGivesEveryAsciiCharacterItsKey) {
    struct CharacterCase {
        char character;
        Key key;
    };
    // A shifted character has the scan code of the key it is typed with, so '?' gives 53, the code
    // of the slash key. Characters without a key in this layout, such as '\n', keep their own code
    // and get scan code 0.
    const std::vector<CharacterCase> cases = {
        {'q', {'q', 16}},  {'P', {'P', 25}}, {'a', {'a', 30}},   {'~', {'~', 41}}, {'|', {'|', 43}},
        {'m', {'m', 50}},  {'?', {'?', 53}}, {' ', {' ', 57}},   {'1', {'1', 2}},  {')', {')', 11}},
        {'_', {'_', 12}},  {'+', {'+', 13}}, {'\r', {13, 28}},   {'\b', {8, 14}},  {'\t', {9, 15}},
        {'\x1b', {27, 1}}, {'\n', {10, 0}},  {'\x7f', {127, 0}}, {'\0', {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(headless::key_for_character(c.character), c.key);
    }
}

TEST(Utf8, DecodesCodePointsAndSkipsMalformedSequences) {
    struct Utf8Case {
        const char* name;
        std::string_view text;
        std::vector<std::optional<char32_t>> decoded;
    };
    // An empty optional, which is what next_code_point returns for a malformed sequence.
    const std::optional<char32_t> bad;
    // The number of bad entries fixes how many bytes an error uses up. In E2 98 z the first two
    // bytes are a valid beginning, so they go together as one error and z is read next. In ED A0
    // 80 the second byte can't follow the lead, so the lead is one error and the two bytes after
    // it are one each.
    const std::vector<Utf8Case> cases = {
        {"ASCII", "a1", {U'a', U'1'}},
        {"two, three and four bytes",
         "\xc3\xa9\xe2\x98\xba\xf0\x9f\x98\x80",
         {U'\u00e9', U'\u263a', U'\U0001F600'}},
        {"the first and last of each length",
         "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         {U'\u0080', U'\u07ff', U'\u0800', U'\uffff', U'\U00010000', U'\U0010FFFF'}},
        {"the code points beside the surrogates",
         "\xed\x9f\xbf\xee\x80\x80",
         {U'\ud7ff', U'\ue000'}},
        {"a stray continuation byte", "\x80z", {bad, U'z'}},
        {"leads that start no sequence", "\xc0\xc1\xf5\xff", {bad, bad, bad, bad}},
        // Each lead below has the continuation bytes its length asks for; only the value they
        // spell is wrong, so the bytes after the lead are strays.
        {"a two-byte overlong form", "\xc1\x81", {bad, bad}},
        {"the two-byte overlong form of NUL", "\xc0\x80", {bad, bad}},
        {"a three-byte overlong form", "\xe0\x9f\xbf", {bad, bad, bad}},
        {"a four-byte overlong form", "\xf0\x8f\xbf\xbf", {bad, bad, bad, bad}},
        {"a surrogate", "\xed\xa0\x80", {bad, bad, bad}},
        {"the first value past U+10FFFF", "\xf4\x90\x80\x80", {bad, bad, bad, bad}},
        {"a lead past U+10FFFF", "\xf5\x80\x80\x80", {bad, bad, bad, bad}},
        {"a five-byte lead", "\xf8\x88\x80\x80\x80", {bad, bad, bad, bad, bad}},
        {"a sequence cut short by the next character", "\xe2\x98z", {bad, U'z'}},
        {"a sequence cut short by the end", "a\xf0\x9f\x98", {U'a', bad}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string_view text = c.text;
        std::vector<std::optional<char32_t>> decoded;
        // The loop ends only because a call takes at least one byte off the view, malformed or
        // not.
        while (!text.empty()) {
            decoded.push_back(core::next_code_point(text));
        }
        EXPECT_EQ(decoded, c.decoded);
    }
}

// Every length's first and last code point is written in its own shortest form, and reads back.
TEST(Utf8, WritesEachCodePointInItsShortestFormAndReadsItBack) {
    struct WriteCase {
        char32_t character;
        std::string_view bytes;
    };
    // The first case gives its length because a view made from a plain literal ends at the first
    // NUL and would be empty. The others sit on both sides of each change of length, such as
    // U+07FF with two bytes and U+0800 with three.
    const WriteCase cases[] = {
        {U'\0', {"\0", 1}},
        {U'\x7f', "\x7f"},
        {U'\u0080', "\xc2\x80"},
        {U'\u07ff', "\xdf\xbf"},
        {U'\u0800', "\xe0\xa0\x80"},
        {U'\u2588', "\xe2\x96\x88"},
        {U'\uffff', "\xef\xbf\xbf"},
        {U'\U00010000', "\xf0\x90\x80\x80"},
        {U'\U0003FFFF', "\xf0\xbf\xbf\xbf"},
        {U'\U0010FFFF', "\xf4\x8f\xbf\xbf"},
    };
    for (const WriteCase& c : cases) {
        // The cast makes the trace show the code point as a number.
        SCOPED_TRACE(static_cast<unsigned>(c.character));
        std::string written;
        core::append_utf8(written, c.character);
        EXPECT_EQ(written, c.bytes);
        std::string_view text = written;
        EXPECT_EQ(core::next_code_point(text), c.character);
        // Nothing left over means that reading used exactly the bytes that were written.
        EXPECT_TRUE(text.empty());
    }
}

// A view may end inside a sequence whose remaining bytes follow it in memory, as when a text
// is cut at a length: the bytes past its end are not the text's, and must not complete it.
TEST(Utf8, AViewThatEndsInsideASequenceEndsThere) {
    // Three sequences one after another: two bytes at offset 0, three at offset 2 and four at
    // offset 5.
    const std::string whole = "\xc3\xa9\xe2\x98\xba\xf0\x9f\x98\x80";
    struct Cut {
        std::size_t from, length;
    };
    // Each cut starts on a lead byte and stops short of the sequence's end. {2, 2}, for example,
    // holds E2 98, while the BA that would complete it lies just past the view.
    const Cut cuts[] = {{0, 1}, {2, 1}, {2, 2}, {5, 1}, {5, 2}, {5, 3}};
    for (const Cut cut : cuts) {
        SCOPED_TRACE(std::to_string(cut.from) + "+" + std::to_string(cut.length));
        // The cut is a view into the whole string and not a copy, so the missing bytes really do
        // follow it in memory. A copy would hide a read past the end.
        std::string_view text = std::string_view(whole).substr(cut.from, cut.length);
        EXPECT_EQ(core::next_code_point(text), std::nullopt);
        EXPECT_TRUE(text.empty()) << "the whole cut sequence is taken off, and nothing beyond";
    }
}

}  // namespace
