/*
 * Checks the typing of one line at three levels: the rules for a whole text, the LineEntry state
 * machine fed key by key, and input_value of the runtime. At the middle level a Recorder takes the
 * place of the display and logs what it is asked to draw. At the top level keys are scripted on
 * the headless platform before input_value is called, since that call returns only after Enter;
 * without one it ends in ScriptExhausted. Pictures are judged against a second runtime that prints
 * the kept text directly, or against a copy painted cell by cell.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/entry/line_entry.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"

namespace {

using core::EntryKind;
using core::LineEnd;
using core::LineEntry;

// The answer is compared only when the text is accepted; in the refused cases it is just a filler.
struct EntryTextCase {
    EntryKind kind;
    std::string typed;
    bool accepted;
    std::string answer;
};

// A quote as the first character opens a quoted text, in which commas are allowed and the closing
// quote may be absent. Nothing may follow the closing quote, not even a blank. Without an opening
// quote a comma is refused. For a number the quotes come off first and the rest must pass the
// number rules, so "05 fails just as 05 does, while an empty pair of quotes passes.
TEST(LineEntry, QuotingAndCommas) {
    const std::vector<EntryTextCase> cases = {
        {EntryKind::Text, "a b", true, "a b"},
        {EntryKind::Text, " x ", true, " x "},  // kept as typed, untrimmed
        {EntryKind::Text, "a,b", false, ""},
        {EntryKind::Text, "\"", true, ""},
        {EntryKind::Text, "\"a,b", true, "a,b"},
        {EntryKind::Text, "\"a,b\"", true, "a,b"},
        {EntryKind::Text, "\"\"", true, ""},
        {EntryKind::Text, "\"ab\"c", false, ""},
        {EntryKind::Text, "\"ab\"\"", false, ""},
        {EntryKind::Text, "\"ab\" ", false, ""},
        {EntryKind::Text, "a\"b", true, "a\"b"},  // a quote elsewhere is an ordinary character
        {EntryKind::Text, "a\"b,", false, ""},
        {EntryKind::Number, "\"1.5", true, "1.5"},
        {EntryKind::Number, "\"1.5\"", true, "1.5"},
        {EntryKind::Number, "\"\"", true, ""},
        {EntryKind::Number, "\"1,5\"", false, ""},
        {EntryKind::Number, "\"1.5\"x", false, ""},
        {EntryKind::Number, "\"05", false, ""},
        {EntryKind::Number, "1\"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(core::acceptable_entry_text(c.kind, c.typed), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(core::entry_answer(c.typed), c.answer);
        }
    }
}

// Writes down what the entry asks of the display: p<c> print, r<text>| redraw, z pause.
struct Recorder final : core::EntryDisplay {
    std::string log;
    void print(char character) override { log.append("p").push_back(character); }
    // The bar marks where the redrawn text stops, so an empty redraw is visible and the next entry
    // of the log cannot be mistaken for text.
    void redraw(std::string_view text) override { log.append("r").append(text).append("|"); }
    void pause() override { log += "z"; }
};

// The typed field is what the entry must hold after the last key, and the log is everything it
// asked of the Recorder, in order.
struct KeysCase {
    const char* name;
    EntryKind kind;
    std::string keys;
    std::string typed;
    std::string log;
};

// A character is printed first and judged afterwards; a refusal redraws the text as it was before.
// For 1E05 the log shows 1, E, 0 and 5 printed, then a redraw of 1E0, because an exponent may not
// go on after a leading 0. Tab types single blanks up to the next multiple of 8: after abc that is
// five, after 1234567 it is one, which a number refuses.
TEST(LineEntry, KeysChangeTheTextAndAskForTheRightDrawing) {
    const std::vector<KeysCase> cases = {
        {"a refused key is printed, then taken back", EntryKind::Number, "05", "0", "p0p5r0|"},
        {"0 point 5 stays", EntryKind::Number, "0.5", "0.5", "p0p.p5"},
        {"1 E 0 5 keeps 1E0", EntryKind::Number, "1E05", "1E0", "p1pEp0p5r1E0|"},
        {"1 point E refuses the E", EntryKind::Number, "1.E", "1.", "p1p.pEr1.|"},
        {"backspace takes the last character", EntryKind::Text, "ab\b", "a", "papbra|"},
        {"backspace on nothing does nothing", EntryKind::Text, "\b", "", ""},
        {"tab fills to the next multiple of 8", EntryKind::Text, "abc\t", "abc     ",
         "papbpcp p p p p "},
        {"tab at a multiple of 8 types 8 blanks", EntryKind::Text, "\t", "        ",
         "p p p p p p p p "},
        {"tab in a number: every blank is refused", EntryKind::Number, "1234567\t", "1234567",
         "p1p2p3p4p5p6p7p r1234567|"},
        {"code 7 pauses and types nothing", EntryKind::Text, "a\a", "a", "paz"},
        {"ignored codes", EntryKind::Text, "\n\v\f\x1c\x1d\x1e\x1f", "", ""},
        {"other control codes are typed", EntryKind::Text, "\x01\x1b", "\x01\x1b", "p\x01p\x1b"},
        {"after the closing quote nothing stays", EntryKind::Text, "\"a\"b", "\"a\"",
         "p\"pap\"pbr\"a\"|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineEntry entry(c.kind);
        Recorder display;
        for (const char key : c.keys) {
            // The cast keeps codes above 127 from turning negative where char is signed. None of
            // these keys is Enter, so the entry must stay open after each of them.
            EXPECT_EQ(entry.handle(static_cast<std::uint8_t>(key), display),
                      LineEntry::Outcome::Going);
        }
        EXPECT_EQ(entry.typed(), c.typed);
        EXPECT_EQ(display.log, c.log);
    }
}

TEST(LineEntry, HoldsAtMost255Characters) {
    LineEntry entry(EntryKind::Text);
    Recorder display;
    for (int i = 0; i < 254; ++i) {
        entry.handle('x', display);
    }
    // 254 is 31 * 8 + 6, so the tab wants two blanks to reach 256, and the first of them brings
    // the text to the cap of 255.
    entry.handle('\t', display);  // one blank fits of the two it asks for
    // Clearing the log here leaves only what the next key asks for, which must be nothing.
    display.log.clear();
    entry.handle('y', display);
    EXPECT_EQ(entry.typed(), std::string(254, 'x') + " ");
    EXPECT_EQ(display.log, "") << "a key beyond the cap is not even shown";
    entry.handle('\b', display);
    // The backspace took away the blank, so there is room for exactly one character again.
    entry.handle('y', display);
    EXPECT_EQ(entry.typed(), std::string(254, 'x') + "y");
}

// An unfinished exponent counts as if it were absent, so -2.5e is worth -2.5, while the answer
// keeps the e as typed. The quoted &h1f loses its quotes and is worth 1 * 16 + 15 = 31.
TEST(LineEntry, EnterEndsWithTheValueOfTheText) {
    struct Case {
        EntryKind kind;
        std::string keys;
        float number;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {EntryKind::Number, "", 0.0f, ""},
        {EntryKind::Number, "-2.5e", -2.5f, "-2.5e"},
        {EntryKind::Number, "\"&h1f\"", 31.0f, "&h1f"},
        {EntryKind::Text, "", 0.0f, ""},
        {EntryKind::Text, "\"x, y\"", 0.0f, "x, y"},
        {EntryKind::Text, "g", 0.0f, "g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        LineEntry entry(c.kind);
        Recorder display;
        for (const char key : c.keys) {
            entry.handle(static_cast<std::uint8_t>(key), display);
        }
        EXPECT_EQ(entry.handle('\r', display), LineEntry::Outcome::Ended);
        EXPECT_EQ(entry.answer(), c.answer);
        // For a text the number in the table is a filler and is not compared.
        if (c.kind == EntryKind::Number) {
            EXPECT_EQ(entry.number(), c.number);
        }
    }
}

// The line entry of the runtime, with keys typed through the headless platform.
struct Entry : ::testing::Test {
    // Declared before the runtime that is built on it, so it is constructed first and destroyed
    // last.
    headless::HeadlessPlatform platform;
    core::Runtime runtime{platform};
    core::KeyboardBuffer& keys = runtime.keyboard();

    void SetUp() override {
        runtime.open_screen();
        platform.idle_sleep_limit = 50;
    }

    // Copies the whole picture inside the read callback, so that a test can keep a state and
    // compare it after the screen has changed.
    std::unique_ptr<core::Picture> picture() {
        auto copy = std::make_unique<core::Picture>();
        runtime.screen().read([&](const core::Picture& p) {
            *copy = p;
            return true;
        });
        return copy;
    }

    // Something on every row, so that a wrong restore or scroll shows.
    static void decorate(core::Runtime& r) {
        // The labels have another colour than the text typed later, so remains of one cannot pass
        // for the other.
        r.set_colour(2, 0);
        for (int row = 1; row <= core::text_rows; ++row) {
            // The columns run from 1 to 64: row 1 starts at 8, row 9 at 64 and row 10 at 1. Even a
            // five-character label from column 64 ends at 68, so none wraps.
            r.locate(row, 1 + (row * 7) % 70);
            r.print_text(std::string("row").append(std::to_string(row)), LineEnd::No);
        }
        r.set_colour(14, 0);
    }
};

// Both results are checked for each case. A number entry must leave the text empty and a text
// entry must leave the number 0.
struct ScriptCase {
    const char* name;
    EntryKind kind;
    int row, column;
    std::string keys;
    std::string shown;  // what the picture must show, printed straight
    float number;
    std::string text;
};

TEST_F(Entry, RefusedAndRemovedCharactersLeaveNoTrace) {
    // Typed twice this makes 180 characters, more than two full rows of 80.
    const std::string long_text(90, 'w');
    const std::vector<ScriptCase> cases = {
        {"number with a refused key", EntryKind::Number, 20, 10, "05.5\r", "0.5", 0.5f, ""},
        {"backspace in a number", EntryKind::Number, 20, 10, "12\b\b7\r", "7", 7.0f, ""},
        // Printed at once, "abcdefg" would not fit after column 75 and start a row lower.
        {"refused comma after wrapping at column 80 on the bottom row", EntryKind::Text, 26, 75,
         "abcdefg,h\r", "abcdefgh", 0.0f, "abcdefgh"},
        {"backspace across the wrap on row 27", EntryKind::Text, 27, 78, "abcd\b\b\bx\r", "ax",
         0.0f, "ax"},
        {"long text that scrolls twice, then a refused key", EntryKind::Text, 25, 1,
         long_text + long_text + ",\r", long_text + long_text, 0.0f, long_text + long_text},
        {"enter at once", EntryKind::Number, 1, 1, "\r", "", 0.0f, ""},
        {"tab in a text", EntryKind::Text, 3, 4, "a\tb\r", "a       b", 0.0f, "a       b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::HeadlessPlatform expected_platform;
        core::Runtime expected{expected_platform};
        expected.open_screen();
        decorate(expected);
        expected.locate(c.row, c.column);
        for (const char shown : c.shown) {  // as typed: a key at a time
            expected.print_text(std::string(1, shown), LineEnd::No);
        }
        // Ends the line as Enter does in the entry, including a scroll if one is due.
        expected.print_text("", LineEnd::Yes);

        // The runtime is shared by all cases while the expected one is new each time, so the
        // screen is opened again to give both the same start.
        runtime.open_screen();
        decorate(runtime);
        runtime.locate(c.row, c.column);
        // One key per look at the buffer: faster typing would overflow it.
        for (const char key : c.keys) {
            platform.press(headless::key_for_character(key), 1);
        }
        const core::EntryValue value = runtime.input_value(c.kind);

        EXPECT_EQ(value.number, c.number);
        EXPECT_EQ(value.text, c.text);
        EXPECT_EQ(runtime.text_grid().row(), expected.text_grid().row());
        EXPECT_EQ(runtime.text_grid().column(), 1);
        const auto shown = picture();
        const auto wanted = expected.screen().read([](const core::Picture& p) { return p.pixels; });
        EXPECT_TRUE(shown->pixels == wanted);
        const auto wanted_text =
            expected.screen().read([](const core::Picture& p) { return p.text; });
        EXPECT_TRUE(shown->text == wanted_text) << "the cells' text follows the pixels";
    }
}

TEST_F(Entry, CursorBlockIsTheCellExclusiveOredWithTheForeground) {
    runtime.set_colour(6, 0);
    // A background other than 0 shows that the block is mixed with what the cell held and not
    // simply painted in the foreground colour.
    runtime.draw_line({0, 0}, {639, 379}, {.colour = 9, .form = core::LineForm::FilledBox});
    runtime.locate(4, 3);
    runtime.print_text("ab", LineEnd::No);
    const auto before = picture();
    platform.type("7");
    // The script runs out while the entry waits for the next key: the picture then shows the
    // typed 7 and the cursor block after it.
    EXPECT_THROW(runtime.input_value(EntryKind::Number), headless::ScriptExhausted);
    const auto during = picture();

    core::Picture expected = *before;
    // The a and b fill columns 3 and 4, so the 7 lands in column 5 and the cursor block stands in
    // column 6.
    core::paint_cell(expected, 4, 5, '7', 6);
    core::invert_cell(expected, 4, 6, 6);
    EXPECT_TRUE(during->pixels == expected.pixels);
    // Column 6 of row 4 begins at x = 5 * 8 = 40 and y = 3 * 14 = 42. There 9 ^ 6 gives 15, a
    // colour that is used nowhere else in the picture.
    EXPECT_EQ(during->at(5 * 8, 3 * 14), 9 ^ 6) << "a pixel of the block, not of a glyph";
}

// Code 7 takes the cursor away for its pause, which holds no lock, and shows it again after it:
// the entry then waits with the cursor block where the next character goes.
TEST_F(Entry, TheCursorBlockComesBackAfterCodeSevensPause) {
    runtime.set_colour(6, 0);
    runtime.locate(4, 3);
    const auto before = picture();
    // The first key is the digit and the second is code 7, which types nothing.
    platform.type("7\a");
    EXPECT_THROW(runtime.input_value(EntryKind::Text), headless::ScriptExhausted);
    const auto after = picture();

    core::Picture expected = *before;
    core::paint_cell(expected, 4, 3, '7', 6);
    // Since code 7 added no character, the block stands directly after the digit, in column 4.
    core::invert_cell(expected, 4, 4, 6);
    EXPECT_TRUE(after->pixels == expected.pixels);
}

// Writes down how the entry lets time pass.
struct TimedPlatform final : headless::HeadlessPlatform {
    using HeadlessPlatform::HeadlessPlatform;
    std::vector<int> sleeps_ms;
    int yields = 0;
    int waits = 0;
    // Each override notes the call and hands it on to the base class, so the scripted keys still
    // arrive and time still passes.
    void sleep_ms(int duration_ms) override {
        sleeps_ms.push_back(duration_ms);
        HeadlessPlatform::sleep_ms(duration_ms);
    }
    void yield() override {
        ++yields;
        HeadlessPlatform::yield();
    }
    void wait_for_press(const core::KeyboardBuffer& keys, std::uint64_t seen) override {
        ++waits;
        HeadlessPlatform::wait_for_press(keys, seen);
    }
};

TEST(EntryTiming, OneKeyEveryTenMillisecondsAndCodeSevenPauses) {
    TimedPlatform platform;
    core::Runtime runtime{platform};
    runtime.open_screen();
    platform.press({7, 34});
    platform.press(headless::key_for_character('a'), 5);
    platform.press(headless::key_for_character('\r'), 2);
    platform.press({0, 72});  // left waiting: the entry has ended
    EXPECT_EQ(runtime.input_value(EntryKind::Text).text, "a");

    // One look at the buffer per read_key. 10 ms after each look that found a key, and 250 ms
    // before that for the 7; nothing after the look that found Enter. Every other look, one
    // that found nothing, waited for the next key instead of sleeping.
    EXPECT_EQ(platform.sleeps_ms, (std::vector<int>{250, 10, 10}));
    // The three looks that found a key are those for code 7, the a and Enter. Each remaining look
    // found nothing and is paired with one wait.
    EXPECT_EQ(platform.yields, 3 + platform.waits);
    EXPECT_EQ(runtime.read_key(), std::string({'\0', 72}));
}

TEST_F(Entry, TwoCharacterKeysAreIgnored) {
    // The codes 72 and 59 are also the characters 'H' and ';'. If they were taken as typed they
    // would at least be shown and refused; here they must not reach the text.
    platform.press({0, 72});
    platform.press({0, 59});
    platform.type("7\r");
    EXPECT_EQ(runtime.input_value(EntryKind::Number).number, 7.0f);
}

TEST_F(Entry, AnythingTypedLeavesOnlyTheKeptTextAndAFiniteValue) {
    // A fixed seed, and remainders in place of a library distribution, give the same keys on every
    // platform, so a failing run can be repeated.
    std::mt19937 random(20240531);
    // Mostly number characters, so that long acceptable texts build up, with every other code,
    // Backspace, Tab, code 7 and keys without a character mixed in.
    const std::string likely = "0123456789.-eE+&hHoO\"\b\b\t ,";
    for (int run = 0; run < 24; ++run) {
        SCOPED_TRACE(run);
        const EntryKind kind = run % 2 == 0 ? EntryKind::Number : EntryKind::Text;
        std::vector<core::Key> script;
        for (int i = 0; i < 300; ++i) {
            // Six picks in ten take a likely character, three take some other code and one takes a
            // key without a character.
            const auto pick = random() % 10;
            if (pick < 6) {
                script.push_back(headless::key_for_character(likely[random() % likely.size()]));
            } else if (pick < 9) {
                // The range is 1 to 255, because a character of 0 marks a key that has none.
                const auto code = static_cast<std::uint8_t>(1 + random() % 255);
                // Code 13 is Enter and would end the entry in the middle of the script, so an x
                // takes its place.
                script.push_back({code == 13 ? std::uint8_t{'x'} : code, 0});
            } else {
                script.push_back({0, static_cast<std::uint8_t>(random() % 256)});
            }
        }
        // What the entry keeps, from the bare state machine.
        LineEntry model(kind);
        Recorder ignored;
        for (const core::Key& key : script) {
            // Skips the keys without a character, just as the runtime's entry has to.
            if (key.character != 0) {
                model.handle(key.character, ignored);
            }
        }

        headless::HeadlessPlatform expected_platform;
        core::Runtime expected{expected_platform};
        expected.open_screen();
        decorate(expected);
        expected.locate(24, 30);
        for (const char shown : model.typed()) {
            expected.print_text(std::string(1, shown), LineEnd::No);
        }
        expected.print_text("", LineEnd::Yes);

        runtime.open_screen();
        decorate(runtime);
        runtime.locate(24, 30);
        for (const core::Key& key : script) {
            platform.press(key, 1);
        }
        // The script holds no Enter of its own; this one lets input_value return.
        platform.press(headless::key_for_character('\r'), 1);
        const core::EntryValue value = runtime.input_value(kind);

        EXPECT_TRUE(std::isfinite(value.number));
        EXPECT_EQ(value.number, kind == EntryKind::Number ? model.number() : 0.0f);
        EXPECT_EQ(value.text, kind == EntryKind::Text ? model.answer() : "");
        const auto shown = picture();
        const auto wanted = expected.screen().read([](const core::Picture& p) { return p.pixels; });
        // Everything refused, removed or beyond the cap must have vanished from the picture,
        // including the cursor block.
        EXPECT_TRUE(shown->pixels == wanted);
    }
}

}  // namespace
