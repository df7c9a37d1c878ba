#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/entry/given_answers.hpp"
#include "core/entry/keyboard_buffer.hpp"
#include "core/entry/line_entry.hpp"
#include "core/picture/raster.hpp"
#include "core/picture/text_grid.hpp"
#include "core/present/screen.hpp"
#include "core/runtime/platform.hpp"

namespace core {

enum class LineForm { Line, FilledBox };

struct LineOptions {
    // The current foreground when empty.
    std::optional<int> colour;
    LineForm form = LineForm::Line;
    // Solid when empty; only lines take a style.
    std::optional<std::uint16_t> style;
};

// The drawings of a batch (Runtime::draw_batch): a line, or a ring as draw_circle draws it.
struct LineDrawing {
    PointF from;
    PointF to;
    LineOptions options;
};
struct CircleDrawing {
    double x = 0;
    double y = 0;
    double radius = 0;
    int colour = 0;
};
using Drawing = std::variant<LineDrawing, CircleDrawing>;

// What a line entry yields: `number` for a number entry, `text` for a text entry.
struct EntryValue {
    float number = 0.0f;
    std::string text;
};

// The display runtime as the simulator sees it: every operation is called from the
// simulator's thread and returns once the picture, the cursor or the palette has changed.
// Presentation and key input happen elsewhere, through the Screen, the KeyboardBuffer and the
// Platform.
class Runtime {
  public:
    // What code 7, the bell, does when printed or typed: a pause, with nothing shown.
    static constexpr int bell_pause_ms = 250;

    // Attaches the platform to this runtime's screen and keyboard buffer: on the platform's
    // main thread, before anything draws.
    explicit Runtime(Platform& platform) : platform_(platform) {
        platform.attach(screen_, keyboard_);
    }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Picture, palette and window.
    void open_screen();
    void set_resize_smoothing();
    // Sleeps until the window exists, then moves it to the middle of the desktop.
    void centre_window();
    void set_window_title(std::string_view title);
    // Refused, changing nothing, unless 0 <= foreground <= 15 and 0 <= background <= 63.
    void set_colour(int foreground, int background);
    void clear_screen();
    void draw_line(PointF from, PointF to, LineOptions options = {});
    // The same pixels as drawing each in turn, in one change of the picture: a frame shows
    // all of them or none, and the picture's lock and change counter cost what one drawing
    // call costs.
    void draw_batch(std::span<const Drawing> drawings);
    void draw_circle(double x, double y, double radius, int colour);

    // Text and keyboard.
    // Refused, leaving the cursor where it is, outside rows 1..27 and columns 1..80.
    void locate(int row, int column);
    // Code 7 pauses 250 ms, with the picture free for the presenter meanwhile.
    void print_text(std::string_view text, LineEnd line_end);
    // Line entry at the cursor, until Enter; then a line end. Keys that wait are taken one
    // every 10 ms; with none waiting it sleeps until the next one comes and takes it at once.
    // Each key is one change of the picture (its echo with the cursor, or Enter's line end),
    // so that no frame shows half of it; code 7's pause follows its change.
    EntryValue input_value(EntryKind kind);
    // The oldest waiting key: "", one character, or character 0 and the scan code. Never
    // waits; yields the processor once.
    std::string read_key();
    // Sleeps until a key is pressed after the call; the key stays waiting.
    void wait_key();
    // "Press any key to continue" on row 27, then the next key, slept for, ends the process
    // with status 0.
    [[noreturn]] void end_program();

    int foreground() const { return foreground_; }
    const TextGrid& text_grid() const { return grid_; }
    Screen& screen() { return screen_; }
    KeyboardBuffer& keyboard() { return keyboard_; }
    Platform& platform() { return platform_; }
    // What the user has answered so far, as a list of given answers that types it again.
    const AnswerRecord& answer_record() const { return answers_; }

  private:
    // The oldest waiting key as read_key gives it, unrecorded: a line entry records its text.
    std::string take_key();
    // Waits for a press after the count `seen`, with what was drawn free to show at once:
    // nothing changes until a key comes.
    void await_press(std::uint64_t seen);
    // Prints without the pause of code 7; for texts that hold none.
    void print_now(Picture& picture, std::string_view text, LineEnd line_end);
    // The cursor block, shown or taken away: in `picture`, inside a change, or as a change
    // of its own.
    void invert_cursor_in(Picture& picture) const;
    void invert_cursor();

    Platform& platform_;
    Screen screen_;
    KeyboardBuffer keyboard_;
    AnswerRecord answers_;
    TextGrid grid_;
    int foreground_ = 15;
    // The background as set_colour last put it into the palette; only set_colour and
    // open_screen change that entry, so an unchanged background needs no look under the lock.
    std::optional<Rgb> background_;
};

}  // namespace core
