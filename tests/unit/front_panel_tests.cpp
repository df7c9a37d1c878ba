/*
 * Checks what the front panel leaves behind once drawn: single pixels, cells of text with their
 * colours, and values in the simulator's state. The first test reaches the panel by running the
 * program until it waits. The others call start() and then draw_front_panel themselves, so that
 * they can change the state or the text colour in between and see what the drawing makes of it.
 */
#include "simulator/front_panel.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/picture/palette.hpp"
#include "simulator_fixture.hpp"

namespace {

namespace colour = core::colour;
using simulator_testing::PixelCase;
using simulator_testing::SimulatorRun;

using FrontPanel = SimulatorRun;

// The first screen: the front panel, with the mode question waiting for its answer.
TEST_F(FrontPanel, DrawsEachElementInOrderAndColour) {
    // The two assertions stop the test here if the run halts elsewhere, since the pixels below
    // describe only this screen.
    ASSERT_EQ(run(), simulator_testing::Outcome::Waiting);
    ASSERT_EQ(stage, simulator::Stage::ModeQuestion);
    // Each row gives x, y and the colour expected there. Points where shapes overlap show the
    // drawing order: at row 349 the cabinet's grey hides the white frame line at x 360, and the
    // line shows again at 361. Neighbouring points pin edges and dot patterns to the pixel, such
    // as grey at (30, 18) and the blue ground at (30, 19).
    const std::vector<PixelCase> cases = {
        {"left frame line reaches the bottom row", 0, 379, colour::white},
        {"strip below the frame stays black", 1, 379, colour::black},
        {"strip below the frame, right", 639, 379, colour::black},
        {"top frame line over the key legend", 380, 0, colour::white},
        {"right frame line", 639, 200, colour::white},
        {"bottom frame line beside the cabinet", 361, 349, colour::white},
        {"cabinet covers the bottom frame line", 360, 349, colour::light_grey},
        {"cabinet", 1, 1, colour::light_grey},
        {"bezel over the cabinet", 18, 8, colour::white},
        {"bezel, far corner", 342, 342, colour::white},
        {"scope face over the bezel", 20, 10, colour::dark_grey},
        {"CRT frame", 23, 13, colour::black},
        {"CRT area over its frame", 25, 15, colour::blue},
        {"CRT area, far corner", 335, 245, colour::blue},
        {"parameter box", 28, 263, colour::white},
        {"parameter box, far corner", 331, 324, colour::white},
        {"x plot axis top", 400, 22, colour::cyan},
        {"gap between axis and arrow tip", 400, 21, colour::black},
        {"x plot arrow tip", 400, 18, colour::cyan},
        {"x plot axis bottom", 400, 175, colour::cyan},
        {"below the x plot axis", 400, 176, colour::black},
        {"y plot axis top", 400, 182, colour::cyan},
        {"y plot axis bottom", 400, 335, colour::cyan},
        {"x plot time axis start", 390, 100, colour::cyan},
        {"x plot time axis end", 610, 100, colour::cyan},
        {"x plot time arrow", 605, 98, colour::cyan},
        {"y plot time arrow", 605, 262, colour::cyan},
        {"X jack outer ring, left", 75, 255, colour::blue},
        {"X jack outer ring, top", 80, 251, colour::blue},
        {"Y jack outer ring, right", 185, 255, colour::blue},
        {"X mark", 60, 255, colour::white},
        {"X mark, falling stroke alone", 57, 251, colour::white},
        {"X mark, rising stroke alone", 57, 259, colour::white},
        {"Y mark stem", 160, 258, colour::white},
        {"Y mark, left arm alone", 157, 251, colour::white},
        {"Y mark, right arm alone", 163, 251, colour::white},
        {"mode switch frame", 290, 250, colour::blue},
        {"mode switch sawtooth fall", 300, 255, colour::blue},
        {"switch cross", 260, 255, colour::white},
        {"vertical graticule line, first dot", 30, 18, colour::light_grey},
        {"vertical graticule line is dotted", 30, 19, colour::blue},
        {"horizontal graticule line starts at the CRT edge", 25, 20, colour::light_grey},
        {"horizontal graticule line is dotted", 26, 20, colour::blue},
        {"grey crossing of the centre row", 30, 130, colour::light_grey},
        {"vertical centre line over the graticule", 180, 22, colour::white},
        {"horizontal centre line over the graticule", 181, 130, colour::white},
        {"between the dots of the centre line", 182, 130, colour::blue},
    };
    expect_pixels(cases);
}

TEST_F(FrontPanel, LabelsTheKeysAndThePlots) {
    start();
    simulator::draw_front_panel(state, runtime);
    // The legend has 33 characters, so from column 47 it ends at column 79.
    const std::string legend = "g(x-y) t(y=f(x)) p(pauza) q(kraj)";
    EXPECT_EQ(text_at(1, 47, 33), legend);
    for (int i = 0; i < static_cast<int>(legend.size()); ++i) {
        const char c = legend[static_cast<std::size_t>(i)];
        // A blank shows no stroke whose colour could be checked.
        if (c != ' ') {
            // A key is the first character of a word: g, t, p and q, at columns 47, 54, 64 and 73.
            // Testing i == 0 first keeps the index i - 1 from wrapping below zero.
            const bool key = i == 0 || legend[static_cast<std::size_t>(i) - 1] == ' ';
            EXPECT_EQ(text_colour_at(1, 47 + i), key ? colour::light_red : colour::light_cyan)
                << "at " << c;
        }
    }
    struct Label {
        int row, column;
        const char* text;
    };
    for (const Label& label :
         {Label{3, 48, "Ux"}, Label{14, 48, "Uy"}, Label{9, 77, "t"}, Label{20, 77, "t"}}) {
        SCOPED_TRACE(label.text);
        // The label's own length sets how many cells are read: two for "Ux", one for "t".
        EXPECT_EQ(text_at(label.row, label.column, static_cast<int>(std::strlen(label.text))),
                  label.text);
        EXPECT_EQ(text_colour_at(label.row, label.column), colour::white);
    }
}

TEST_F(FrontPanel, SetsItsConstantsAndLeavesTextColourThree) {
    start();
    // None of the expected values is -1, so a field that the drawing fails to set is caught below.
    state.crt_centre_x = state.crt_centre_y = state.cycle_limit = -1;
    state.deflection_scale = state.plot_half_height = state.bezel_width = -1;
    // Starts from a colour other than cyan, so the cyan found afterwards must come from the
    // drawing.
    runtime.set_colour(colour::light_blue, 0);
    simulator::draw_front_panel(state, runtime);
    // The centre agrees with the CRT corners in the first test: (25 + 335) / 2 = 180 and (15 +
    // 245) / 2 = 130.
    EXPECT_EQ(state.crt_centre_x, 180);
    EXPECT_EQ(state.crt_centre_y, 130);
    EXPECT_EQ(state.cycle_limit, 50000);
    EXPECT_EQ(state.deflection_scale, 80);
    EXPECT_EQ(state.plot_half_height, 75);
    // This matches the step from the bezel at (18, 8) to the scope face at (20, 10) in the first
    // test.
    EXPECT_EQ(state.bezel_width, 2);
    EXPECT_EQ(runtime.foreground(), colour::cyan);
    EXPECT_EQ(picture().palette[0], (core::Rgb{0, 0, 0}));
}

TEST_F(FrontPanel, ModeSwitchShowsTheModeOfTheLastEntry) {
    struct Case {
        const char* name;
        float time_mode_on;
        int colour;
    };
    const Case cases[] = {{"x-y mode", 0, colour::blue}, {"time mode", 1, colour::light_red}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // Set after start() and before the drawing, which takes the switch's colour from it: blue
        // for 0, light red for 1.
        state.time_mode_on = c.time_mode_on;
        simulator::draw_front_panel(state, runtime);
        // The cross is the control: it must be white in both modes, so a change of colour that
        // spreads beyond the switch fails here.
        expect_pixels({{"frame", 275, 250, c.colour},
                       {"sawtooth ramp", 280, 258, c.colour},
                       {"sawtooth fall", 300, 256, c.colour},
                       {"cross stays white", 256, 250, colour::white}});
    }
}

}  // namespace
