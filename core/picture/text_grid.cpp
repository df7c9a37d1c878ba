/*
 * Prints text into a picture, keeping its pixels and its cell codes in step while they are
 * painted, scrolled and cleared. print takes a job's codes one by one: control codes steer the
 * cursor or clear rows, other codes are painted, and line_end moves down or scrolls. The job holds
 * the position in the text, so a call after a bell resumes where the last one stopped. The cursor,
 * the held line end and the scrolling rows stay in the grid from one job to the next.
 */
#include "core/picture/text_grid.hpp"

#include <algorithm>
#include <cstring>

#include "core/base/control_codes.hpp"
#include "core/picture/font.hpp"

namespace core {

namespace {

// Pixel rows count from 0, unlike the text rows, which count from 1.
std::uint8_t* pixel_row(Picture& picture, int y) {
    return picture.pixels.data() + static_cast<std::size_t>(y) * picture_width;
}

// Codes are stored row after row, so a block starting here can span several rows in one memmove or
// memset.
std::uint8_t* text_row(Picture& picture, int row) { return &picture.text.at(row, 1); }

// Rows first..last come out without text.
void clear_text_rows(Picture& picture, int first, int last) {
    std::memset(text_row(picture, first), 0,
                static_cast<std::size_t>(last - first + 1) * text_columns);
}

bool is_control(std::uint8_t code) {
    return (code >= control::tab && code <= control::enter) ||
           (code >= control::cursor_right && code <= control::cursor_down);
}

}  // namespace

bool paint_cell(Picture& picture, int row, int column, std::uint8_t code, std::uint8_t colour) {
    // The code is stored even when the pixels come out the same, so a result of false does not
    // mean that the text is unchanged.
    picture.text.at(row, column) = code;
    const Glyph& shape = glyph(code);
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
    bool changed = false;
    for (int r = 0; r < cell_height; ++r) {
        std::uint8_t* line = pixel_row(picture, top + r) + left;
        for (int c = 0; c < cell_width; ++c) {
            // The top bit of a glyph row is its leftmost pixel: c = 0 tests 0x80 and c = 7 tests
            // 0x01.
            const std::uint8_t index = (shape[r] & (0x80u >> c)) != 0 ? colour : 0;
            changed = changed || line[c] != index;
            line[c] = index;
        }
    }
    return changed;
}

void invert_cell(Picture& picture, int row, int column, std::uint8_t mask) {
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
    for (int r = 0; r < cell_height; ++r) {
        std::uint8_t* line = pixel_row(picture, top + r) + left;
        for (int c = 0; c < cell_width; ++c) {
            line[c] = static_cast<std::uint8_t>(line[c] ^ mask);
        }
    }
}

bool TextGrid::locate(int row, int column) {
    if (row < 1 || row > text_rows || column < 1 || column > text_columns) {
        return false;
    }
    row_ = row;
    column_ = column;
    // Placing the cursor drops a pending line end, so the next text starts exactly here.
    held_ = false;
    return true;
}

void TextGrid::home() {
    row_ = 1;
    column_ = 1;
    held_ = false;
}

void TextGrid::set_scrolling_rows(int top, int bottom) {
    top_ = top;
    bottom_ = bottom;
}

bool TextGrid::line_end(Picture& picture) {
    column_ = 1;
    held_ = false;
    // A cursor below the region also fails this test: from row 27 with bottom 26 it is brought
    // back to row 26, and the region scrolls.
    if (row_ + 1 <= bottom_) {
        ++row_;
        return false;
    }
    row_ = bottom_;
    // Rows top+1..bottom move up one row; the bottom row comes out empty.
    const int first_y = top_ * cell_height;
    // For rows 1 to 26, first_y is 14 and end_y is 364: 350 pixel rows move up by 14, then 350 to
    // 363 are cleared.
    const int end_y = bottom_ * cell_height;
    // A region of one row has nothing to move, and row top + 1 might lie off the grid. Source and
    // destination overlap in taller regions, hence memmove.
    if (end_y > first_y) {
        std::memmove(pixel_row(picture, first_y - cell_height), pixel_row(picture, first_y),
                     static_cast<std::size_t>(end_y - first_y) * picture_width);
        std::memmove(text_row(picture, top_), text_row(picture, top_ + 1),
                     static_cast<std::size_t>(bottom_ - top_) * text_columns);
    }
    std::memset(pixel_row(picture, end_y - cell_height), 0,
                static_cast<std::size_t>(cell_height) * picture_width);
    clear_text_rows(picture, bottom_, bottom_);
    return true;
}

bool TextGrid::draw(Picture& picture, std::uint8_t code, std::uint8_t colour) const {
    return paint_cell(picture, row_, column_, code, colour);
}

bool TextGrid::control(Picture& picture, std::uint8_t code) {
    held_ = false;
    switch (code) {
        case control::tab:
            // Columns 1 to 8 go to 9, and 9 goes to 17; from 73 on the sum gives 81, which is cut
            // to 80.
            column_ = std::min(text_columns, ((column_ - 1) / tab_width + 1) * tab_width + 1);
            return false;
        case control::line_feed:
        case control::enter:
            return line_end(picture);
        case control::region_home:
            row_ = top_;
            column_ = 1;
            return false;
        case control::clear_region:
            std::memset(
                pixel_row(picture, (top_ - 1) * cell_height), 0,
                static_cast<std::size_t>((bottom_ - top_ + 1) * cell_height) * picture_width);
            clear_text_rows(picture, top_, bottom_);
            row_ = top_;
            column_ = 1;
            return true;
        case control::cursor_right:
            column_ = std::min(text_columns, column_ + 1);
            return false;
        case control::cursor_left:
            column_ = std::max(1, column_ - 1);
            return false;
        case control::cursor_up:
            // The edges are those of the scrolling rows: from row 27 below a region ending at 26,
            // up leads to 26 while down does nothing.
            if (row_ > top_) {
                --row_;
            }
            return false;
        case control::cursor_down:
            if (row_ < bottom_) {
                ++row_;
            }
            return false;
        default:
            return false;
    }
}

bool TextGrid::print(Picture& picture, PrintJob& job, std::uint8_t colour) {
    const std::string_view text = job.text;
    if (!job.begun) {
        job.begun = true;
        // From column 71, 10 codes just fit (70 + 10 = 80) and 11 move to a fresh row. Control
        // codes count towards the length as well.
        job.final_line_end = job.line_end == LineEnd::Yes;
        // A text that would run past column 80 starts on a fresh row instead.
        if (column_ != 1 && !held_ &&
            static_cast<std::size_t>(column_ - 1) + text.size() >
                static_cast<std::size_t>(text_columns)) {
            job.changed = line_end(picture) || job.changed;
        }
        // An empty text without a line end leaves the held one pending; with a line end, the
        // single one made at the end of print settles both.
        if (held_) {
            if (!text.empty()) {
                job.changed = line_end(picture) || job.changed;
            } else if (job.final_line_end) {
                held_ = false;
            }
        }
    }
    while (job.next < text.size()) {
        // The position moves on before the code is handled, so the call after a bell starts behind
        // it. When the bell is the last code, that call only makes the final line end.
        const auto code = static_cast<std::uint8_t>(text[job.next++]);
        const bool last = job.next == text.size();
        if (code == control::bell) {
            return true;
        }
        if (is_control(code)) {
            job.changed = control(picture, code) || job.changed;
            continue;
        }
        job.changed = draw(picture, code, colour) || job.changed;
        if (column_ < text_columns) {
            // Filling column 80 with the last code makes the requested line end here, and clearing
            // final_line_end keeps a second one from leaving an empty row.
            ++column_;
        } else if (!last || job.line_end == LineEnd::Yes) {
            job.changed = line_end(picture) || job.changed;
            if (last) {
                job.final_line_end = false;
            }
        } else {
            held_ = true;
        }
    }
    if (job.final_line_end) {
        job.final_line_end = false;
        job.changed = line_end(picture) || job.changed;
    }
    return false;
}

}  // namespace core
