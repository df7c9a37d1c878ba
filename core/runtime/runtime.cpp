#include "core/runtime/runtime.hpp"

#include <algorithm>
#include <memory>
#include <string>

namespace core {

namespace {

bool is_palette_index(int colour) { return colour >= 0 && colour < palette_size; }

}  // namespace

void Runtime::open_screen() {
    screen_.modify([](Picture& picture) {
        picture = Picture{};
        return true;
    });
    foreground_ = 15;
    background_.reset();
    grid_ = TextGrid{};
    platform_.open_screen();
}

void Runtime::set_resize_smoothing() { platform_.set_resize_smoothing(); }

void Runtime::centre_window() {
    platform_.wait_for_window();
    platform_.centre_window();
}

void Runtime::set_window_title(std::string_view title) {
    platform_.set_window_title(std::string(title));
}

void Runtime::set_colour(int foreground, int background) {
    if (!is_palette_index(foreground) || background < 0 || background >= colour_set_size) {
        return;
    }
    foreground_ = foreground;
    const Rgb entry = colour_set_entry(background);
    // The animation sets the same colours at every step.
    if (background_ == entry) {
        return;
    }
    background_ = entry;
    screen_.modify([&](Picture& picture) {
        if (picture.palette[0] == entry) {
            return false;
        }
        picture.palette[0] = entry;
        return true;
    });
}

void Runtime::clear_screen() {
    screen_.modify([](Picture& picture) {
        picture.pixels.fill(0);
        picture.text = TextCells{};
        return true;
    });
    grid_.home();
}

namespace {

// Caller has checked that `colour` is a palette index.
bool draw_in(Picture& picture, const LineDrawing& line, int colour) {
    const auto index = static_cast<std::uint8_t>(colour);
    if (line.options.form == LineForm::FilledBox) {
        return fill_box(picture, line.from, line.to, index);
    }
    return core::draw_line(picture, line.from, line.to, index, line.options.style);
}

}  // namespace

void Runtime::draw_line(PointF from, PointF to, LineOptions options) {
    const int colour = options.colour.value_or(foreground_);
    if (!is_palette_index(colour)) {
        return;
    }
    screen_.modify([&](Picture& picture) { return draw_in(picture, {from, to, options}, colour); });
}

void Runtime::draw_circle(double x, double y, double radius, int colour) {
    if (!is_palette_index(colour)) {
        return;
    }
    screen_.modify([&](Picture& picture) {
        return core::draw_circle(picture, x, y, radius, static_cast<std::uint8_t>(colour));
    });
}

void Runtime::draw_batch(std::span<const Drawing> drawings) {
    const auto draw = [this](Picture& picture, const Drawing& drawing) {
        if (const auto* line = std::get_if<LineDrawing>(&drawing)) {
            const int colour = line->options.colour.value_or(foreground_);
            return is_palette_index(colour) && draw_in(picture, *line, colour);
        }
        const auto& circle = std::get<CircleDrawing>(drawing);
        return is_palette_index(circle.colour) &&
               core::draw_circle(picture, circle.x, circle.y, circle.radius,
                                 static_cast<std::uint8_t>(circle.colour));
    };
    screen_.modify([&](Picture& picture) {
        bool changed = false;
        for (const Drawing& drawing : drawings) {
            changed |= draw(picture, drawing);
        }
        return changed;
    });
}

void Runtime::locate(int row, int column) { grid_.locate(row, column); }

void Runtime::print_text(std::string_view text, LineEnd line_end) {
    const auto colour = static_cast<std::uint8_t>(foreground_);
    PrintJob job{text, line_end};
    for (;;) {
        bool bell = false;
        screen_.modify([&](Picture& picture) {
            job.changed = false;
            bell = grid_.print(picture, job, colour);
            return job.changed;
        });
        if (!bell) {
            return;
        }
        platform_.sleep_ms(bell_pause_ms);
    }
}

void Runtime::print_now(Picture& picture, std::string_view text, LineEnd line_end) {
    PrintJob job{text, line_end};
    while (grid_.print(picture, job, static_cast<std::uint8_t>(foreground_))) {
    }
}

void Runtime::invert_cursor_in(Picture& picture) const {
    invert_cell(picture, grid_.row(), grid_.column(), static_cast<std::uint8_t>(foreground_));
}

void Runtime::invert_cursor() {
    screen_.modify([&](Picture& picture) {
        invert_cursor_in(picture);
        return foreground_ != 0;
    });
}

EntryValue Runtime::input_value(EntryKind kind) {
    constexpr int key_period_ms = 10;
    using Pixels = decltype(Picture::pixels);

    // What the entry sees of the picture: printing at the cursor, and going back to the
    // picture and cursor as they were when the entry began. It draws only into the picture
    // that a key's change of the screen holds (`drawing`), so that a frame shows each key
    // handled whole or not at all: the cursor, the character and the cursor again.
    class Display final : public EntryDisplay {
      public:
        explicit Display(Runtime& runtime) : runtime_(runtime), start_(runtime.grid_) {
            runtime.screen_.read([this](const Picture& picture) {
                *copy_ = picture.pixels;
                text_copy_ = picture.text;
                return true;
            });
        }
        void print(char character) override {
            PrintJob job{std::string_view(&character, 1), LineEnd::No};
            // The entry never types code 7, which would stop the printing for a pause.
            runtime_.grid_.print(*picture_, job, static_cast<std::uint8_t>(runtime_.foreground_));
            changed_ |= job.changed;
        }
        void redraw(std::string_view text) override {
            // Printed a character at a time, exactly as it was typed, so that it wraps at
            // column 80 as it did then.
            picture_->pixels = *copy_;
            picture_->text = text_copy_;
            runtime_.grid_ = start_;
            for (std::size_t i = 0; i < text.size(); ++i) {
                runtime_.print_now(*picture_, text.substr(i, 1), LineEnd::No);
            }
            changed_ = true;
        }
        // The pause of code 7 waits for the change to end: no lock is held while it lasts.
        void pause() override { paused_ = true; }

        // Handles one key in `picture`, the cursor taken away before it and shown again after
        // it, or, after Enter, the line end in its place. Returns whether the key altered the
        // picture, the entry's outcome, and whether it asked for a pause, with the cursor
        // still away.
        struct Handled {
            bool changed = false;
            LineEntry::Outcome outcome = LineEntry::Outcome::Going;
            bool paused = false;
        };
        Handled handle(Picture& picture, LineEntry& entry, std::uint8_t key) {
            picture_ = &picture;
            changed_ = false;
            paused_ = false;
            runtime_.invert_cursor_in(picture);
            Handled handled;
            handled.outcome = entry.handle(key, *this);
            handled.paused = paused_;
            if (handled.outcome == LineEntry::Outcome::Ended) {
                PrintJob job{{}, LineEnd::Yes};
                runtime_.grid_.print(picture, job, static_cast<std::uint8_t>(runtime_.foreground_));
                changed_ |= job.changed;
            }
            const bool cursor_away = handled.outcome == LineEntry::Outcome::Ended || paused_;
            if (!cursor_away) {
                runtime_.invert_cursor_in(picture);
            }
            handled.changed = changed_ || (cursor_away && runtime_.foreground_ != 0);
            picture_ = nullptr;
            return handled;
        }

      private:
        Runtime& runtime_;
        const TextGrid start_;
        std::unique_ptr<Pixels> copy_ = std::make_unique<Pixels>();
        TextCells text_copy_;
        Picture* picture_ = nullptr;
        bool changed_ = false;
        bool paused_ = false;
    };

    LineEntry entry(kind);
    Display display(*this);
    invert_cursor();
    for (;;) {
        // Counted before the look, so that a key arriving after it still ends the wait below.
        const std::uint64_t seen = keyboard_.presses();
        const std::string key = take_key();
        if (key.empty()) {
            // Nothing to pace: the first key after a rest is taken as soon as it comes.
            await_press(seen);
            continue;
        }
        if (key.size() == 1) {
            Display::Handled handled;
            screen_.modify([&](Picture& picture) {
                handled = display.handle(picture, entry, static_cast<std::uint8_t>(key[0]));
                return handled.changed;
            });
            if (handled.outcome == LineEntry::Outcome::Ended) {
                answers_.entry_ended(entry.typed());
                break;
            }
            if (handled.paused) {
                platform_.sleep_ms(bell_pause_ms);
                invert_cursor();
            }
        }
        // Keys that wait are taken one per period; only a rest ends the pacing early.
        platform_.sleep_ms(key_period_ms);
    }
    if (kind == EntryKind::Number) {
        return {entry.number(), {}};
    }
    return {0.0f, entry.answer()};
}

std::string Runtime::read_key() {
    std::string key = take_key();
    answers_.key_read(key);
    return key;
}

std::string Runtime::take_key() {
    platform_.yield();
    const auto key = keyboard_.pop();
    if (!key) {
        return {};
    }
    if (key->character != 0) {
        return std::string(1, static_cast<char>(key->character));
    }
    return std::string{'\0', static_cast<char>(key->scan_code)};
}

void Runtime::wait_key() {
    // Counted before the picture can show: a key pressed as soon as it shows ends the wait.
    const std::uint64_t seen = keyboard_.presses();
    await_press(seen);
}

void Runtime::await_press(std::uint64_t seen) {
    screen_.settle();
    platform_.wait_for_press(keyboard_, seen);
}

void Runtime::end_program() {
    // The keys typed before the end are thrown away before any of it can show: a key pressed
    // once the message is on the screen ends the program, however late this thread gets its
    // turn after drawing it.
    keyboard_.discard_waiting();
    grid_.set_scrolling_rows(text_rows, text_rows);
    grid_.locate(text_rows, 1);
    // One change: no frame shows the row cleared without the message.
    screen_.modify([&](Picture& picture) {
        grid_.line_end(picture);
        print_now(picture, "Press any key to continue", LineEnd::No);
        return true;
    });
    for (;;) {
        const std::uint64_t seen = keyboard_.presses();
        if (keyboard_.pop()) {
            break;
        }
        await_press(seen);
    }
    // The platform ends the process; the loop only tells the compiler that control stays here.
    for (;;) {
        platform_.end_process(0);
    }
}

}  // namespace core
