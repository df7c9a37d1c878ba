/*
 * Tests text output from single glyphs up to whole screens of printing. The font tests go from
 * code to glyph and back; the runtime tests print through print_text and then compare the cursor,
 * the pixels or the stored text. TextGrid is also driven directly on a bare Picture, where the
 * scrolling rows can be set to ranges other than the program's own. The tests share one model: 27
 * rows of 80 cells, each 8 by 14 pixels and counted from 1, with a cursor that is held at column
 * 80 after a character lands there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/entry/number_text.hpp"
#include "core/picture/font.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"

namespace {

using core::LineEnd;
using core::Picture;

// Opens the screen before each test, which leaves the cursor at (1, 1) and the foreground at 15.
// That is the colour most checks below pass to character_at.
struct Text : ::testing::Test {
    headless::HeadlessPlatform platform;
    core::Runtime runtime{platform};

    void SetUp() override { runtime.open_screen(); }

    // Hands out a heap copy, since a picture has 640 x 380 = 243,200 pixels besides its text
    // cells. Being a copy, it can serve as the state before a print and be compared with a later
    // one.
    std::unique_ptr<Picture> picture() {
        auto copy = std::make_unique<Picture>();
        runtime.screen().read([&](const Picture& p) {
            *copy = p;
            return true;
        });
        return copy;
    }
    const core::TextGrid& grid() { return runtime.text_grid(); }
};

// The character whose glyph fills the cell at (row, column) in `colour` with index 0 around
// it, or -1 when the cell shows no glyph that way.
int character_at(const Picture& p, int row, int column, std::uint8_t colour) {
    // Pixels in a third colour count as unset in the glyph, so without this flag a cell with stray
    // colours could still pass for a character.
    bool other_colour = false;
    const core::Glyph shown = core::cell_glyph([&](int x, int y) {
        // Rows and columns count from 1 and pixels from 0: cell (27, 80) covers x 632 to 639 and y
        // 364 to 377.
        const int index = p.at((column - 1) * 8 + x, (row - 1) * 14 + y);
        other_colour = other_colour || (index != colour && index != 0);
        return index == colour;
    });
    // Searching every code makes a blank cell come back as code 0, not as a space; the tests rely
    // on 0 for blank.
    const auto code = core::character_shown(shown, core::every_code);
    return code && !other_colour ? *code : -1;
}

TEST(Font, GlyphsFollowThePcCharacterSet) {
    std::set<core::Glyph> ascii;
    for (int code = 33; code < 127; ++code) {
        SCOPED_TRACE(code);
        const core::Glyph& g = core::glyph(static_cast<std::uint8_t>(code));
        EXPECT_NE(g, core::Glyph{}) << "printable ASCII has ink";
        // The set drops duplicates, so two codes with the same glyph would leave it smaller than
        // the 94 codes from 33 to 126.
        ascii.insert(g);
    }
    EXPECT_EQ(ascii.size(), 94u) << "every printable ASCII character looks different";
    EXPECT_EQ(core::glyph(0), core::Glyph{});
    EXPECT_EQ(core::glyph(' '), core::Glyph{});
    core::Glyph full;
    full.fill(0xFF);
    EXPECT_EQ(core::glyph(219), full) << "full block";
    const core::Glyph lower = core::glyph(220);
    EXPECT_EQ(lower[0], 0);
    EXPECT_EQ(lower[13], 0xFF) << "lower half block";
    EXPECT_NE(core::glyph(130), core::glyph('e')) << "e acute is not e";
    EXPECT_NE(core::glyph(130), core::glyph(0));
    EXPECT_NE(core::glyph(1), core::Glyph{}) << "the smiling face of code 1";
}

TEST(Font, CellsReadBackAsTheCharacterTheirGlyphShows) {
    // An 'A' whose top pixel row is filled, as a line drawn across the cell would leave it. It can
    // be recognised when the comparison starts at row 1, but not from row 0.
    core::Glyph covered_top = core::glyph('A');
    covered_top[0] = 0xFF;
    struct Case {
        const char* name;
        // Codes 0 and 32 share the blank glyph, so for an empty cell it is the range searched that
        // decides which of them is reported.
        core::Glyph shown;
        core::CodeRange codes;
        int first_row;
        // Empty when no code in the range has the glyph shown.
        std::optional<std::uint8_t> character;
    };
    const Case cases[] = {
        {"a letter", core::glyph('A'), core::printable_ascii, 0, 'A'},
        {"a blank among printable characters", {}, core::printable_ascii, 0, ' '},
        {"a blank among every code is code 0", {}, core::every_code, 0, 0},
        {"e acute outside printable ASCII", core::glyph(130), core::printable_ascii, 0, {}},
        {"e acute among every code", core::glyph(130), core::every_code, 0, 130},
        {"a covered top row is not compared", covered_top, core::printable_ascii, 1, 'A'},
        {"unless it is asked to be", covered_top, core::printable_ascii, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::character_shown(c.shown, c.codes, c.first_row), c.character);
    }
}

TEST_F(Text, ACharacterPaintsItsWholeCell) {
    // With the whole picture in colour 4, the check for 'A' passes only if printing also sets the
    // cell's background pixels to 0; any 4 left in the cell makes character_at return -1.
    runtime.draw_line({0, 0}, {639, 379}, {.colour = 4, .form = core::LineForm::FilledBox});
    runtime.set_colour(14, 0);
    runtime.locate(27, 80);
    runtime.print_text("A", LineEnd::No);
    const auto p = picture();
    EXPECT_EQ(character_at(*p, 27, 80, 14), 'A');
    EXPECT_EQ(p->at(631, 363), 4) << "the row above is untouched";
    EXPECT_EQ(p->at(631, 378), 4) << "pixel rows 378-379 belong to no row";
    EXPECT_EQ(p->at(631 - 8, 370), 4) << "the cell to the left is untouched";
}

// One printing scenario: the texts are printed in turn from (row, column), and the end position
// and the hold are compared after the last of them.
struct PrintCase {
    const char* name;
    int row, column;
    std::vector<std::pair<std::string, LineEnd>> texts;
    int end_row, end_column;
    bool held;
    // Where characters must have landed: row, column, character.
    std::vector<std::tuple<int, int, char>> landed;
};

// A character in column 80 does not move the cursor on at once; it stays there, held. The next
// character then goes to the following row, while a line end uses up the hold and moves down one
// row, not two.
TEST_F(Text, PrintingWrapsAtColumn80AndHoldsTheCursorThere) {
    // Holds 79 characters, so one more fills a row exactly and a second one spills over.
    const std::string s80(79, 'a');
    // From column 75 six columns are left: "123456" stays and ends held at 80, while "1234567"
    // moves to row 6 as a whole and ends at column 8. A text starting in column 1 has nothing to
    // gain from moving, so 100 characters split into 80 and 20 and leave the cursor at column 21.
    // In the controls case the tab goes from 10 to 17, one right and two left make 16, and one up
    // and two down turn row 5 into 6.
    const std::vector<PrintCase> cases = {
        {"81 characters with a line end",
         5,
         1,
         {{s80 + "bc", LineEnd::Yes}},
         7,
         1,
         false,
         {{5, 80, 'b'}, {6, 1, 'c'}}},
        {"80 characters with a line end make one line end",
         5,
         1,
         {{s80 + "b", LineEnd::Yes}},
         6,
         1,
         false,
         {{5, 80, 'b'}}},
        {"80 characters without a line end hold",
         5,
         1,
         {{s80 + "b", LineEnd::No}},
         5,
         80,
         true,
         {{5, 80, 'b'}}},
        {"the next text after holding starts on the next row",
         5,
         1,
         {{s80 + "b", LineEnd::No}, {"c", LineEnd::No}},
         6,
         2,
         false,
         {{5, 80, 'b'}, {6, 1, 'c'}}},
        {"an empty text keeps the hold",
         5,
         1,
         {{s80 + "b", LineEnd::No}, {"", LineEnd::No}},
         5,
         80,
         true,
         {}},
        {"an empty text with a line end makes only its own",
         5,
         1,
         {{s80 + "b", LineEnd::No}, {"", LineEnd::Yes}},
         6,
         1,
         false,
         {}},
        {"a text that would pass column 80 starts on the next row",
         5,
         75,
         {{"1234567", LineEnd::No}},
         6,
         8,
         false,
         {{6, 1, '1'}, {6, 7, '7'}}},
        {"one that just fits stays",
         5,
         75,
         {{"123456", LineEnd::No}},
         5,
         80,
         true,
         {{5, 75, '1'}, {5, 80, '6'}}},
        {"from column 1 a long text wraps where it reaches 80",
         5,
         1,
         {{std::string(100, 'x'), LineEnd::No}},
         6,
         21,
         false,
         {{6, 20, 'x'}}},
        {"controls move the cursor",
         5,
         10,
         {{"\t\x1c\x1d\x1d\x1e\x1f\x1f", LineEnd::No}},
         6,
         16,
         false,
         {}},
        {"a text goes on after a bell where it stopped",
         5,
         75,
         {{"ab\acd", LineEnd::No}},
         5,
         79,
         false,
         {{5, 75, 'a'}, {5, 76, 'b'}, {5, 77, 'c'}, {5, 78, 'd'}}},
        {"carriage return and line feed are line ends",
         5,
         10,
         {{"a\rb\nc", LineEnd::No}},
         7,
         2,
         false,
         {{5, 10, 'a'}, {6, 1, 'b'}, {7, 1, 'c'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case printed, so the characters looked up below come from this
        // case.
        runtime.clear_screen();
        runtime.locate(c.row, c.column);
        for (const auto& [text, line_end] : c.texts) {
            runtime.print_text(text, line_end);
        }
        EXPECT_EQ(grid().row(), c.end_row);
        EXPECT_EQ(grid().column(), c.end_column);
        EXPECT_EQ(grid().held(), c.held);
        const auto p = picture();
        for (const auto& [row, column, character] : c.landed) {
            EXPECT_EQ(character_at(*p, row, column, 15), character) << row << "," << column;
        }
    }
}

TEST_F(Text, LocateRefusesPlacesOffTheGrid) {
    struct Place {
        int row, column;
        bool accepted;
    };
    // Rows run from 1 to 27 and columns from 1 to 80. The last entry is the smallest int, written
    // as a subtraction because 2147483648 does not fit an int; it probes the range check at its
    // extreme.
    const std::vector<Place> places = {{27, 1, true},
                                       {1, 80, true},
                                       {28, 1, false},
                                       {0, 5, false},
                                       {5, 0, false},
                                       {5, 81, false},
                                       {-2147483647 - 1, 1, false}};
    for (const auto& place : places) {
        SCOPED_TRACE(std::to_string(place.row) + "," + std::to_string(place.column));
        // Gives the cursor a known place first, so a refusal shows as no movement at all: for (5,
        // 81) the valid row 5 must not be taken either.
        runtime.locate(10, 10);
        runtime.locate(place.row, place.column);
        EXPECT_EQ(grid().row(), place.accepted ? place.row : 10);
        EXPECT_EQ(grid().column(), place.accepted ? place.column : 10);
    }
}

TEST_F(Text, LineEndBelowRow26ScrollsRows2To26Only) {
    // Puts a different character on the diagonal of each row: 'C' at (3, 3), 'Z' at (26, 26) and
    // '[', the code after 'Z', at (27, 27). The column stays the same when a row scrolls, so it
    // tells where a character came from.
    for (int row = 1; row <= 27; ++row) {
        runtime.locate(row, row);
        runtime.print_text(std::string(1, static_cast<char>('A' + row - 1)), LineEnd::No);
    }
    // Colours the two pixel rows below the last text row, so that a scroll reaching too far down
    // would show.
    runtime.draw_line({0, 378}, {639, 379}, {.colour = 5, .form = core::LineForm::FilledBox});
    struct Start {
        int row, column;
        const char* text;
    };
    // A line end from row 26 and one from row 27 both scroll once and leave the cursor on 26.
    for (const Start start : {Start{26, 5, ""}, Start{27, 80, "z"}}) {
        SCOPED_TRACE(start.row);
        const auto before = picture();
        runtime.locate(start.row, start.column);
        // For the second start, 'z' lands in column 80 and the cursor is held there; the line end
        // then counts once, so the rows move up by one and not by two.
        runtime.print_text(start.text, LineEnd::Yes);
        EXPECT_EQ(grid().row(), 26);
        EXPECT_EQ(grid().column(), 1);
        const auto after = picture();
        // Pixel rows 0 to 349 are text rows 1 to 25. Each must now hold what stood 14 pixels
        // lower, so the old row 1 is gone.
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                ASSERT_EQ(after->at(x, y), before->at(x, y + 14)) << x << "," << y;
            }
        }
        for (int y = 350; y < 364; ++y) {
            for (int x = 0; x < 640; ++x) {
                ASSERT_EQ(after->at(x, y), 0) << "row 26 comes out empty";
            }
        }
        for (int y = 364; y < 380; ++y) {
            for (int x = 0; x < 640; ++x) {
                // The second start prints 'z' into cell (27, 80), which is x from 632 and y from
                // 364 to 377. Those pixels differ from the earlier copy for a good reason, so they
                // are compared with themselves, which leaves them out; character_at looks at the
                // 'z' after the loop.
                const std::uint8_t wanted =
                    start.row == 27 && x >= 632 && y < 378 ? after->at(x, y) : before->at(x, y);
                ASSERT_EQ(after->at(x, y), wanted) << "row 27 and the last two pixel rows stay";
            }
        }
    }
    const auto p = picture();
    EXPECT_EQ(character_at(*p, 1, 3, 15), 'C') << "row 3 moved up twice";
    EXPECT_EQ(character_at(*p, 24, 26, 15), 'Z');
    EXPECT_EQ(character_at(*p, 27, 27, 15), '[') << "row 27 kept its character";
    EXPECT_EQ(character_at(*p, 27, 80, 15), 'z');
}

// A line end takes the cursor to column 1 of the next row. Only from the bottom row of the
// scrolling rows, or from below it, does it scroll them: their pixels and text move up one
// row, the bottom one comes out empty, and the rows outside them, pixel rows 378 and 379
// among them, stay as they were.
TEST(TextGridLineEnds, GoDownFromEveryRowAndScrollOnlyFromTheBottomOfTheScrollingRows) {
    struct Region {
        int top, bottom;
    };
    // The program's own two, and others that the grid allows.
    const Region regions[] = {{1, core::scrolling_rows}, {27, 27}, {1, 27}, {5, 10}, {3, 3}};
    // Points at the first pixel of a row. The copies and fills below run from one such pointer to
    // another, which works because the pixel rows lie one after the other in memory.
    const auto pixel_row = [](Picture& p, int y) { return &p.at(0, y); };
    auto before = std::make_unique<Picture>();
    for (int row = 1; row <= core::text_rows; ++row) {
        // Marks both edges and one column that changes with the row. The colour runs from 1 to 15
        // and is never 0, so a marked cell cannot look like an emptied one.
        for (const int column : {1, row, 80}) {
            core::paint_cell(*before, row, column, static_cast<std::uint8_t>('A' + row - 1),
                             static_cast<std::uint8_t>(1 + row % 15));
        }
    }
    // Pixel rows 378 and 379, below the last text row.
    std::fill(pixel_row(*before, 378), pixel_row(*before, 379) + core::picture_width,
              std::uint8_t{5});
    auto after = std::make_unique<Picture>();
    auto wanted = std::make_unique<Picture>();
    for (const Region region : regions) {
        for (int row = 1; row <= core::text_rows; ++row) {
            SCOPED_TRACE("rows " + std::to_string(region.top) + "-" +
                         std::to_string(region.bottom) + ", a line end from row " +
                         std::to_string(row));
            // A line end from below the scrolling rows scrolls them too: with rows 5-10 and the
            // cursor on row 20, they move up and the cursor comes back to row 10.
            const bool scrolls = row >= region.bottom;
            *wanted = *before;
            if (scrolls) {
                const int first_y = (region.top - 1) * core::cell_height;
                const int bottom_y = (region.bottom - 1) * core::cell_height;
                // For rows 5-10, first_y is 56 and bottom_y is 126: pixel rows 70 to 139 move to
                // 56 to 125, and the fill empties 126 to 139. In a region of one row the source
                // range is empty, so nothing is copied and the row is just cleared.
                std::copy(pixel_row(*before, first_y + core::cell_height),
                          pixel_row(*before, bottom_y + core::cell_height),
                          pixel_row(*wanted, first_y));
                std::fill(pixel_row(*wanted, bottom_y),
                          pixel_row(*wanted, bottom_y + core::cell_height), std::uint8_t{0});
                for (int r = region.top; r <= region.bottom; ++r) {
                    for (int c = 1; c <= core::text_columns; ++c) {
                        // The text cells follow the pixels, and the row that comes out empty holds
                        // code 0 rather than spaces.
                        wanted->text.at(r, c) = r < region.bottom ? before->text.at(r + 1, c) : 0;
                    }
                }
            }
            *after = *before;
            core::TextGrid grid;
            grid.set_scrolling_rows(region.top, region.bottom);
            // Rows outside the scrolling rows are valid places for the cursor, so this must
            // succeed for all 27 rows whatever the region is.
            ASSERT_TRUE(grid.locate(row, 40));
            EXPECT_EQ(grid.line_end(*after), scrolls) << "whether pixels moved";
            EXPECT_EQ(grid.row(), scrolls ? region.bottom : row + 1);
            EXPECT_EQ(grid.column(), 1);
            EXPECT_FALSE(grid.held());
            // Compared inside EXPECT_TRUE so that a failure does not print both pixel arrays.
            EXPECT_TRUE(after->pixels == wanted->pixels) << "the pixels";
            EXPECT_TRUE(after->text == wanted->text) << "the text";
        }
    }
}

// The codes that steer the cursor stop at the grid's edges, and those that go up, down, home
// and clear keep to the scrolling rows, whichever rows those are.
TEST(TextGridControls, StopAtTheEdgesOfTheGridAndOfTheScrollingRows) {
    // top and bottom set the scrolling rows, row and column the start; the codes in text must then
    // bring the cursor to (end_row, end_column).
    struct ControlCase {
        const char* name;
        int top, bottom;
        int row, column;
        const char* text;
        int end_row, end_column;
    };
    // Tab stops lie eight columns apart, at 1, 9 and so on up to 73. From 75 the next would be 81,
    // off the grid, so the tab ends at 80. Three ups from row 7 pass 6 and 5 and then stay at 5,
    // the top of the scrolling rows; three downs from row 8 stop at 10 in the same way.
    const ControlCase cases[] = {
        {"a tab from column 75 stops at 80", 1, 26, 5, 75, "\t", 5, 80},
        {"a tab at column 80 stays", 1, 26, 5, 80, "\t", 5, 80},
        {"a tab from column 72 goes to 73", 1, 26, 5, 72, "\t", 5, 73},
        {"right at column 80 stays", 1, 26, 5, 80, "\x1c", 5, 80},
        {"left at column 1 stays", 1, 26, 5, 1, "\x1d\x1d", 5, 1},
        {"up at the top row stays", 1, 26, 1, 9, "\x1e", 1, 9},
        {"up at the top of rows 5-10 stays", 5, 10, 5, 9, "\x1e", 5, 9},
        {"up from inside rows 5-10", 5, 10, 7, 9, "\x1e\x1e\x1e", 5, 9},
        {"down at the bottom row stays", 1, 26, 26, 9, "\x1f", 26, 9},
        {"down at the bottom of rows 5-10 stays", 5, 10, 10, 9, "\x1f", 10, 9},
        {"down from inside rows 5-10", 5, 10, 8, 9, "\x1f\x1f\x1f", 10, 9},
        {"home goes to the top of the scrolling rows", 5, 10, 20, 30, "\x0b", 5, 1},
        {"clearing goes there too", 5, 10, 20, 30, "\x0c", 5, 1},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        core::TextGrid grid;
        grid.set_scrolling_rows(c.top, c.bottom);
        ASSERT_TRUE(grid.locate(c.row, c.column));
        core::PrintJob job{c.text};
        EXPECT_FALSE(grid.print(picture, job, 15));
        EXPECT_EQ(grid.row(), c.end_row);
        EXPECT_EQ(grid.column(), c.end_column);
        // Several cases end in column 80 by a tab or a step right. The hold comes from printing a
        // character there, not from the cursor merely reaching the column.
        EXPECT_FALSE(grid.held());
    }
}

// Code 12 clears every pixel row and every cell of the scrolling rows, and nothing else.
TEST(TextGridControls, ClearingTakesTheScrollingRowsWholeAndLeavesTheRest) {
    struct Region {
        int top, bottom;
    };
    for (const Region region : {Region{1, core::scrolling_rows}, Region{5, 10}, Region{27, 27}}) {
        SCOPED_TRACE(std::to_string(region.top) + "-" + std::to_string(region.bottom));
        auto picture = std::make_unique<Picture>();
        // Colours all pixel rows, the two below row 27 included, so clearing too much shows as
        // well as clearing too little.
        picture->pixels.fill(6);
        for (int row = 1; row <= core::text_rows; ++row) {
            picture->text.at(row, 1) = 'a';
        }
        core::TextGrid grid;
        grid.set_scrolling_rows(region.top, region.bottom);
        core::PrintJob job{"\x0c"};
        grid.print(*picture, job, 15);
        // The job carries the result back: changed tells the caller that the picture was altered.
        EXPECT_TRUE(job.changed);
        const int first_y = (region.top - 1) * core::cell_height;
        // One past the last cleared pixel row. For rows 5-10 the range is 56 to 139; for row 27 it
        // is 364 to 377, which leaves 378 and 379 in colour 6.
        const int end_y = region.bottom * core::cell_height;
        for (int y = 0; y < core::picture_height; ++y) {
            const std::uint8_t wanted = y >= first_y && y < end_y ? 0 : 6;
            for (int x = 0; x < core::picture_width; ++x) {
                ASSERT_EQ(picture->at(x, y), wanted) << "(" << x << ", " << y << ")";
            }
        }
        for (int row = 1; row <= core::text_rows; ++row) {
            const bool cleared = row >= region.top && row <= region.bottom;
            EXPECT_EQ(picture->text.at(row, 1), cleared ? 0 : 'a') << "row " << row;
        }
    }
}

// Printed text changes the picture, and so the change counter that tells the presenter there is
// a new frame to show.
TEST_F(Text, PrintingThatChangesThePictureOwesAFrame) {
    struct Printing {
        const char* name;
        std::string text;
        int column;
    };
    // The order matters: the 'B' left on row 26 by the second case gives the scrolls of the last
    // two something to move. Ten blanks from column 75 would reach column 84, so they start a
    // fresh row, and from row 26 that means scrolling.
    const Printing printings[] = {
        {"a character", "A", 5},
        {"another over it", "B", 5},
        {"a line end that scrolls", "\n", 7},
        {"blanks too long for the row, which start a fresh one by scrolling", std::string(10, ' '),
         75},
    };
    for (const Printing& p : printings) {
        SCOPED_TRACE(p.name);
        runtime.locate(26, p.column);
        const std::uint64_t before = runtime.screen().changes();
        runtime.print_text(p.text, LineEnd::No);
        EXPECT_NE(runtime.screen().changes(), before);
    }
}

TEST_F(Text, CodeSevenPausesAndDrawsNothing) {
    runtime.locate(2, 1);
    runtime.print_text("a\ab\a", LineEnd::No);
    // The two codes 7 add up to this time on the headless clock. They take no column either, so
    // 'b' lands right after 'a' and the cursor ends at 3.
    EXPECT_EQ(platform.elapsed_ms(), 500u);
    EXPECT_EQ(grid().column(), 3);
    const auto p = picture();
    EXPECT_EQ(character_at(*p, 2, 2, 15), 'b');
    EXPECT_EQ(character_at(*p, 2, 3, 15), 0) << "blank";
}

// A platform whose pause checks that the presenter could take the picture meanwhile.
struct LockCheckingPlatform final : headless::HeadlessPlatform {
    using HeadlessPlatform::HeadlessPlatform;
    // Must be set before the first pause, as sleep_ms hands it to the reader thread. It cannot be
    // given at construction, because the runtime that owns the screen is itself built on this
    // platform.
    core::Screen* screen = nullptr;
    // One thread for each pause. Whoever owns the platform must join them before it is destroyed,
    // as destroying a joinable std::thread ends the program.
    std::vector<std::thread> readers;
    // Atomic because the reader threads count it up while the pausing thread watches it.
    std::atomic<int> reads{0};
    void sleep_ms(int duration_ms) override {
        // Were the picture locked across the pause, this reader would wait until the print
        // ends; the pause waits for it, so such a fault shows as a hang, never as a flake.
        readers.emplace_back([this] {
            screen->read([](const Picture&) { return true; });
            ++reads;
        });
        // Waits until this pause's reader, and all before it, have finished reading. The vector
        // grows on the pausing thread alone, so its size is stable during the loop.
        while (reads.load() < static_cast<int>(readers.size())) {
            std::this_thread::yield();
        }
        HeadlessPlatform::sleep_ms(duration_ms);
    }
};

TEST(TextThreads, CodeSevenPausesWithThePictureUnlocked) {
    LockCheckingPlatform platform;
    core::Runtime runtime{platform};
    // Comes before anything is printed, since a code 7 makes the platform use this pointer.
    platform.screen = &runtime.screen();
    runtime.open_screen();
    runtime.print_text("\a\a", LineEnd::Yes);
    // Joined while runtime and platform still exist, since the readers use the screen of the one
    // and the counter of the other.
    for (auto& reader : platform.readers) {
        reader.join();
    }
    // One read for each of the two codes 7 in the text.
    EXPECT_EQ(platform.reads.load(), 2);
}

TEST_F(Text, LocateAndClearScreenDropTheHold) {
    runtime.locate(9, 1);
    runtime.print_text(std::string(80, 'q'), LineEnd::No);
    ASSERT_TRUE(grid().held());
    // The cursor already stands at (9, 80), yet locating it there again drops the hold, so the
    // next character is printed in place instead of on row 10.
    runtime.locate(9, 80);
    EXPECT_FALSE(grid().held());
    runtime.print_text("r", LineEnd::No);
    EXPECT_EQ(character_at(*picture(), 9, 80, 15), 'r') << "printed over the q, not on row 10";

    runtime.locate(9, 1);
    runtime.print_text(std::string(80, 'q'), LineEnd::No);
    ASSERT_TRUE(grid().held());
    runtime.clear_screen();
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(grid().column(), 1);
    runtime.print_text("x", LineEnd::No);
    EXPECT_EQ(character_at(*picture(), 1, 1, 15), 'x');
}

TEST_F(Text, NumbersPrintInTheirNumberText) {
    runtime.locate(1, 1);
    runtime.print_text(core::number_text(-0.25f) + " ", LineEnd::No);
    const auto p = picture();
    EXPECT_EQ(character_at(*p, 1, 1, 15), '-');
    EXPECT_EQ(character_at(*p, 1, 2, 15), '.');
    // The number's text is "-.25", without a zero before the point. Its four characters and the
    // added blank fill columns 1 to 5.
    EXPECT_EQ(grid().column(), 6);
}

// What the cells hold as text, row by row, after each printing: what a reader of the text
// rather than the pixels gets.
TEST_F(Text, CellsHoldTheTextAsPrintedScrolledAndCleared) {
    using core::row_text;
    // Takes a new copy of the picture at each call, so it reads the cells as they are after the
    // latest printing.
    const auto text = [this](int row) { return row_text(picture()->text, row); };

    runtime.locate(20, 5);
    runtime.print_text("Ux(j)= ", LineEnd::No);
    EXPECT_EQ(text(20), "    Ux(j)=") << "blanks before are kept, blanks after left out";
    // The cursor stands at column 12, so these 81 characters move to row 21 and fill it, and the
    // 'b' goes on to row 22.
    runtime.print_text(std::string(80, 'a') + "b", LineEnd::Yes);
    EXPECT_EQ(text(20), "    Ux(j)=") << "too long for the row: it starts on the next";
    EXPECT_EQ(text(21), std::string(80, 'a'));
    EXPECT_EQ(text(22), "b");

    runtime.locate(27, 1);
    runtime.print_text(std::string("\x82t\xdb", 3), LineEnd::No);
    // Code 0x82 is e acute and 0xDB the full block; in UTF-8 they take two and three bytes, so a
    // row's text can have more bytes than cells.
    EXPECT_EQ(text(27), "\xc3\xa9t\xe2\x96\x88") << "the PC character set in UTF-8";

    // Row 26's line end scrolls rows 2..26 up; row 27 stays.
    runtime.locate(26, 1);
    runtime.print_text("last", LineEnd::Yes);
    // The scroll took row 20 to 19 and the row of 'a' from 21 to 20; "last" went from 26 to 25.
    EXPECT_EQ(text(19), "    Ux(j)=");
    EXPECT_EQ(text(25), "last");
    EXPECT_EQ(text(26), "");
    EXPECT_EQ(text(27), "\xc3\xa9t\xe2\x96\x88");

    // Blanks printed over text clear it, as the parameter area is cleared.
    runtime.locate(19, 5);
    // Six blanks cover columns 5 to 10, just the width of "Ux(j)=". The row then reads as empty,
    // since trailing blanks are left out.
    runtime.print_text(std::string(6, ' '), LineEnd::No);
    EXPECT_EQ(text(19), "");
    EXPECT_EQ(text(20), std::string(80, 'a'));

    // Code 12 clears the scrolling rows and only them.
    runtime.print_text("\x0c", LineEnd::No);
    for (int row = 1; row <= 26; ++row) {
        EXPECT_EQ(text(row), "") << row;
    }
    EXPECT_EQ(text(27), "\xc3\xa9t\xe2\x96\x88");

    // Unlike code 12 above, this clears row 27 as well.
    runtime.clear_screen();
    EXPECT_EQ(text(27), "");
    // Rows outside 1 to 27 give an empty text, so a caller need not check the row first.
    EXPECT_EQ(row_text(picture()->text, 0), "") << "off the grid";
    EXPECT_EQ(row_text(picture()->text, 28), "");
}

}  // namespace
