/*
 * Reads one row of the text grid back as UTF-8, converting every cell up to the last one that is
 * not blank.
 */
#include "core/picture/text_cells.hpp"

#include "core/base/code_page.hpp"
#include "core/base/utf8.hpp"

namespace core {

std::string row_text(const TextCells& cells, int row) {
    std::string text;
    if (row < 1 || row > text_rows) {
        return text;
    }
    int last = text_columns;
    const auto blank = [&](int column) {
        const std::uint8_t code = cells.at(row, column);
        return code == 0 || code == ' ';
    };
    // A stored space counts as blank too, so a row of spaces yields an empty string.
    while (last > 0 && blank(last)) {
        --last;
    }
    for (int column = 1; column <= last; ++column) {
        const std::uint8_t code = cells.at(row, column);
        append_utf8(text, code == 0 ? U' ' : code_page_437[code]);
    }
    return text;
}

}  // namespace core
