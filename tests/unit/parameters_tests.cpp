/*
 * Drives the simulator through the mode question and the entry of the signal values, then checks
 * its state, the text in rows 20 to 23, text colours and single pixels. Input and stops are set up
 * first; run or animate then carries the program on until it waits for input that was not given or
 * reaches the stop. The outcome therefore tells whether an entry took exactly the values typed:
 * one refusal too many leaves it Waiting instead of Stopped. Later tests follow the values into
 * the display and into a second entry begun from the animation.
 */
#include "simulator/parameters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/picture/palette.hpp"
#include "simulator_fixture.hpp"

namespace {

namespace colour = core::colour;
using simulator::Stage;
using simulator_testing::Outcome;
using simulator_testing::Simulation;
using simulator_testing::SimulatorRun;

using Parameters = SimulatorRun;

// As wide as the rows that area_row returns: 37 characters, starting at column 5.
const std::string blank_row(37, ' ');

// Flattens the groups in order, so that a case can replace the x, y or pace values and keep valid
// ones for the rest. The order has to be the one in which the entry asks.
std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// 30 and 45 degrees in radians, pi/6 and pi/4, rounded to single precision.
constexpr float thirty_degrees = 0.523598790f;
constexpr float forty_five_degrees = 0.785398185f;

TEST_F(Parameters, ModeQuestionOffersBothModes) {
    ASSERT_EQ(run(), Outcome::Waiting);
    ASSERT_EQ(stage, Stage::ModeQuestion);
    EXPECT_EQ(text_at(20, 7, 34), "Da li se na osciloskopu  posmatra:");
    EXPECT_EQ(text_at(21, 7, 26), "- vrem. f-ja y=f(t) odg(t)");
    EXPECT_EQ(text_at(22, 7, 32), "- grafik sa signala x-y odg(g)? ");
    EXPECT_EQ(area_row(23), blank_row);
    struct Colour {
        int row, column, colour;
    };
    // The letter to type stands out in light red: the t of "odg(t)" is character 24, counted from
    // 0, of a line that starts in column 7, hence column 31, and the g in the next row is
    // character 28, hence column 35. The neighbouring columns show that the colour covers that one
    // letter.
    for (const Colour& c : {Colour{20, 7, colour::cyan}, Colour{21, 30, colour::cyan},
                            Colour{21, 31, colour::light_red}, Colour{21, 32, colour::cyan},
                            Colour{22, 35, colour::light_red}, Colour{22, 36, colour::cyan},
                            Colour{22, 37, colour::cyan}}) {
        EXPECT_EQ(text_colour_at(c.row, c.column), c.colour) << c.row << ", " << c.column;
    }
    EXPECT_EQ(runtime.text_grid().row(), 22);
    // The last line starts in column 7 and has 32 characters, its final blank included, so the
    // cursor stands at 7 + 32 = 39.
    EXPECT_EQ(runtime.text_grid().column(), 39) << "the answer follows \"? \"";
    // The points lie on the edges of the text area. They fit cells of 8 by 14 pixels: column 5
    // begins at x = 4 * 8 = 32, row 20 at y = 19 * 14 = 266, and row 23 ends at y = 321, one above
    // the last point.
    expect_pixels({{"the cleared area is black", 32, 266, colour::black},
                   {"inside the box's white border", 31, 266, colour::white},
                   {"below the area", 32, 322, colour::white}});
}

TEST(ParameterEntry, OnlyTheAnswerGChoosesXyMode) {
    struct Case {
        const char* answer;
        Stage entry;
    };
    // The comparison is exact: a capital G, a blank after the g and an empty answer all lead to
    // the time entry, without the question being asked again.
    const Case cases[] = {{"g", Stage::XyEntry},   {"G", Stage::TimeEntry},
                          {"t", Stage::TimeEntry}, {"x", Stage::TimeEntry},
                          {"", Stage::TimeEntry},  {"g ", Stage::TimeEntry}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer \"").append(c.answer).append("\""));
        Simulation run;
        run.type(c.answer);
        run.type("\r");
        ASSERT_EQ(run.run(), Outcome::Waiting);
        EXPECT_EQ(run.state.answer, c.answer);
        // Asserted because the next line reads the third stage, which is the entry that the answer
        // chose.
        ASSERT_EQ(run.stages.size(), 3u);
        EXPECT_EQ(run.stages[2], c.entry);
        const bool xy = c.entry == Stage::XyEntry;
        // The x channel has row 20 and the y channel row 21 in both modes, so a time entry starts
        // one row lower and leaves row 20 blank.
        const int prompt_row = xy ? 20 : 21;
        EXPECT_EQ(run.text_at(prompt_row, 5, 7), xy ? "Ux(j)= " : "Uy(j)= ");
        EXPECT_EQ(run.text_colour_at(prompt_row, 5),
                  xy ? colour::light_red : colour::light_magenta);
        EXPECT_EQ(run.area_row(22), blank_row) << "the question is cleared";
        EXPECT_EQ(run.area_row(xy ? 21 : 20), blank_row);
        run.expect_pixels({{"X jack unlit", 75, 255, colour::blue},
                           {"Y jack unlit", 175, 255, colour::blue},
                           {"mode switch", 275, 250, xy ? colour::blue : colour::light_red}});
    }
}

// The values in the order in which an x-y entry asks for them, so a row of numbers in a case reads
// like its typed list without the refused ones. The phases are in degrees as typed; the radians
// are checked in other tests.
struct Accepted {
    float ux_j, ux_n, tetax, fx, uy_j, uy_n, tetay, fy, delay, points;
};

// Compares exactly, without a tolerance: the state has to hold the very single-precision number
// that the literal in the case gives.
void expect_accepted(const simulator::SimulatorState& s, const Accepted& a) {
    EXPECT_EQ(s.ux_j, a.ux_j);
    EXPECT_EQ(s.ux_n, a.ux_n);
    EXPECT_EQ(s.tetax, a.tetax);
    EXPECT_EQ(s.fx, a.fx);
    EXPECT_EQ(s.uy_j, a.uy_j);
    EXPECT_EQ(s.uy_n, a.uy_n);
    EXPECT_EQ(s.tetay, a.tetay);
    EXPECT_EQ(s.fy, a.fy);
    EXPECT_EQ(s.animation_delay, a.delay);
    EXPECT_EQ(s.points_per_cycle, a.points);
}

// Every value of a whole x-y entry is typed; a value refused where it should be taken leaves
// the entry waiting, and one taken where it should be refused shifts the later values.
TEST(ParameterEntry, RefusedValuesAreAskedAgainUntilTheyFit) {
    // Three groups that are accepted as they stand; a case replaces the one that it is about.
    const std::vector<std::string> x = {"0", "1", "0", "1"};
    const std::vector<std::string> y = {"0", "1", "0", "1"};
    const std::vector<std::string> pace = {"0", "100"};
    struct Case {
        const char* name;
        std::vector<std::string> typed;
        Accepted accepted;
    };
    // The amplitude cases fit a bound of 1.00001 - |ux_j|. With 0.2 it is 0.80001, so 0.81 is
    // refused and 0.8 taken; with -3 it is -1.99999, so 0 is refused and -2 taken. The channels
    // differ at the bound itself: x refuses an equal value, y takes it. The delay limit is 2^24 =
    // 16777216, beyond which adding 1 to a float no longer changes it.
    const Case cases[] = {
        {"ux_j of 0.5 is taken",
         joined({{"0.5", "0.5", "0", "1"}, y, pace}),
         {0.5f, 0.5f, 0, 1, 0, 1, 0, 1, 0, 100}},
        {"ux_j of 0.6 is asked again",
         joined({{"0.6", "0.2", "0.8", "0", "1"}, y, pace}),
         {0.2f, 0.8f, 0, 1, 0, 1, 0, 1, 0, 100}},
        {"ux_j has no lower bound",
         joined({{"-0.9", "0.1", "0", "1"}, y, pace}),
         {-0.9f, 0.1f, 0, 1, 0, 1, 0, 1, 0, 100}},
        {"ux_n of 0.81 over ux_j 0.2 is asked again, ux_j stays",
         joined({{"0.2", "0.81", "0.8", "0", "1"}, y, pace}),
         {0.2f, 0.8f, 0, 1, 0, 1, 0, 1, 0, 100}},
        {"ux_j of -3 makes the bound negative",
         joined({{"-3", "0", "-2", "0", "1"}, y, pace}),
         {-3, -2, 0, 1, 0, 1, 0, 1, 0, 100}},
        {"ux_n equal to its rounded bound is asked again",
         joined({{"0", "1.00001", "1", "0", "1"}, y, pace}),
         {0, 1, 0, 1, 0, 1, 0, 1, 0, 100}},
        {"ux_n of 0.50001 over ux_j 0.5 is asked again",
         joined({{"0.5", "0.50001", "0.5", "0", "1"}, y, pace}),
         {0.5f, 0.5f, 0, 1, 0, 1, 0, 1, 0, 100}},
        {"a negative amplitude asks phase and frequency",
         joined({{"0.5", "-0.7", "30", "2"}, y, pace}),
         {0.5f, -0.7f, 30, 2, 0, 1, 0, 1, 0, 100}},
        {"fx below 1 is asked again",
         joined({{"0", "1", "0", "0.5", "1"}, y, pace}),
         {0, 1, 0, 1, 0, 1, 0, 1, 0, 100}},
        {"uy_j of 0.6 is asked again",
         joined({x, {"0.6", "0", "1", "0", "1"}, pace}),
         {0, 1, 0, 1, 0, 1, 0, 1, 0, 100}},
        {"uy_n equal to its rounded bound is taken",
         joined({x, {"0", "1.00001", "0", "1"}, pace}),
         {0, 1, 0, 1, 0, 1.00001f, 0, 1, 0, 100}},
        {"uy_n of 0.50001 over uy_j 0.5 is taken",
         joined({x, {"0.5", "0.50001", "0", "1"}, pace}),
         {0, 1, 0, 1, 0.5f, 0.50001f, 0, 1, 0, 100}},
        {"uy_n over its bound is asked again",
         joined({x, {"0.5", "0.50002", "0.5", "0", "1"}, pace}),
         {0, 1, 0, 1, 0.5f, 0.5f, 0, 1, 0, 100}},
        {"fy below 1 is asked again",
         joined({x, {"0", "1", "0", "0.99", "1.5"}, pace}),
         {0, 1, 0, 1, 0, 1, 0, 1.5f, 0, 100}},
        {"a delay the counter cannot reach is asked again",
         joined({x, y, {"16777218", "16777216", "100"}}),
         {0, 1, 0, 1, 0, 1, 0, 1, 16777216, 100}},
        {"no points per cycle are asked again",
         joined({x, y, {"0", "0", "-5"}}),
         {0, 1, 0, 1, 0, 1, 0, 1, 0, -5}},
        {"delay and points are otherwise taken as typed",
         joined({x, y, {"-5", "0.25"}}),
         {0, 1, 0, 1, 0, 1, 0, 1, -5, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        run.type("g\r");
        run.type_values(c.typed);
        // Stopping before the display leaves the state as the entry made it, and getting there at
        // all shows that no further value was asked for.
        run.stop_before = Stage::ParameterDisplay;
        ASSERT_EQ(run.run(), Outcome::Stopped) << "the entry did not take every value";
        expect_accepted(run.state, c.accepted);
        EXPECT_EQ(run.state.time_mode_on, 0);
        EXPECT_EQ(run.state.parameters_entered, 1);
    }
}

// Tests and benchmarks that begin after an entry set the state up without typing one; it must be
// the state the entry itself leaves, field by field.
TEST(ParameterEntry, LeavesTheStateThatTestsAndBenchmarksSetUp) {
    // A pointer to member lets one loop compare the fields of two states and name the one that
    // differs.
    struct Field {
        const char* name;
        float simulator::SimulatorState::*field;
    };
    using S = simulator::SimulatorState;
    // Only the fields listed here are compared. A field that the entry starts to set has to be
    // added, or set_as_entered can fall behind without a failure.
    const Field fields[] = {
        {"ux_j", &S::ux_j},
        {"ux_n", &S::ux_n},
        {"tetax", &S::tetax},
        {"tetax_rad", &S::tetax_rad},
        {"fx", &S::fx},
        {"uy_j", &S::uy_j},
        {"uy_n", &S::uy_n},
        {"tetay", &S::tetay},
        {"tetay_rad", &S::tetay_rad},
        {"fy", &S::fy},
        {"animation_delay", &S::animation_delay},
        {"points_per_cycle", &S::points_per_cycle},
        {"time_mode_on", &S::time_mode_on},
        {"parameters_entered", &S::parameters_entered},
    };
    struct Case {
        const char* name;
        const char* mode;
        std::vector<std::string> typed;
        simulator_testing::Signals signals;
        float points_per_cycle;
        float time_mode_on;
        float animation_delay;
    };
    // The typed list repeats the signals in the order of the questions, followed by the delay and
    // the points per cycle. The time entry types six values instead of ten, and its signals leave
    // the x fields at their defaults, which a fresh state has to match.
    const Case cases[] = {
        {"an x-y entry",
         "g\r",
         {"0.3", "0.5", "30", "3", "-0.2", "0.7", "45", "2", "7", "100"},
         {.ux_j = 0.3f,
          .ux_n = 0.5f,
          .tetax = 30,
          .fx = 3,
          .uy_j = -0.2f,
          .uy_n = 0.7f,
          .tetay = 45,
          .fy = 2},
         100,
         0,
         7},
        {"the ellipse",
         "g\r",
         {"0", "1", "0", "1", "0", "1", "90", "1", "0", "100"},
         simulator_testing::ellipse,
         100,
         0,
         0},
        {"a time entry, the x channel untouched",
         "t\r",
         {"0.1", "0.5", "45", "2", "0", "8"},
         {.uy_j = 0.1f, .uy_n = 0.5f, .tetay = 45, .fy = 2},
         8,
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        run.type(c.mode);
        run.type_values(c.typed);
        run.stop_before = Stage::ParameterDisplay;
        ASSERT_EQ(run.run(), Outcome::Stopped) << "the entry did not take every value";

        // Starts from a fresh state like the simulation's own, so fields that the entry leaves
        // alone, such as the x channel in time mode, have to agree as well.
        simulator::SimulatorState set_up;
        simulator_testing::set_as_entered(set_up, c.signals, c.points_per_cycle, c.time_mode_on,
                                          c.animation_delay);
        for (const Field& f : fields) {
            EXPECT_EQ(run.state.*f.field, set_up.*f.field) << f.name;
        }
    }
}

TEST(ParameterEntry, TimeEntryChecksTheYChannelAlike) {
    struct Case {
        const char* name;
        std::vector<std::string> typed;
        float uy_j, uy_n;
    };
    // Four values for the y channel, then delay and points. The first case has a seventh value
    // because its 0.6 is refused; the second shows that y takes a value equal to its bound in time
    // mode too.
    const Case cases[] = {
        {"uy_j of 0.6 is asked again", {"0.6", "0.5", "0.5", "0", "1", "0", "10"}, 0.5f, 0.5f},
        {"uy_n equal to its rounded bound is taken",
         {"0", "1.00001", "0", "1", "0", "10"},
         0,
         1.00001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        run.type("t\r");
        run.type_values(c.typed);
        run.stop_before = Stage::ParameterDisplay;
        ASSERT_EQ(run.run(), Outcome::Stopped);
        EXPECT_EQ(run.state.uy_j, c.uy_j);
        EXPECT_EQ(run.state.uy_n, c.uy_n);
        EXPECT_EQ(run.state.time_mode_on, 1);
        EXPECT_EQ(run.state.parameters_entered, 1);
    }
}

TEST_F(Parameters, RefusedValueIsAskedAgainOverItsOwnEcho) {
    type("g\r0.6\r");
    ASSERT_EQ(run(), Outcome::Waiting);
    // The value is stored before it is checked, so a refused one stays in the state until the next
    // answer replaces it.
    EXPECT_EQ(state.ux_j, 0.6f);
    EXPECT_EQ(text_at(20, 5, 7), "Ux(j)= ");
    // The echo of 0.6 is " .6" and two blanks, written from column 11, which puts the 6 in column
    // 13. The new prompt ends in column 11 and does not reach it.
    EXPECT_EQ(text_at(20, 13, 3), "6  ") << "the echo's rest stands after the new prompt";
    EXPECT_EQ(text_colour_at(20, 5), colour::light_red);
    EXPECT_EQ(runtime.text_grid().row(), 20);
    EXPECT_EQ(runtime.text_grid().column(), 12);
    for (const int row : {21, 22, 23}) {
        EXPECT_EQ(area_row(row), blank_row) << "no message in row " << row;
    }
}

TEST_F(Parameters, EchoesEndInTwoBlanks) {
    // The shorter echo of the accepted delay leaves the end of the refused one standing.
    type("g\r");
    // 20000000 is more than 2^24 and is refused, so the delay is asked twice, and the 5 answers
    // the second time.
    type_values({"0", "1", "0", "1", "0", "1", "0", "1", "20000000", "5"});
    ASSERT_EQ(run(), Outcome::Waiting);
    // The refused delay was echoed as " 2E+07" and two blanks. The accepted " 5" with its two
    // blanks covers the first four of those characters and leaves "07" and its blanks.
    EXPECT_EQ(text_at(22, 9, 34), "Brzina animacije (0-1000): 5  07  ");
    EXPECT_EQ(text_colour_at(22, 9), colour::light_blue);
    EXPECT_EQ(text_at(23, 7, 29), "Broj tacaka za jedan ciklus: ");
}

TEST_F(Parameters, ZeroAmplitudeSkipsPhaseAndFrequency) {
    // Values other than zero beforehand, so that the zeros below have to come from the entry and
    // not from a fresh state.
    state.tetax = 30;
    state.tetax_rad = 0.5f;
    state.fx = 2;
    type("g\r0.1\r0\r");
    ASSERT_EQ(run(), Outcome::Waiting);
    // The zeros for phase and frequency are shown though nobody typed them: two typed values
    // complete the row. The skip depends on the amplitude being exactly 0, as a negative one still
    // asks for both.
    EXPECT_EQ(area_row(20), "Ux(j)= .1 Ux(n)= 0  tetax= 0  fx= 0  ");
    EXPECT_EQ(state.tetax, 0);
    EXPECT_EQ(state.tetax_rad, 0);
    EXPECT_EQ(state.fx, 0);
    EXPECT_EQ(text_at(21, 5, 7), "Uy(j)= ") << "the y channel is asked next";
    expect_pixels(
        {{"X jack lit", 75, 255, colour::light_red}, {"Y jack unlit", 175, 255, colour::blue}});
}

TEST_F(Parameters, DisplayShowsTheValuesWithOneBlankAndLightsTheJacks) {
    type("g\r");
    type_values({"0.2", "0.5", "30", "2", "-0.1", "0.25", "45", "1.5", "3", "50"});
    stop_at_step(1);
    ASSERT_EQ(run(), Outcome::Stopped);
    EXPECT_EQ(area_row(20), "Ux(j)= .2 Ux(n)= .5 tetax= 30 fx= 2  ");
    // The four labels start in columns 5, 15, 25 and 35. " .25" fills its field to the last
    // column, so "tetay=" follows without a blank, and a minus takes the place of the blank before
    // a positive number.
    EXPECT_EQ(text_at(21, 5, 38), "Uy(j)=-.1 Uy(n)= .25tetay= 45 fy= 1.5 ");
    EXPECT_EQ(text_at(22, 9, 30), "Brzina animacije (0-1000): 3  ");
    EXPECT_EQ(text_at(23, 7, 33), "Broj tacaka za jedan ciklus: 50  ");
    struct Colour {
        int row, column, colour;
    };
    // The first and the last label of both signal rows are sampled, to show that the channel's
    // colour holds along the whole row.
    for (const Colour& c :
         {Colour{20, 5, colour::light_red}, Colour{20, 35, colour::light_red},
          Colour{21, 5, colour::light_magenta}, Colour{21, 35, colour::light_magenta},
          Colour{22, 9, colour::light_blue}, Colour{23, 7, colour::light_blue}}) {
        EXPECT_EQ(text_colour_at(c.row, c.column), c.colour) << c.row << ", " << c.column;
    }
    EXPECT_EQ(state.tetax_rad, thirty_degrees);
    EXPECT_EQ(state.tetay_rad, forty_five_degrees);
    expect_pixels({{"X jack lit", 75, 255, colour::light_red},
                   {"Y jack lit", 175, 255, colour::light_magenta},
                   {"switch in x-y colouring", 275, 250, colour::blue}});
}

// Phases become radians with the program's own digits of pi, 3.141592654, as every recorded
// animation has them: at 79 and -158 degrees they give another single-precision value than
// the digits 3.14159265 would.
TEST_F(Parameters, PhasesBecomeRadiansWithTheProgramsOwnPi) {
    type("g\r");
    type_values({"0", "0.5", "79", "1", "0", "0.5", "-158", "1", "0", "10"});
    stop_at_step(1);
    ASSERT_EQ(run(), Outcome::Stopped);
    // -158 is -2 * 79, so the second expected value is the first one times -2, a step that binary
    // floating point makes without rounding.
    EXPECT_EQ(state.tetax_rad, 1.37881017f);
    EXPECT_EQ(state.tetay_rad, -2.75762033f);
}

TEST_F(Parameters, TimeEntryLeavesTheXChannelAlone) {
    type("g\r");
    type_values({"0.3", "0.5", "30", "2", "0", "1", "0", "1", "0", "100"});
    // The first entry fills the x channel; the t pressed during the animation then opens a time
    // entry, which asks for the y channel, delay and points only.
    press('t', 2);
    type_values({"0.1", "0.5", "0", "1", "0", "100"});
    stop_at_animation(2);
    ASSERT_EQ(run(), Outcome::Stopped);
    ASSERT_EQ(stages.back(), Stage::Animation);
    EXPECT_EQ(state.time_mode_on, 1);
    // The x values of the first entry survive in the state, radians included, although their row
    // on the screen is blank and the X jack is unlit.
    EXPECT_EQ(state.ux_j, 0.3f);
    EXPECT_EQ(state.ux_n, 0.5f);
    EXPECT_EQ(state.tetax, 30);
    EXPECT_EQ(state.tetax_rad, thirty_degrees);
    EXPECT_EQ(state.fx, 2);
    EXPECT_EQ(area_row(20), blank_row);
    EXPECT_EQ(text_at(21, 5, 37), "Uy(j)= .1 Uy(n)= .5 tetay= 0  fy= 1  ");
    EXPECT_EQ(text_at(22, 9, 30), "Brzina animacije (0-1000): 0  ");
    EXPECT_EQ(text_at(23, 7, 34), "Broj tacaka za jedan ciklus: 100  ");
    expect_pixels({{"X jack unlit", 75, 255, colour::blue},
                   {"Y jack lit", 175, 255, colour::light_magenta},
                   {"switch lit", 275, 250, colour::light_red}});
}

TEST(ParameterEntry, AreaIsClearedOnlyWhenTheModeChanges) {
    // The area is cleared when the key names the other mode. Otherwise the old display stays, and
    // the new prompts are written over it.
    struct Case {
        const char* name;
        float time_mode_on;
        char key;
        bool cleared;
        // Where the second step, 3.6 degrees in, left the beam spot: across the CRT centre in
        // x-y mode, near the left end of the sweep in time mode.
        core::Point beam_spot;
    };
    const Case cases[] = {
        {"g in x-y mode", 0, 'g', false, {189, 123}},
        {"t in x-y mode", 0, 't', true, {189, 123}},
        {"t in time mode", 1, 't', false, {34, 123}},
        {"g in time mode", 1, 'g', true, {34, 123}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation run;
        // Sets the state up as after an entry, without typing one. At 100 points per cycle a step
        // is 360 / 100 = 3.6 degrees, which gives the beam positions in the cases.
        run.entered({.ux_n = 1, .fx = 1, .uy_n = 1, .fy = 1}, 100, c.time_mode_on);
        run.press(c.key, 1);
        ASSERT_EQ(run.animate(), Outcome::Waiting);
        EXPECT_EQ(run.steps, 2);
        EXPECT_EQ(run.stage, c.key == 'g' ? Stage::XyEntry : Stage::TimeEntry);
        // Row 23 is the last one to be asked, so while the first prompt waits it still shows
        // whether the area was cleared. The two leading blanks are columns 5 and 6, before the
        // text in column 7.
        EXPECT_EQ(run.area_row(23),
                  c.cleared ? blank_row : "  Broj tacaka za jedan ciklus: 100   ");
        EXPECT_EQ(run.state.time_mode_on, c.key == 't' ? 1 : 0);
        run.expect_pixels(
            {{"X jack unlit", 75, 255, colour::blue}, {"Y jack unlit", 175, 255, colour::blue}});
        EXPECT_EQ(run.text_at(c.key == 'g' ? 20 : 21, 5, 7), c.key == 'g' ? "Ux(j)= " : "Uy(j)= ");
        run.expect_pixels(
            {{"the last beam spot stays", c.beam_spot.x + 5, c.beam_spot.y, colour::white}});
    }
}

TEST(ParameterEntry, FrequencyEchoEndsInOneBlank) {
    // Typed over the display of fx = 1.5: one blank after the shorter number leaves the 5.
    Simulation run;
    run.entered({.ux_n = 1, .fx = 1.5f, .uy_n = 1, .fy = 1}, 100);
    run.press('g', 1);
    run.type_values({"0", "1", "0", "2"});
    ASSERT_EQ(run.animate(), Outcome::Waiting);
    // The display had " 1.5" in columns 38 to 41. The echo " 2" with one blank covers 38 to 40, so
    // the 5 in column 41 stays; a second blank would have erased it.
    EXPECT_EQ(run.text_at(20, 35, 8), "fx= 2 5 ");
    EXPECT_EQ(run.text_at(20, 5, 20), "Ux(j)= 0  Ux(n)= 1  ");
}

}  // namespace
