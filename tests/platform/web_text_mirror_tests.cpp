/*
 * Changes a grid of text cells and checks which rows web::TextMirror reports as reading
 * differently, and with what text. In the first test one mirror and one grid serve all steps,
 * since an update reports the differences from the update before; the steps therefore depend on
 * their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/web_text_mirror.hpp"

namespace {

using core::TextCells;
using web::TextMirror;
using web::TextRowChange;

// Columns count from 1 and do not wrap, so the text has to fit in its row.
void put(TextCells& cells, int row, int column, const std::string& text) {
    for (const char c : text) {
        cells.at(row, column++) = static_cast<std::uint8_t>(c);
    }
}

}  // namespace

namespace web {
// For GoogleTest's messages, which find it beside the type.
void PrintTo(const TextRowChange& c, std::ostream* out) {
    *out << c.row << ": \"" << c.text << '"';
}
}  // namespace web

namespace {

// Each step changes the cells and says which rows the mirror must report, with their text.
TEST(TextMirror, ReportsOnlyTheRowsThatReadDifferently) {
    struct Step {
        const char* name;
        void (*change)(TextCells&);
        std::vector<TextRowChange> changes;
    };
    // Blanks before the text are kept and those after it are cut: "Ux(j)= " from column 5 reads as
    // four blanks and "Ux(j)=". The "." at column 12 then brings the blank at 11 back.
    const Step steps[] = {
        {"nothing printed yet", [](TextCells&) {}, {}},
        {"the first text, every row with text at once",
         [](TextCells& c) {
             put(c, 1, 47, "g t p q");
             put(c, 20, 5, "Ux(j)= ");
             put(c, 27, 1, "end");
         },
         {{1, std::string(46, ' ') + "g t p q"}, {20, "    Ux(j)="}, {27, "end"}}},
        {"the same again", [](TextCells&) {}, {}},
        {"a typed character", [](TextCells& c) { put(c, 20, 12, "."); }, {{20, "    Ux(j)= ."}}},
        {"a blank at the end reads the same as nothing there",
         [](TextCells& c) { put(c, 20, 13, " "); },
         {}},
        {"blanks over text clear the row",
         [](TextCells& c) { put(c, 20, 1, std::string(80, ' ')); },
         {{20, ""}}},
        {"rows that change together, top to bottom",
         [](TextCells& c) {
             put(c, 27, 1, "END");
             put(c, 2, 80, "x");
         },
         {{2, std::string(79, ' ') + "x"}, {27, "END"}}},
        {"cleared", [](TextCells& c) { c = TextCells{}; }, {{1, ""}, {2, ""}, {27, ""}}},
    };
    TextMirror mirror;
    TextCells cells;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(cells);
        EXPECT_EQ(mirror.update(cells), step.changes);
    }
}

// A zero byte reads as a blank and code 1 as its graphic character. The four cells become 2 + 1 +
// 3 + 3 = 9 bytes of UTF-8.
TEST(TextMirror, RowsReadAsThePcCharacterSet) {
    TextCells cells;
    cells.at(5, 1) = 0x82;  // e acute
    cells.at(5, 2) = 0;
    cells.at(5, 3) = 0xDB;  // full block
    cells.at(5, 4) = 0x01;  // the smiling face
    TextMirror mirror;
    const std::vector<TextRowChange> wanted = {{5, "\xc3\xa9 \xe2\x96\x88\xe2\x98\xba"}};
    EXPECT_EQ(mirror.update(cells), wanted);
}

}  // namespace
