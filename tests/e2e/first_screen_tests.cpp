// The first screen as it waits for the mode question's answer: the front panel in its palette
// colours and the question with its cursor block.

#include <gtest/gtest.h>

#include "first_screen.hpp"
#include "program_test.hpp"

namespace e2e {
namespace {

class FirstScreen : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(eventually("the mode question", asks_mode));
    }
};

TEST_F(FirstScreen, ShowsThePanelInItsPaletteColours) {
    const Shot& shot = session().last();
    for (const auto& p : first_screen::panel) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(index_at(shot, p.at), p.colour)
            << "at (" << p.at.x << "," << p.at.y << ") the window shows "
            << describe(shot.at(p.at.x, p.at.y));
    }
    if (HasFailure()) {
        ADD_FAILURE() << "picture: " << save_picture(shot, "panel");
    }
}

TEST_F(FirstScreen, ShowsTheKeyLegendLabelsAndModeQuestion) {
    const Shot& shot = session().last();
    for (const auto& t : first_screen::texts) {
        SCOPED_TRACE(t.text);
        EXPECT_TRUE(shows_text(shot, t.row, t.column, t.text, t.colour))
            << "row " << t.row << " reads \"" << read_row(shot, t.row) << "\"";
    }
    // The cursor block: the blank cell after "? " inverted in the question's colour.
    EXPECT_TRUE(shows_cursor(shot, mode_answer_row, mode_answer_column, colour::cyan));
    if (HasFailure()) {
        ADD_FAILURE() << "picture: " << save_picture(shot, "texts");
    }
}

}  // namespace
}  // namespace e2e
