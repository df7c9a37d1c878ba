#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/picture/picture.hpp"
#include "core/picture/text_cells.hpp"

namespace core {

inline constexpr int cell_width = 8;
inline constexpr int cell_height = 14;
// Rows 1 to 26 scroll; row 27 is reached only by placing the cursor there.
inline constexpr int scrolling_rows = 26;

enum class LineEnd { No, Yes };

// One printing of a text in progress. Printing stops after each code 7 so that the caller can
// pause without holding the picture's lock, and goes on when called again with the same job.
struct PrintJob {
    std::string_view text;
    LineEnd line_end = LineEnd::No;
    // Set by every call that altered a pixel.
    bool changed = false;

    // Kept between the calls of one printing.
    std::size_t next = 0;
    bool begun = false;
    bool final_line_end = false;
};

// The text cursor on the 80 x 27 grid of 8 x 14 cells, and printing at it. The cursor is
// always on the grid. `held` means a character has just been printed in column 80 and the
// line end it calls for has not been made yet: the next text makes it.
class TextGrid {
  public:
    int row() const { return row_; }
    int column() const { return column_; }
    bool held() const { return held_; }
    int top_row() const { return top_; }
    int bottom_row() const { return bottom_; }

    // Refused, leaving the cursor where it is, outside rows 1..27 and columns 1..80.
    bool locate(int row, int column);
    // Row 1, column 1.
    void home();
    // A line end below `bottom` scrolls rows top..bottom; caller keeps 1 <= top <= bottom <= 27.
    void set_scrolling_rows(int top, int bottom);

    // Prints `job.text` at the cursor in `colour` and, when asked, finishes with a line end.
    // Returns true when it stopped after a code 7, which the caller honours with a pause before
    // calling again; false when the job is done.
    //
    // Codes 9-13 and 28-31 steer the cursor instead of being drawn: 9 to the next tab stop
    // (every 8 columns, at most column 80), 10 and 13 a line end, 11 to the first column of the
    // top row, 12 clears the scrolling rows and goes there too, 28/29/30/31 one cell right,
    // left, up and down, stopping at the edges.
    bool print(Picture& picture, PrintJob& job, std::uint8_t colour);

    // Column 1 of the next row; below the bottom row the scrolling rows move up one row and the
    // bottom row is filled with index 0. Returns whether pixels moved.
    bool line_end(Picture& picture);

  private:
    bool draw(Picture& picture, std::uint8_t code, std::uint8_t colour) const;
    bool control(Picture& picture, std::uint8_t code);

    int row_ = 1;
    int column_ = 1;
    bool held_ = false;
    int top_ = 1;
    int bottom_ = scrolling_rows;
};

// Paints the cell at (row, column): glyph pixels in `colour`, the rest index 0, and keeps its
// code as the cell's text. Caller keeps the cell on the grid. Returns whether a pixel changed.
bool paint_cell(Picture& picture, int row, int column, std::uint8_t code, std::uint8_t colour);

// Exclusive-or of every pixel of the cell with `mask`; doing it twice restores the cell.
void invert_cell(Picture& picture, int row, int column, std::uint8_t mask);

}  // namespace core
