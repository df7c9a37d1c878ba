// Thousands of keys typed at the real program as fast as the X server takes them, far faster
// than the program reads them: at the mode question, at a number prompt and during the
// animation. Most keys are lost to the full keyboard buffer; what matters is what stays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/entry/line_entry.hpp"
#include "core/picture/text_grid.hpp"
#include "program_test.hpp"

namespace e2e {
namespace {

// One key of a flood: a character, or a key without one.
struct FloodKey {
    char character = 0;
    SpecialKey special = SpecialKey::Enter;
};

// `count` keys drawn from `characters` and, one time in eight, from `specials`, always the
// same for the same seed.
std::vector<FloodKey> flood_of(std::size_t count, const std::string& characters,
                               const std::vector<SpecialKey>& specials, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<FloodKey> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!specials.empty() && random() % 8 == 0) {
            keys.push_back({0, specials[random() % specials.size()]});
        } else {
            keys.push_back({characters[random() % characters.size()]});
        }
    }
    return keys;
}

// Where an entry begins and the colour it types in.
struct Entry {
    int row = 0;
    int column = 0;
    int colour = 0;
};

std::string printable_characters() {
    std::string all;
    for (char c = ' '; c <= '~'; ++c) {
        all.push_back(c);
    }
    return all;
}

class ProgramFloodThreads : public ProgramTest {
  protected:
    // No pause between the keys: each goes out as soon as the server has taken the last.
    void flood(const std::vector<FloodKey>& keys) {
        XConnection& x = session().x();
        for (const FloodKey& key : keys) {
            if (key.character != 0) {
                x.type_character(key.character);
            } else {
                x.press(key.special);
            }
        }
    }

    // Once the picture stops changing, the entry has taken the keys that reached it, or it
    // waits for its turn on a busy machine; either way what is typed next may find the buffer
    // full, which only loses keys.
    bool taken() { return session().wait_until_still(stillness(0.1), patience(10)); }

    // Where the entry that begins at `entry` stands: how many cells lie between its start and
    // its cursor block, across rows that wrap at column 80; nothing while no cursor shows.
    // `before` is the window as the entry began, with the cursor block in its first cell. The
    // block is the cell as it was then, every pixel exclusive-or'd with the entry's colour:
    // over the cabinet or the frame line it is no plain block of that colour.
    static std::optional<int> cursor_offset(const Shot& shot, const Shot& before,
                                            const Entry& entry) {
        const auto block_at = [&](int row, int column) {
            const bool first = row == entry.row && column == entry.column;
            const int left = (column - 1) * core::cell_width;
            const int top = (row - 1) * core::cell_height;
            for (int y = top; y < top + core::cell_height; ++y) {
                for (int x = left; x < left + core::cell_width; ++x) {
                    const int was = index_at(before, x, y);
                    const int block = first ? was : was ^ entry.colour;
                    if (index_at(shot, x, y) != block) {
                        return false;
                    }
                }
            }
            return true;
        };
        for (int row = entry.row; row <= 26; ++row) {
            for (int column = row == entry.row ? entry.column : 1; column <= 80; ++column) {
                if (block_at(row, column)) {
                    return (row - entry.row) * 80 + column - entry.column;
                }
            }
        }
        return std::nullopt;
    }

    // Backspace until the window shows `before` again, in bursts the buffer holds whole: each
    // burst is typed only once the cursor shows that the last one has been taken, so that no
    // Backspace is lost however slowly the program gets its turns. A picture that differs from
    // `before` with the cursor at the entry's start holds something Backspace cannot take.
    ::testing::AssertionResult erased_back_to(const Shot& before, const Entry& entry) {
        constexpr int burst = 12;
        std::optional<int> held;
        for (;;) {
            if (!session().wait_for(
                    [&](const Shot& s) {
                        return (held = cursor_offset(s, before, entry)).has_value();
                    },
                    patience(10))) {
                return ::testing::AssertionFailure() << "no cursor block after the entry's start: "
                                                     << save_picture(session().last(), "no-cursor");
            }
            if (*held == 0) {
                break;
            }
            const int count = std::min(*held, burst);
            for (int k = 0; k < count; ++k) {
                session().x().press(SpecialKey::Backspace);
            }
            const int left = *held - count;
            if (!session().wait_for(
                    [&](const Shot& s) { return cursor_offset(s, before, entry) == left; },
                    patience(10))) {
                return ::testing::AssertionFailure() << count << " Backspace from " << *held
                                                     << " characters did not reach the entry: "
                                                     << save_picture(session().last(), "erasing");
            }
        }
        if (session().wait_for([&](const Shot& s) { return s == before; }, patience(2))) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "with the entry empty the window differs from before the flood: "
               << save_picture(before, "before") << " and "
               << save_picture(session().last(), "after");
    }

    ::testing::AssertionResult settles() {
        if (!session().wait_until_still(stillness(0.5), patience(30))) {
            return ::testing::AssertionFailure() << "the window keeps changing after the flood";
        }
        if (!session().process().running()) {
            return ::testing::AssertionFailure()
                   << "the program ended: " << describe(*session().process().poll())
                   << ", standard error: " << session().process().standard_error();
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult enter_xy_values() { return answers(xy_answers("200")); }

    ::testing::AssertionResult ends_normally() {
        if (auto ended = eventually("the end message after q", shows_end_message); !ended) {
            return ended;
        }
        session().type("x");
        const auto status = session().process().wait_for_exit(patience(5));
        if (!status) {
            return ::testing::AssertionFailure() << "a key at the end message did not end it";
        }
        if (*status != ExitStatus{true, 0, 0}) {
            return ::testing::AssertionFailure() << "ended with " << describe(*status);
        }
        return ::testing::AssertionSuccess();
    }
};

// Removing the characters again must bring back every pixel: a refused key that stayed, a
// cursor block left behind or a character drawn twice would show.
TEST_F(ProgramFloodThreads, AtAnEntryOnlyWhatTheEntryHoldsStaysAndBackspaceTakesItAll) {
    const std::vector<SpecialKey> editing = {SpecialKey::Backspace, SpecialKey::Tab,
                                             SpecialKey::Escape, SpecialKey::Up, SpecialKey::F1};

    ASSERT_TRUE(eventually("the mode question", asks_mode));
    ASSERT_TRUE(session().wait_until_still(stillness(0.3), patience(10)));
    const Shot question = session().last();
    flood(flood_of(2000, printable_characters(), editing, 1));
    ASSERT_TRUE(settles());
    // Then bursts the buffer holds whole, to fill the answer towards its 255 characters, across
    // the rows below the parameter box.
    const auto fill = flood_of(300, printable_characters(), {}, 4);
    for (std::size_t i = 0; i < fill.size(); i += 14) {
        flood(std::vector<FloodKey>(
            fill.begin() + static_cast<std::ptrdiff_t>(i),
            fill.begin() + static_cast<std::ptrdiff_t>(std::min(i + 14, fill.size()))));
        taken();
    }
    ASSERT_TRUE(settles());
    ASSERT_TRUE(erased_back_to(question, {mode_answer_row, mode_answer_column, colour::cyan}));

    ASSERT_TRUE(session().type("g\r"));
    const Prompt& p = prompt::ux_j;
    ASSERT_TRUE(eventually("the first x-y prompt", [&](const Shot& s) { return asks(s, p); }));
    ASSERT_TRUE(session().wait_until_still(stillness(0.3), patience(10)));
    const Shot prompt = session().last();
    // Mostly what a number is made of, so that long numbers get typed and taken back.
    const std::string numeric = "0123456789012345678901234567890123456789..--+eEE&hHoO\"x, ";
    flood(flood_of(2000, numeric, editing, 2));
    ASSERT_TRUE(settles());
    // The cursor block stands right after what the entry holds, on the prompt's row or, for a
    // long number, the next.
    const Shot& flooded = session().last();
    std::string held;
    bool found = false;
    for (int row = p.row; row <= p.row + 1 && !found; ++row) {
        for (int column = row == p.row ? p.entry_column() : 1; column <= 80; ++column) {
            if (shows_cursor(flooded, row, column, p.colour)) {
                found = true;
                break;
            }
            held.push_back(read_cell(flooded, row, column).character);
        }
    }
    ASSERT_TRUE(found) << "no cursor block after the flood: " << save_picture(flooded, "flooded");
    EXPECT_TRUE(core::acceptable_entry_text(core::EntryKind::Number, held))
        << "the entry shows \"" << held << "\", which a number entry cannot hold";
    ASSERT_TRUE(erased_back_to(prompt, {p.row, p.entry_column(), p.colour}));

    ASSERT_TRUE(enter_xy_values());
    EXPECT_TRUE(eventually("the parameters shown", [](const Shot& s) {
        return shows_text(s, 20, 5, "Ux(j)= 0  Ux(n)= .8 tetax= 0  fx= 1 ", colour::light_red);
    }));
    ASSERT_TRUE(session().type("q"));
    EXPECT_TRUE(ends_normally());
}

// Keys of every kind but the three that leave the animation, p among them, so that pauses
// begin and end under the flood. The parameter box below the screen must not change.
TEST_F(ProgramFloodThreads, DuringTheAnimationTheProgramGoesOnAndEndsNormally) {
    ASSERT_TRUE(eventually("the mode question", asks_mode));
    ASSERT_TRUE(session().type("g\r"));
    ASSERT_TRUE(enter_xy_values());
    ASSERT_TRUE(
        eventually("trace dots on the CRT area", [](const Shot& s) { return trace_dots(s) > 0; }));
    const Shot before = session().last();

    std::string harmless;
    for (const char c : printable_characters()) {
        if (c != 'g' && c != 't' && c != 'q') {
            harmless.push_back(c);
        }
    }
    flood(flood_of(3000, harmless,
                   {SpecialKey::Enter, SpecialKey::Backspace, SpecialKey::Tab, SpecialKey::Escape,
                    SpecialKey::Up, SpecialKey::F1},
                   3));
    // At most 15 keys wait, some of them p: each press ends one pause, so more presses than
    // that leave the animation running.
    ASSERT_TRUE(session().type(std::string(40, 'x')));
    ASSERT_TRUE(session().process().running()) << session().process().standard_error();
    const auto moving = session().shot();
    ASSERT_TRUE(moving);
    EXPECT_TRUE(session().wait_until_changed(*moving, patience(10)))
        << "the animation stands still after the flood: " << save_picture(*moving, "still");

    const Shot& after = session().last();
    int changed = 0;
    for (int y = 263; y <= 324; ++y) {
        for (int x = 28; x <= 331; ++x) {
            changed += before.at(x, y) != after.at(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 0) << "pixels of the parameter box changed: "
                          << save_picture(before, "before") << " and "
                          << save_picture(after, "after");

    ASSERT_TRUE(session().type("q"));
    EXPECT_TRUE(ends_normally());
}

}  // namespace
}  // namespace e2e
