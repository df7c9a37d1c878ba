/*
 * Carries out the simulator's display calls on three pieces of state: the shared picture, the text
 * cursor with the foreground colour, and the key buffer. Drawing runs inside Screen::modify, where
 * the callback's result decides whether the change counter advances and a new frame is due. Window
 * work is handed on to the platform, and the key waits sleep through it between looks at the press
 * counter.
 */
#include "display/runtime.hpp"

#include <algorithm>
#include <string>

namespace display {

namespace {

bool is_palette_index(int colour) { return colour >= 0 && colour < palette_size; }

}  // namespace

void Runtime::open_screen() {
    screen_.modify([](Picture& picture) {
        picture = Picture{};
        return true;
    });
    foreground_ = 15;
    grid_ = TextGrid{};
    platform_.open_window();
}

void Runtime::set_resize_smoothing() { platform_.enable_resize_smoothing(); }

void Runtime::centre_window() {
    constexpr int poll_period_ms = 100;
    while (!platform_.window_exists()) {
        platform_.sleep_ms(poll_period_ms);
    }
    platform_.centre_window();
}

void Runtime::set_window_title(std::string_view title) { platform_.set_title(std::string(title)); }

void Runtime::set_colour(int foreground, int background) {
    if (!is_palette_index(foreground) || background < 0 || background >= colour_set_size) {
        return;
    }
    foreground_ = foreground;
    // The background replaces palette entry 0, so pixels already holding index 0 change colour
    // without being redrawn.
    const Rgb entry = colour_set_entry(background);
    screen_.modify([&](Picture& picture) {
        if (picture.palette[0] == entry) {
            // Setting the same background again leaves the change counter alone and causes no new
            // frame.
            return false;
        }
        picture.palette[0] = entry;
        return true;
    });
}

void Runtime::clear_screen() {
    screen_.modify([](Picture& picture) {
        picture.pixels.fill(0);
        return true;
    });
    grid_.row = 1;
    grid_.column = 1;
}

void Runtime::draw_line(PointF from, PointF to, LineOptions options) {
    // Only a missing colour falls back to the foreground; an explicit one outside 0..15 draws
    // nothing.
    const int colour = options.colour.value_or(foreground_);
    if (!is_palette_index(colour)) {
        return;
    }
    const auto index = static_cast<std::uint8_t>(colour);
    screen_.modify([&](Picture& picture) {
        if (options.form == LineForm::FilledBox) {
            return fill_box(picture, from, to, index);
        }
        return display::draw_line(picture, from, to, index, options.style);
    });
}

void Runtime::draw_circle(double x, double y, double radius, int colour) {
    if (!is_palette_index(colour)) {
        return;
    }
    screen_.modify([&](Picture& picture) {
        return display::draw_circle(picture, x, y, radius, static_cast<std::uint8_t>(colour));
    });
}

// TODO: the text console.
void Runtime::locate(int row, int column) {
    if (row < 1 || row > text_rows || column < 1 || column > text_columns) {
        return;
    }
    grid_.row = row;
    grid_.column = column;
    grid_.held = false;
}

void Runtime::print_text(std::string_view, LineEnd) {}

EntryValue Runtime::input_value(EntryKind) { return {}; }

std::string Runtime::read_key() {
    platform_.yield();
    const auto key = keyboard_.pop();
    if (!key) {
        return {};
    }
    if (key->character != 0) {
        return std::string(1, static_cast<char>(key->character));
    }
    // A key without a character becomes two characters, a zero and its scan code: scan code 72
    // gives "\0H". The empty string is left to mean that no key was waiting.
    return std::string{'\0', static_cast<char>(key->scan_code)};
}

void Runtime::wait_key() {
    constexpr int poll_period_ms = 9;
    // Comparing against the count at entry means keys already waiting in the buffer do not end the
    // wait, and the new key stays there for read_key.
    const std::uint64_t seen = keyboard_.presses();
    while (keyboard_.presses() == seen) {
        platform_.sleep_ms(poll_period_ms);
    }
}

void Runtime::end_program() {
    constexpr int poll_period_ms = 100;
    keyboard_.discard_waiting();
    const std::uint64_t seen = keyboard_.presses();
    while (keyboard_.presses() == seen) {
        platform_.sleep_ms(poll_period_ms);
    }
    // The platform ends the process; the loop only tells the compiler that control stays here.
    for (;;) {
        platform_.end_process(0);
    }
}

}  // namespace display
