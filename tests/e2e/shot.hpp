#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/picture/palette.hpp"

namespace e2e {

using core::Rgb;

// The pixels of a window as the X server holds them.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    // Caller keeps 0 <= x < width and 0 <= y < height.
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    friend bool operator==(const Shot&, const Shot&) = default;
};

// The palette entry with exactly this colour, or nothing. Entry 0 is taken to be black, as it
// is whenever the program waits for the user.
std::optional<int> palette_index(Rgb colour);
// -1 where the pixel is outside the shot or not a palette colour.
int index_at(const Shot& shot, int x, int y);

std::string describe(Rgb colour);

// One text cell read back: the printable character whose glyph it shows, the colour it is
// drawn in, and whether it is shown inverted (the entry's cursor block lies over it).
struct Cell {
    char character = '?';  // '?' also when nothing matched; `known` tells the two apart
    bool known = false;
    int colour = 0;  // 0 for a blank cell
    bool inverted = false;
};

// Cells are 8x14 pixels, rows 1-27 and columns 1-80 from the top left. Pixel row 0 is not
// compared: the picture's frame line is drawn over the top of the first text row.
Cell read_cell(const Shot& shot, int row, int column);
// The characters of `length` cells from (row, column); '?' for a cell that is no glyph.
std::string read_text(const Shot& shot, int row, int column, int length);
// The whole row with trailing blanks removed.
std::string read_row(const Shot& shot, int row);

// True when the cell shows `text[i]` in `colour`, for every i, not inverted.
bool shows_text(const Shot& shot, int row, int column, const std::string& text, int colour);

// The entry's cursor block: the cell shown inverted in `colour`.
bool shows_cursor(const Shot& shot, int row, int column, int colour);

// Number of pixels of palette colour `index` inside the inclusive rectangle.
int count_index(const Shot& shot, int index, int left, int top, int right, int bottom);

}  // namespace e2e
