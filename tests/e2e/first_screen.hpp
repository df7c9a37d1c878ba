/*
 * Holds the expected picture as two constant tables: single pixels for the drawn shapes, and runs
 * of character cells for the texts. A check walks each table and compares one entry at a time with
 * a picture, using the entry's name or text to say where they differ. The question's cursor block
 * is in neither table and has to be checked separately.
 */
#pragma once

// The first screen as it waits for the mode question's answer: the front panel in its palette
// colours, the key legend, the labels and the question. The end-to-end tests check it in full,
// and first_screen_check recognises the program's window by it.

#include "dialogue.hpp"

namespace e2e::first_screen {

// The position is in window pixels and the colour is a palette index, compared for equality.
struct PanelPixel {
    const char* name;
    Probe at;
    int colour;
};

// Many points sit at an edge, so that a shape shifted by one pixel is noticed: the CRT frame is
// probed at x 24 and y 246, just outside the area that runs from x 25 to y 245, and the graticule
// at a dot and at the gap right below it. The jacks and the switch are listed unlit, so the table
// holds only until an entry lights them.
inline constexpr PanelPixel panel[] = {
    {"frame, top edge", {500, 0}, colour::white},
    {"frame, right edge", {639, 200}, colour::white},
    {"frame, bottom line right of the cabinet", {500, 349}, colour::white},
    {"frame, left edge down to the last row", {0, 379}, colour::white},
    {"black strip below the frame", {300, 365}, colour::black},
    {"cabinet, left of the bezel", {10, 200}, colour::light_grey},
    {"cabinet, over the frame's bottom line", {100, 349}, colour::light_grey},
    {"cabinet, right of the bezel", {350, 200}, colour::light_grey},
    {"bezel, left", {19, 200}, colour::white},
    {"bezel, bottom", {200, 341}, colour::white},
    {"scope face, left of the CRT frame", {21, 100}, colour::dark_grey},
    {"scope face, below the parameter box", {200, 335}, colour::dark_grey},
    {"CRT frame, left", {24, 100}, colour::black},
    {"CRT frame, bottom", {100, 246}, colour::black},
    {"CRT area between graticule lines", {45, 31}, colour::blue},
    {"graticule, first dot of a vertical line", {30, 18}, colour::light_grey},
    {"graticule, gap in a vertical line", {30, 19}, colour::blue},
    {"graticule, dot of a horizontal line", {29, 42}, colour::light_grey},
    {"vertical centre line over the graticule", {180, 26}, colour::white},
    {"horizontal centre line", {181, 130}, colour::white},
    {"parameter box border", {29, 264}, colour::white},
    {"parameter area, cleared", {33, 267}, colour::black},
    {"X jack, outer ring, unlit", probe::x_jack, colour::blue},
    {"X jack, inner ring", {78, 255}, colour::blue},
    {"X jack, between the rings", {76, 255}, colour::dark_grey},
    {"X mark", {60, 255}, colour::white},
    {"Y jack, outer ring, unlit", probe::y_jack, colour::blue},
    {"Y mark, its stem", {160, 258}, colour::white},
    {"mode switch, unlit before the first entry", probe::mode_switch, colour::blue},
    {"mode switch, sawtooth fall", {300, 255}, colour::blue},
    {"switch cross", {260, 255}, colour::white},
    {"x signal plot, vertical axis", {400, 50}, colour::cyan},
    {"x signal plot, arrow tip", {400, 18}, colour::cyan},
    {"y signal plot, time axis", {500, 260}, colour::cyan},
};

// Row and column count character cells, not pixels, and one entry has one colour.
struct ShownText {
    int row;
    int column;
    const char* text;
    int colour;
};

// A line that changes colour is split into runs that join without a gap: "(x-y) " takes columns 48
// to 53 and "t" follows at 54. On row 22 the last run, ")? ", ends at column 38, right before the
// answer's column 39.
inline constexpr ShownText texts[] = {
    {1, 47, "g", colour::light_red},
    {1, 48, "(x-y) ", colour::light_cyan},
    {1, 54, "t", colour::light_red},
    {1, 55, "(y=f(x)) ", colour::light_cyan},
    {1, 64, "p", colour::light_red},
    {1, 65, "(pauza) ", colour::light_cyan},
    {1, 73, "q", colour::light_red},
    {1, 74, "(kraj)", colour::light_cyan},
    {3, 48, "Ux", colour::white},
    {14, 48, "Uy", colour::white},
    {9, 77, "t", colour::white},
    {20, 77, "t", colour::white},
    {20, 7, "Da li se na osciloskopu  posmatra:", colour::cyan},
    {21, 7, "- vrem. f-ja y=f(t) odg(", colour::cyan},
    {21, 31, "t", colour::light_red},
    {21, 32, ")", colour::cyan},
    {22, 7, "- grafik sa signala x-y odg(", colour::cyan},
    {22, 35, "g", colour::light_red},
    {22, 36, ")? ", colour::cyan},
};

}  // namespace e2e::first_screen
