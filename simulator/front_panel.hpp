#pragma once

#include "core/runtime/runtime.hpp"
#include "simulator/canvas.hpp"
#include "simulator/colour.hpp"
#include "simulator/state.hpp"

namespace simulator {

// Clears the picture and draws the whole oscilloscope; leaves the text colour cyan on the
// background colour. Sets the CRT's centre, the cycle limit, the deflection scale, the plots'
// half height and the bezel width, which no other stage sets and every later one reads.
void draw_front_panel(SimulatorState& state, core::Runtime& runtime);

// The white lines along the top, right and left edges of the picture and along y = 349, in the
// current foreground colour; start-up draws them too.
void draw_picture_frame(Canvas& canvas);

// Where the two input jacks sit; the dialogue lights and dims them.
inline constexpr double x_jack_centre_x = 80;
inline constexpr double y_jack_centre_x = 180;
inline constexpr double jack_centre_y = 255;

// A jack not lit by the dialogue, and the mode switch in x-y mode, take the CRT area's blue.
inline constexpr int unlit_colour = colour::blue;

// The three rings of a jack, outermost first.
void draw_jack(Canvas& canvas, double centre_x, int colour);

// The switch's frame and sawtooth in `colour`, then its white cross.
void draw_mode_switch(Canvas& canvas, int colour);

// The text colour `foreground` on the state's background colour.
void set_text_colour(const SimulatorState& state, core::Runtime& runtime, int foreground);

}  // namespace simulator
