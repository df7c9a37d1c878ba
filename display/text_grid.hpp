#pragma once

namespace display {

inline constexpr int text_columns = 80;
inline constexpr int text_rows = 27;
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 14;

// The text cursor on the 8x14 grid. TODO: printing, line ends and scrolling.
struct TextGrid {
    int row = 1;
    int column = 1;
    bool held = false;
};

}  // namespace display
