#include "shot.hpp"

#include <array>
#include <cstdio>

#include "display/font.hpp"
#include "display/text_grid.hpp"

namespace e2e {

namespace {

constexpr int first_printable = 32;
constexpr int last_printable = 126;

// The glyph rows that a cell at `row` shows as drawn; the frame line covers the first one
// of the top row.
int first_compared_line(int row) { return row == 1 ? 1 : 0; }

constexpr std::size_t cell_pixels =
    static_cast<std::size_t>(display::cell_width) * static_cast<std::size_t>(display::cell_height);
using CellMap = std::array<bool, cell_pixels>;

std::size_t pixel_in_cell(int line, int bit) {
    return static_cast<std::size_t>(line) * static_cast<std::size_t>(display::cell_width) +
           static_cast<std::size_t>(bit);
}

bool glyph_matches(const display::Glyph& glyph, const CellMap& lit, int row) {
    for (int line = first_compared_line(row); line < display::cell_height; ++line) {
        for (int bit = 0; bit < display::cell_width; ++bit) {
            const bool on = ((glyph[static_cast<std::size_t>(line)] >> (7 - bit)) & 1) != 0;
            if (on != lit[pixel_in_cell(line, bit)]) {
                return false;
            }
        }
    }
    return true;
}

std::optional<char> match_glyph(const CellMap& lit, int row) {
    for (int code = first_printable; code <= last_printable; ++code) {
        if (glyph_matches(display::glyph(static_cast<std::uint8_t>(code)), lit, row)) {
            return static_cast<char>(code);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> palette_index(Rgb colour) {
    static const display::Palette palette = display::default_palette();
    for (int i = 0; i < display::palette_size; ++i) {
        if (palette[static_cast<std::size_t>(i)] == colour) {
            return i;
        }
    }
    return std::nullopt;
}

int index_at(const Shot& shot, int x, int y) {
    if (!shot.contains(x, y)) {
        return -1;
    }
    return palette_index(shot.at(x, y)).value_or(-1);
}

std::string describe(Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

Cell read_cell(const Shot& shot, int row, int column) {
    Cell cell;
    const int left = (column - 1) * display::cell_width;
    const int top = (row - 1) * display::cell_height;
    // A cell holds index 0 and at most one other colour, whichever way round.
    int other = 0;
    std::array<int, cell_pixels> indices{};
    for (int line = first_compared_line(row); line < display::cell_height; ++line) {
        for (int bit = 0; bit < display::cell_width; ++bit) {
            const int index = index_at(shot, left + bit, top + line);
            if (index < 0 || (index != 0 && other != 0 && index != other)) {
                return cell;
            }
            if (index != 0) {
                other = index;
            }
            indices[pixel_in_cell(line, bit)] = index;
        }
    }
    cell.colour = other;
    CellMap lit{};
    for (std::size_t i = 0; i < lit.size(); ++i) {
        lit[i] = indices[i] != 0;
    }
    if (const auto c = match_glyph(lit, row)) {
        cell.character = *c;
        cell.known = true;
        return cell;
    }
    for (auto& on : lit) {
        on = !on;
    }
    if (const auto c = match_glyph(lit, row)) {
        cell.character = *c;
        cell.known = true;
        cell.inverted = true;
    }
    return cell;
}

std::string read_text(const Shot& shot, int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length && column + i <= display::text_columns; ++i) {
        text.push_back(read_cell(shot, row, column + i).character);
    }
    return text;
}

std::string read_row(const Shot& shot, int row) {
    std::string text = read_text(shot, row, 1, display::text_columns);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

bool shows_text(const Shot& shot, int row, int column, const std::string& text, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Cell cell = read_cell(shot, row, column + static_cast<int>(i));
        if (!cell.known || cell.inverted || cell.character != text[i]) {
            return false;
        }
        if (text[i] != ' ' && cell.colour != colour) {
            return false;
        }
    }
    return true;
}

bool shows_cursor(const Shot& shot, int row, int column, int colour) {
    const Cell cell = read_cell(shot, row, column);
    return cell.known && cell.inverted && cell.colour == colour;
}

int count_index(const Shot& shot, int index, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (index_at(shot, x, y) == index) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace e2e
