#include "platform/web/web_text_mirror.hpp"

#include <algorithm>
#include <cstddef>

namespace web {

std::vector<TextRowChange> TextMirror::update(const core::TextCells& cells) {
    std::vector<TextRowChange> changes;
    for (int row = 1; row <= core::text_rows; ++row) {
        const auto first = static_cast<std::ptrdiff_t>(row - 1) * core::text_columns;
        const auto* row_codes = cells.codes.begin() + first;
        // Most updates come while the animation draws and no text changes: comparing codes is
        // cheaper than making the row's text.
        if (std::equal(row_codes, row_codes + core::text_columns, cells_.codes.begin() + first)) {
            continue;
        }
        std::string text = core::row_text(cells, row);
        std::string& shown = rows_[static_cast<std::size_t>(row - 1)];
        if (text != shown) {
            shown = text;
            changes.push_back({row, std::move(text)});
        }
    }
    cells_ = cells;
    return changes;
}

}  // namespace web
