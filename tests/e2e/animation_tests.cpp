// The animation as the user sees and steers it: a complete run that ends by itself, the keys
// p, g, t and q, and closing the window in every state the program can wait in.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program_test.hpp"

namespace e2e {
namespace {

// Pixels of `index` inside the upper (x) or the lower (y) signal plot.
int on_x_plot(const Shot& shot, int index) { return count_index(shot, index, area::x_plot); }
int on_y_plot(const Shot& shot, int index) { return count_index(shot, index, area::y_plot); }

// Each step returns an AssertionResult instead of asserting, so a test can chain steps, stop at
// the first failure and still print its message.
class Running : public ProgramTest {
  protected:
    // From the mode question through a complete x-y entry with a delay of 0.
    ::testing::AssertionResult enter_xy(const std::string& points) {
        if (auto asked = eventually("the mode question", asks_mode); !asked) {
            return asked;
        }
        // The carriage return ends the text entry. Only an answer of exactly g leads to the x-y
        // entry; ask_mode takes any other text as the choice of the time entry.
        session().type("g\r");
        return answers(xy_answers(points));
    }

    ::testing::AssertionResult animates() {
        // Trace dots come first because drawing the panel and showing the parameters change the
        // picture too; a change alone would not prove that the animation has begun.
        if (auto drawn = eventually("trace dots on the CRT area",
                                    [](const Shot& s) { return trace_dots(s) > 0; });
            !drawn) {
            return drawn;
        }
        // The latest picture already holds trace dots, so a later difference from it counts as
        // movement.
        const Shot before = session().last();
        if (!session().wait_until_changed(before, patience(10))) {
            return ::testing::AssertionFailure()
                   << "the animation does not move: " << save_picture(before, "still");
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult pauses() {
        // The entries here use a delay of 0, so a running animation keeps changing the picture and
        // a still stretch can be told from the gap between two steps.
        session().type("p");
        if (!session().wait_until_still(stillness(0.6), patience(10))) {
            return ::testing::AssertionFailure() << "the picture keeps changing after p: "
                                                 << save_picture(session().last(), "moving");
        }
        return ::testing::AssertionSuccess();
    }
};

class Animation : public Running {};

// Follows one program from the mode question to its exit without steering the animation: the cycle
// limit alone must bring the end message. One point per cycle and no delay keep that run short.
// The y amplitude of .5 at 90 degrees stands 0.5 * 0.94 * 80 = 37.6 pixels off the plot's axis,
// which the beam's gain of 1.45 turns into about 54.5 pixels above the CRT's centre.
TEST_F(Animation, AnXyRunWithOnePointPerCycleEndsByItselfAndAKeyEndsTheProgram) {
    ASSERT_TRUE(eventually("the mode question", asks_mode));
    ASSERT_TRUE(session().type("g\r"));
    // The answers follow the order in which the dialogue asks. Both amplitudes must differ from 0,
    // since a channel with amplitude 0 gets its phase and frequency factor set to 0 without a
    // prompt.
    ASSERT_TRUE(answers({{prompt::ux_j, "0"},
                         {prompt::ux_n, ".5"},
                         {prompt::tetax, "0"},
                         {prompt::fx, "1"},
                         {prompt::uy_j, "0"},
                         {prompt::uy_n, ".5"},
                         {prompt::tetay, "90"},
                         {prompt::fy, "1"},
                         {prompt::delay, "0"},
                         {prompt::points, "1"}}));
    // The parameter display, once the front panel is drawn again.
    EXPECT_TRUE(eventually("the parameters shown and both jacks lit", [](const Shot& s) {
        // Each row is compared as one string, so the gaps count as well: the values start at
        // columns 5, 15, 25 and 35, and one blank follows each number. A half is printed as .5,
        // without a leading zero.
        return shows_text(s, 20, 5, "Ux(j)= 0  Ux(n)= .5 tetax= 0  fx= 1 ", colour::light_red) &&
               shows_text(s, 21, 5, "Uy(j)= 0  Uy(n)= .5 tetay= 90 fy= 1 ",
                          colour::light_magenta) &&
               shows_text(s, 22, 9, "Brzina animacije (0-1000): 0 ", colour::light_blue) &&
               shows_text(s, 23, 7, "Broj tacaka za jedan ciklus: 1 ", colour::light_blue) &&
               index_at(s, probe::x_jack) == colour::light_red &&
               index_at(s, probe::y_jack) == colour::light_magenta &&
               index_at(s, probe::mode_switch) == colour::blue;
    }));
    // 50000 cycles of two samples each; the bound only keeps a broken run from hanging.
    ASSERT_TRUE(
        eventually("the end message after the last cycle", shows_end_message, patience(300)));
    EXPECT_TRUE(
        shows_text(session().last(), 27, 1, "Press any key to continue", colour::light_grey));
    // Both samples (phase 0 and a whole turn) put the beam at the top of the ellipse.
    EXPECT_GT(count_index(session().last(), colour::light_green, 170, 65, 190, 85), 0)
        << save_picture(session().last(), "trace");
    // Checked before the key is sent, so that an exit seen afterwards can be put down to the key.
    ASSERT_TRUE(session().process().running()) << "the program ended without a key";
    ASSERT_TRUE(session().type("x"));
    const auto status = session().process().wait_for_exit(patience(5));
    ASSERT_TRUE(status) << "a key at the end message did not end the program";
    // An ordinary exit with code 0, not an end by a signal.
    EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << describe(*status);
}

// The simulator draws without pause while keys arrive, so the thread-sanitizer build runs
// this too.
class AnimationThreads : public Running {};

// Steers a single program through pause, x-y entry, time entry and end, in that order. The later
// checks depend on the earlier ones: the first entry must leave x-y mode on, so that g keeps the
// mode and t changes it.
TEST_F(AnimationThreads, PFreezesTheAnimationGAndTLeadToTheEntriesQEndsIt) {
    ASSERT_TRUE(enter_xy("200"));
    ASSERT_TRUE(animates());

    ASSERT_TRUE(pauses());
    const Shot paused = session().last();
    // The white rings around the current sample are erased in black as the animation moves on, so
    // the paused picture must hold one on each plot.
    EXPECT_GT(on_x_plot(paused, colour::white), 0) << "no plot spot on the x plot";
    EXPECT_GT(on_y_plot(paused, colour::white), 0) << "no plot spot on the y plot";
    ASSERT_TRUE(session().type("x"));
    EXPECT_TRUE(session().wait_until_changed(paused, patience(10)))
        << "a key did not end the pause";

    // g from x-y mode: the prompts go over the values shown, nothing is cleared.
    ASSERT_TRUE(session().type("g"));
    // begin_entry clears the rows only when the mode changes. Here it stays x-y, so the first
    // prompt stands in row 20 while row 21 still shows the old y values.
    ASSERT_TRUE(eventually("the x-y entry over the values shown", [](const Shot& s) {
        return asks(s, prompt::ux_j) && shows_text(s, 21, 5, "Uy(j)= 0 ", colour::light_magenta);
    }));
    ASSERT_TRUE(answers({{prompt::ux_j, "0"},
                         {prompt::ux_n, ".8"},
                         {prompt::tetax, "0"},
                         {prompt::fx, "3"},
                         {prompt::uy_j, "0"},
                         {prompt::uy_n, ".8"},
                         {prompt::tetay, "0"},
                         {prompt::fy, "2"},
                         {prompt::delay, "0"},
                         {prompt::points, "200"}}));
    ASSERT_TRUE(eventually("the new x-y values shown", [](const Shot& s) {
        return shows_text(s, 20, 35, "fx= 3 ", colour::light_red);
    }));
    ASSERT_TRUE(animates());

    // t from x-y mode: the area is cleared, and the mode switch lights at once.
    ASSERT_TRUE(session().type("t"));
    // Changing the mode blanks all four rows, and the first question is then the y channel's in
    // row 21, so row 20 stays empty. The switch takes the x colour before that question is asked,
    // which is why it can be checked while the prompt waits.
    ASSERT_TRUE(eventually("the time entry in a cleared area", [](const Shot& s) {
        return asks(s, prompt::uy_j) && read_text(s, 20, 5, 37) == std::string(37, ' ') &&
               index_at(s, probe::mode_switch) == colour::light_red;
    }));
    // Six answers instead of ten: the time entry asks nothing about the x channel.
    ASSERT_TRUE(answers({{prompt::uy_j, "0"},
                         {prompt::uy_n, ".8"},
                         {prompt::tetay, "0"},
                         {prompt::fy, "2"},
                         {prompt::delay, "0"},
                         {prompt::points, "200"}}));
    EXPECT_TRUE(eventually("time mode: no x values, X jack unlit, Y jack and switch lit",
                           [](const Shot& s) {
                               // show_parameters leaves out the x channel in time mode, so nothing
                               // is written in row 20 and the X jack keeps the unlit blue.
                               return read_text(s, 20, 5, 37) == std::string(37, ' ') &&
                                      shows_text(s, 21, 5, "Uy(j)= 0 ", colour::light_magenta) &&
                                      index_at(s, probe::x_jack) == colour::blue &&
                                      index_at(s, probe::y_jack) == colour::light_magenta &&
                                      index_at(s, probe::mode_switch) == colour::light_red;
                           }));
    ASSERT_TRUE(animates());

    // The animation takes a single key, without the carriage return that an entry needs.
    ASSERT_TRUE(session().type("q"));
    ASSERT_TRUE(eventually("the end message after q", shows_end_message));
    ASSERT_TRUE(session().type("x"));
    const auto status = session().process().wait_for_exit(patience(5));
    ASSERT_TRUE(status) << "a key at the end message did not end the program";
    EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << describe(*status);
}

class ClosingThreads : public Running {};

// Brings a fresh program into each waiting or drawing state in turn and closes its window there.
// Every state must meet the same closing bound.
TEST_F(ClosingThreads, EndsTheProcessAtOnceInEveryState) {
    // The state's name labels the failure messages; reach takes a newly started program to that
    // state and reports whether it got there.
    struct Case {
        const char* state;
        std::function<::testing::AssertionResult()> reach;
    };
    const Case cases[] = {
        {"the mode question", [this] { return eventually("the mode question", asks_mode); }},
        {"a parameter prompt",
         [this] {
             if (auto asked = eventually("the mode question", asks_mode); !asked) {
                 return asked;
             }
             session().type("g\r");
             return eventually("the first x-y prompt",
                               [](const Shot& s) { return asks(s, prompt::ux_j); });
         }},
        {"the animation",
         [this] {
             // The first step that fails is handed back with its own message, and the steps after
             // it are not run.
             auto entered = enter_xy("200");
             return entered ? animates() : entered;
         }},
        {"a pause",
         [this] {
             auto entered = enter_xy("200");
             auto running = entered ? animates() : entered;
             return running ? pauses() : running;
         }},
        {"the end message",
         [this] {
             auto entered = enter_xy("200");
             auto running = entered ? animates() : entered;
             if (!running) {
                 return running;
             }
             session().type("q");
             return eventually("the end message", shows_end_message);
         }},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Closing the window ends the program, so every case after the first needs a new one.
        if (!first) {
            ASSERT_TRUE(restart());
        }
        first = false;
        // A state that cannot be reached ends the whole test, whereas a slow close is only
        // recorded and the remaining states are still tried.
        ASSERT_TRUE(c.reach());
        EXPECT_TRUE(closes_within(closing_bound()));
    }
}

}  // namespace
}  // namespace e2e
