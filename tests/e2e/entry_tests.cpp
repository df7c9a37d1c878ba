// Entry as a user types it: the mode answer, keys that a number refuses, Backspace, values
// asked again where they were asked, and the echoes of the accepted values.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "program_test.hpp"

namespace e2e {
namespace {

// Gives the tests one shared wait for the mode question, which each makes before its first key.
class Entry : public ProgramTest {
  protected:
    ::testing::AssertionResult at_mode_question() {
        return eventually("the mode question", asks_mode);
    }
};

// Only the exact answer "g" leads to the x-y entry, which begins with Ux(j). The capital, "t", the
// empty answer and "gg" all lead to the time entry, which begins with Uy(j).
TEST_F(Entry, TheModeAnswerChoosesTheEntryCaseSensitively) {
    struct Case {
        const char* answer;
        Prompt first;
        int switch_colour;  // the mode switch: lit at once when the time entry begins
    };
    const Case cases[] = {
        {"g", prompt::ux_j, colour::blue},       {"G", prompt::uy_j, colour::light_red},
        {"t", prompt::uy_j, colour::light_red},  {"", prompt::uy_j, colour::light_red},
        {"gg", prompt::uy_j, colour::light_red},
    };
    // The first case uses the session the test begins with. Later cases restart it, since a
    // confirmed answer leaves the mode question behind.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{"answer \""}.append(c.answer).append("\""));
        if (!first) {
            ASSERT_TRUE(restart());
        }
        first = false;
        ASSERT_TRUE(at_mode_question());
        const std::string answer = c.answer;
        ASSERT_TRUE(session().type(answer));
        // The cursor follows the answer: column 39 for the empty one, 41 for "gg".
        const int after = mode_answer_column + static_cast<int>(answer.size());
        ASSERT_TRUE(eventually("the answer echoed in the question's colour", [&](const Shot& shot) {
            return shows_text(shot, mode_answer_row, mode_answer_column, answer, colour::cyan) &&
                   shows_cursor(shot, mode_answer_row, after, colour::cyan);
        }));
        // Enter goes out only after the echo has been seen, because the question and its answer
        // are cleared once it is confirmed.
        ASSERT_TRUE(session().type("\r"));
        ASSERT_TRUE(eventually(std::string{"the prompt "}.append(c.first.text),
                               [&](const Shot& shot) { return asks(shot, c.first); }));
        // This reads the session's last picture without a further wait, so the switch must already
        // have its colour when the first prompt is up.
        EXPECT_EQ(index_at(session().last(), probe::mode_switch), c.switch_colour);
        // The 37 cells are columns 5 to 41: the question from column 7, up to two answer
        // characters at 39 and 40, and the cursor block at 41.
        EXPECT_EQ(read_text(session().last(), 22, 5, 37), std::string(37, ' '))
            << "the question is not cleared away";
    }
}

// All cases use the same Ux(j) entry and none confirms it with Enter. Each one empties the entry
// again, so that the next starts from the bare prompt.
TEST_F(Entry, RefusedKeysNeverStayAndBackspaceTakesTheLastOne) {
    ASSERT_TRUE(at_mode_question());
    ASSERT_TRUE(session().type("g\r"));
    const Prompt& p = prompt::ux_j;
    ASSERT_TRUE(eventually("the first x-y prompt", [&](const Shot& s) { return asks(s, p); }));

    // Each case ends with a key that shows, or with Backspace, so that the picture can only
    // match once every key has been handled. Keys without a character go between `typed` and
    // `then`.
    struct Case {
        const char* name;
        const char* typed;
        // What is left in the entry after all keys. Its length also gives the cursor's column and
        // the number of Backspaces that clear the entry.
        const char* shown;
        std::vector<SpecialKey> keys = {};
        const char* then = "";
    };
    // A refused key is skipped and typing goes on after it: in "1.2.3" the second point is dropped
    // and the 3 still lands, giving "1.23". In "1E05\b" the 0 is refused, the 5 makes "1E5" and
    // Backspace takes the 5; had the 0 stayed, "1E0" would be left.
    const Case cases[] = {
        {"a letter", "1x2", "12"},
        {"keys without a character, and Escape",
         "1",
         "12",
         {SpecialKey::Up, SpecialKey::F1, SpecialKey::Escape},
         "2"},
        {"a blank and a comma", " 1,5", "15"},
        {"a leading plus", "+1", "1"},
        {"a second point", "1.2.3", "1.23"},
        {"a digit after a leading 0", "05.5", "0.5"},
        {"E directly after the point", "1.E2", "1.2"},
        {"D as an exponent letter", "1D2", "12"},
        {"an exponent starting with 0", "1E05\b", "1E"},
        {"an upper-case exponent letter typed with Shift", "2E3", "2E3"},
        {"a lower-case one with a sign", "2e-4", "2e-4"},
        {"an eighth digit after 1 and the point", "1.12345678", "1.1234567"},
        {"eight digits after the point, leading zeros not counted", ".00123456789", ".0012345678"},
        {"a minus and a point", "-.5", "-.5"},
        {"a hexadecimal number typed with Shift", "&H1F", "&H1F"},
        {"Backspace in the middle of typing", "12\b3", "13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session().type(c.typed));
        for (const SpecialKey key : c.keys) {
            session().press(key);
        }
        ASSERT_TRUE(session().type(c.then));
        const std::string shown = c.shown;
        // The entry begins at column 12, so "12" puts the cursor at column 14.
        const int after = p.entry_column() + static_cast<int>(shown.size());
        EXPECT_TRUE(eventually(std::string{"\""}.append(shown).append("\" and the cursor after it"),
                               [&](const Shot& shot) {
                                   // The three cells beyond the cursor block must be blank too, so
                                   // that nothing drawn further along the row goes unnoticed.
                                   return shows_text(shot, p.row, p.entry_column(), shown,
                                                     p.colour) &&
                                          shows_cursor(shot, p.row, after, p.colour) &&
                                          read_text(shot, p.row, after + 1, 3) == "   ";
                               }));
        // Backspace down to the empty entry, and once more: the prompt itself stays.
        ASSERT_TRUE(session().type(std::string(shown.size() + 1, '\b')));
        // The cursor block is back on the entry's first cell, and as many cells after it as there
        // were characters must be blank. For "12" these are columns 13 and 14, which include the
        // cell where the cursor stood.
        EXPECT_TRUE(eventually("the empty entry", [&](const Shot& shot) {
            return asks(shot, p) &&
                   read_text(shot, p.row, p.entry_column() + 1, static_cast<int>(shown.size())) ==
                       std::string(shown.size(), ' ');
        }));
    }
}

// The steps form one continuous dialogue, so their order matters: an accepted value brings up the
// next prompt, and the value given for Ux(j) sets the bound that Ux(n) is tested against. A
// rejected step is followed by one that answers the same prompt with a valid value.
TEST_F(Entry, ARejectedValueIsAskedAgainWhereItWasAskedAndAcceptedOnesAreEchoed) {
    ASSERT_TRUE(at_mode_question());
    ASSERT_TRUE(session().type("g\r"));
    struct Step {
        const char* name;
        Prompt prompt;
        const char* typed;
        bool rejected;
    };
    // With Ux(j) at 0.5, the values .50001 and .5 lie close on either side of what Ux(n) accepts.
    // For fx the refused .5 is followed by 1, the lowest value taken.
    const Step steps[] = {
        {"Ux(j) above 0.5", prompt::ux_j, ".6", true},
        {"Ux(j) of 0.5", prompt::ux_j, "0.5", false},
        {"Ux(n) at the bound left by Ux(j)", prompt::ux_n, ".50001", true},
        {"Ux(n) below it", prompt::ux_n, ".5", false},
        {"tetax", prompt::tetax, "45", false},
        {"fx below 1", prompt::fx, ".5", true},
        {"fx of 1", prompt::fx, "1", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const Prompt& p = step.prompt;
        ASSERT_TRUE(eventually(std::string{"the prompt "}.append(p.text),
                               [&](const Shot& s) { return asks(s, p); }));
        ASSERT_TRUE(session().type(std::string{step.typed}.append("\r")));
        if (step.rejected) {
            // The prompt is printed again over the echo of the rejected value, whose number
            // text (" .6") shows on behind the cursor block.
            const std::string echoed = std::string{step.typed}.substr(1);
            // The prompt with its cursor also matched before the value was typed, so the echo is
            // what tells the second asking from the first. For ".6" the number text begins at
            // column 11, its point lies at 12 under the cursor block, and only the 6 at column 13
            // can be read; hence the first character is left out.
            EXPECT_TRUE(eventually("the same prompt again over the echo", [&](const Shot& s) {
                return asks(s, p) && shows_text(s, p.row, p.entry_column() + 1, echoed, p.colour);
            }));
        }
    }
    // The echoes: label and number text, each followed by the next prompt.
    EXPECT_TRUE(eventually("the echoes of the x channel and the lit X jack", [](const Shot& s) {
        // The typed "0.5" comes back as ".5". Each of the first three labels with its value and
        // blank fills ten columns, so the single string from column 5 also confirms that the later
        // prompts stand at columns 15, 25 and 35.
        return shows_text(s, 20, 5, "Ux(j)= .5 Ux(n)= .5 tetax= 45 fx= 1 ", colour::light_red) &&
               index_at(s, probe::x_jack) == colour::light_red;
    }));
    EXPECT_TRUE(eventually("the y channel asked next",
                           [](const Shot& s) { return asks(s, prompt::uy_j); }));
}

}  // namespace
}  // namespace e2e
