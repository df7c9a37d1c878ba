#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/picture/text_cells.hpp"

namespace web {

// A row of the text grid whose text changed, as UTF-8 without the blanks at its end.
struct TextRowChange {
    int row = 0;
    std::string text;
    friend bool operator==(const TextRowChange&, const TextRowChange&) = default;
};

// The text grid's rows as the page last put them where assistive technology reads them: each
// update says only which rows now read differently, so that a reader announces what changed
// (a prompt, a typed character) and not the whole screen again. Needs no browser.
class TextMirror {
  public:
    // The rows of `cells` whose text differs from the last update's, top to bottom; at first,
    // every row with text. Remembers `cells` for the next update.
    std::vector<TextRowChange> update(const core::TextCells& cells);

  private:
    core::TextCells cells_;
    std::array<std::string, core::text_rows> rows_;
};

}  // namespace web
