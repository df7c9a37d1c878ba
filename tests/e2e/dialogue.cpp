/*
 * Checks each expected screen against one picture of the window, and lets keys go out only after
 * such a check has held.
 */
#include "dialogue.hpp"

namespace e2e {

bool asks(const Shot& shot, const Prompt& p) {
    // For "Ux(j)= ", seven characters from column 5, the cursor block must be at column 12.
    return shows_text(shot, p.row, p.column, p.text, p.colour) &&
           shows_cursor(shot, p.row, p.entry_column(), p.colour);
}

bool asks_mode(const Shot& shot) {
    return shows_cursor(shot, mode_answer_row, mode_answer_column, colour::cyan);
}

int trace_dots(const Shot& shot) { return count_index(shot, colour::light_green, area::crt); }

bool answer(Session& session, const Prompt& p, std::string_view value,
            std::chrono::milliseconds bound) {
    if (!session.wait_for([&](const Shot& shot) { return asks(shot, p); }, bound)) {
        return false;
    }
    return session.type(value) && session.type("\r");
}

bool shows_end_message(const Shot& shot) {
    return read_row(shot, 27) == "Press any key to continue";
}

}  // namespace e2e
