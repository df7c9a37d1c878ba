/*
 * Turns a grabbed picture back into palette indices and text, so that tests can ask what the
 * screen says. Each pixel is matched exactly against the default palette; read_cell() gathers a
 * cell's pixels into a glyph and looks up its character, and the text and cursor checks build on
 * that. Pixel coordinates count from 0, text rows and columns from 1. Whatever cannot be read
 * yields a marker value, -1 or an unknown cell, not an error.
 */
#include "shot.hpp"

#include <cstdio>

#include "core/picture/font.hpp"
#include "core/picture/text_grid.hpp"

namespace e2e {

namespace {

// The glyph rows that a cell at `row` shows as drawn; the frame line covers the first one
// of the top row.
int first_compared_line(int row) { return row == 1 ? 1 : 0; }

}  // namespace

std::optional<int> palette_index(Rgb colour) {
    static const core::Palette palette = core::default_palette();
    for (int i = 0; i < core::palette_size; ++i) {
        if (palette[static_cast<std::size_t>(i)] == colour) {
            return i;
        }
    }
    return std::nullopt;
}

int index_at(const Shot& shot, int x, int y) {
    // at() does no bounds check of its own, so this test has to come first.
    if (!shot.contains(x, y)) {
        return -1;
    }
    return palette_index(shot.at(x, y)).value_or(-1);
}

std::string describe(Rgb colour) {
    // Six hex digits and the terminator take seven bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

Cell read_cell(const Shot& shot, int row, int column) {
    Cell cell;
    // Row 3, column 5 starts at pixel x = 4 * 8 = 32, y = 2 * 14 = 28.
    const int left = (column - 1) * core::cell_width;
    const int top = (row - 1) * core::cell_height;
    // A cell holds index 0 and at most one other colour, whichever way round.
    const int first_line = first_compared_line(row);
    int other = 0;
    bool readable = true;
    const core::Glyph lit = core::cell_glyph([&](int bit, int line) {
        // Reported as unlit without reading the pixel, since the frame line's colour there could
        // make the whole cell unreadable.
        if (line < first_line) {
            return false;
        }
        const int index = index_at(shot, left + bit, top + line);
        // A second non-zero colour spoils the cell: indices 0, 12, 12 are fine, 0, 12, 9 are not.
        // So does a pixel outside the shot or off the palette.
        if (index < 0 || (index != 0 && other != 0 && index != other)) {
            readable = false;
        } else if (index != 0) {
            other = index;
        }
        return index != 0;
    });
    if (!readable) {
        return cell;
    }
    cell.colour = other;
    core::Glyph unlit = lit;
    // Under the cursor block, the glyph is what stays at index 0, so its shape is the complement
    // of the lit pixels.
    for (auto& line : unlit) {
        line = static_cast<std::uint8_t>(~line);
    }
    // The upright reading is tried first; a cell counts as inverted only when that finds no
    // character.
    if (const auto c = core::character_shown(lit, core::printable_ascii, first_line)) {
        cell.character = static_cast<char>(*c);
        cell.known = true;
    } else if (const auto inverse =
                   core::character_shown(unlit, core::printable_ascii, first_line)) {
        cell.character = static_cast<char>(*inverse);
        cell.known = true;
        cell.inverted = true;
    }
    return cell;
}

std::string read_text(const Shot& shot, int row, int column, int length) {
    std::string text;
    // Cells past the last column are left out, so the result can be shorter than `length`: 10
    // cells from column 75 give 6 characters.
    for (int i = 0; i < length && column + i <= core::text_columns; ++i) {
        text.push_back(read_cell(shot, row, column + i).character);
    }
    return text;
}

std::string read_row(const Shot& shot, int row) {
    std::string text = read_text(shot, row, 1, core::text_columns);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

bool shows_text(const Shot& shot, int row, int column, const std::string& text, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Cell cell = read_cell(shot, row, column + static_cast<int>(i));
        // Testing `known` keeps an unreadable cell, whose character is also '?', from passing for
        // a real question mark.
        if (!cell.known || cell.inverted || cell.character != text[i]) {
            return false;
        }
        // A blank has no lit pixels to carry a colour, so spaces match whatever `colour` is.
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

// Pixels outside the shot read as -1 and so add nothing to the count of a real palette index. Both
// edges are included: 0 to 7 by 0 to 13 covers 112 pixels.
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
