#include "simulator/front_panel.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator_fixture.hpp"

namespace {

using simulator_testing::PixelCase;
using simulator_testing::SimulatorRun;

using FrontPanel = SimulatorRun;

// The first screen: the front panel, with the mode question waiting for its answer.
TEST_F(FrontPanel, DrawsEachElementInOrderAndColour) {
    ASSERT_EQ(run(), simulator_testing::Outcome::Waiting);
    ASSERT_EQ(stage, simulator::Stage::ModeQuestion);
    const std::vector<PixelCase> cases = {
        {"left frame line reaches the bottom row", 0, 379, 15},
        {"strip below the frame stays black", 1, 379, 0},
        {"strip below the frame, right", 639, 379, 0},
        {"top frame line over the key legend", 380, 0, 15},
        {"right frame line", 639, 200, 15},
        {"bottom frame line beside the cabinet", 361, 349, 15},
        {"cabinet covers the bottom frame line", 360, 349, 7},
        {"cabinet", 1, 1, 7},
        {"bezel over the cabinet", 18, 8, 15},
        {"bezel, far corner", 342, 342, 15},
        {"scope face over the bezel", 20, 10, 8},
        {"CRT frame", 23, 13, 0},
        {"CRT area over its frame", 25, 15, 1},
        {"CRT area, far corner", 335, 245, 1},
        {"parameter box", 28, 263, 15},
        {"parameter box, far corner", 331, 324, 15},
        {"x plot axis top", 400, 22, 3},
        {"gap between axis and arrow tip", 400, 21, 0},
        {"x plot arrow tip", 400, 18, 3},
        {"x plot axis bottom", 400, 175, 3},
        {"below the x plot axis", 400, 176, 0},
        {"y plot axis top", 400, 182, 3},
        {"y plot axis bottom", 400, 335, 3},
        {"x plot time axis start", 390, 100, 3},
        {"x plot time axis end", 610, 100, 3},
        {"x plot time arrow", 605, 98, 3},
        {"y plot time arrow", 605, 262, 3},
        {"X jack outer ring, left", 75, 255, 1},
        {"X jack outer ring, top", 80, 251, 1},
        {"Y jack outer ring, right", 185, 255, 1},
        {"X mark", 60, 255, 15},
        {"X mark, falling stroke alone", 57, 251, 15},
        {"X mark, rising stroke alone", 57, 259, 15},
        {"Y mark stem", 160, 258, 15},
        {"Y mark, left arm alone", 157, 251, 15},
        {"Y mark, right arm alone", 163, 251, 15},
        {"mode switch frame", 290, 250, 1},
        {"mode switch sawtooth fall", 300, 255, 1},
        {"switch cross", 260, 255, 15},
        {"vertical graticule line, first dot", 30, 18, 7},
        {"vertical graticule line is dotted", 30, 19, 1},
        {"horizontal graticule line starts at the CRT edge", 25, 20, 7},
        {"horizontal graticule line is dotted", 26, 20, 1},
        {"grey crossing of the centre row", 30, 130, 7},
        {"vertical centre line over the graticule", 180, 22, 15},
        {"horizontal centre line over the graticule", 181, 130, 15},
        {"between the dots of the centre line", 182, 130, 1},
    };
    expect_pixels(cases);
}

TEST_F(FrontPanel, LabelsTheKeysAndThePlots) {
    start();
    simulator::draw_front_panel(state, runtime);
    const std::string legend = "g(x-y) t(y=f(x)) p(pauza) q(kraj)";
    EXPECT_EQ(text_at(1, 47, 33), legend);
    for (int i = 0; i < static_cast<int>(legend.size()); ++i) {
        const char c = legend[static_cast<std::size_t>(i)];
        if (c != ' ') {
            const bool key = i == 0 || legend[static_cast<std::size_t>(i) - 1] == ' ';
            EXPECT_EQ(text_colour_at(1, 47 + i), key ? 12 : 11) << "at " << c;
        }
    }
    struct Label {
        int row, column;
        const char* text;
    };
    for (const Label& label :
         {Label{3, 48, "Ux"}, Label{14, 48, "Uy"}, Label{9, 77, "t"}, Label{20, 77, "t"}}) {
        SCOPED_TRACE(label.text);
        EXPECT_EQ(text_at(label.row, label.column, static_cast<int>(std::strlen(label.text))),
                  label.text);
        EXPECT_EQ(text_colour_at(label.row, label.column), 15);
    }
}

TEST_F(FrontPanel, SetsItsConstantsAndLeavesTextColourThree) {
    start();
    state.crt_centre_x = state.crt_centre_y = state.cycle_limit = -1;
    state.deflection_scale = state.plot_half_height = state.bezel_width = -1;
    runtime.set_colour(9, 0);
    simulator::draw_front_panel(state, runtime);
    EXPECT_EQ(state.crt_centre_x, 180);
    EXPECT_EQ(state.crt_centre_y, 130);
    EXPECT_EQ(state.cycle_limit, 50000);
    EXPECT_EQ(state.deflection_scale, 80);
    EXPECT_EQ(state.plot_half_height, 75);
    EXPECT_EQ(state.bezel_width, 2);
    EXPECT_EQ(runtime.foreground(), 3);
    EXPECT_EQ(picture().palette[0], (display::Rgb{0, 0, 0}));
}

TEST_F(FrontPanel, ModeSwitchShowsTheModeOfTheLastEntry) {
    struct Case {
        const char* name;
        float time_mode_on;
        int colour;
    };
    const Case cases[] = {{"x-y mode", 0, 1}, {"time mode", 1, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        state.time_mode_on = c.time_mode_on;
        simulator::draw_front_panel(state, runtime);
        expect_pixels({{"frame", 275, 250, c.colour},
                       {"sawtooth ramp", 280, 258, c.colour},
                       {"sawtooth fall", 300, 256, c.colour},
                       {"cross stays white", 256, 250, 15}});
    }
}

}  // namespace
