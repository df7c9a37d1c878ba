#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

inline constexpr int text_columns = 80;
inline constexpr int text_rows = 27;

// The character code that text printing last put in each cell of the text grid, 0 where none
// stands since the cell was cleared: the text as the program printed it, for readers of text
// rather than of pixels. Only the text grid's printing, line ends and clearing change it;
// lines and boxes drawn over a cell leave its code.
struct TextCells {
    std::array<std::uint8_t, std::size_t{text_columns} * text_rows> codes{};

    // Caller keeps 1 <= row <= text_rows and 1 <= column <= text_columns.
    std::uint8_t& at(int row, int column) { return codes[index(row, column)]; }
    std::uint8_t at(int row, int column) const { return codes[index(row, column)]; }

    friend bool operator==(const TextCells&, const TextCells&) = default;

  private:
    static std::size_t index(int row, int column) {
        return static_cast<std::size_t>(row - 1) * text_columns +
               static_cast<std::size_t>(column - 1);
    }
};

// Row `row` (1..27) as UTF-8: each code as the PC character set's character, code 0 as a
// blank, with the blanks at its end left out. Empty for a row off the grid.
std::string row_text(const TextCells& cells, int row);

}  // namespace core
