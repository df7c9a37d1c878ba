#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/keyboard_buffer.hpp"
#include "display/platform.hpp"
#include "display/raster.hpp"
#include "display/screen.hpp"
#include "display/text_grid.hpp"

namespace display {

enum class LineForm { Line, FilledBox };
enum class LineEnd { No, Yes };
enum class EntryKind { Number, Text };

struct LineOptions {
    // The current foreground when empty.
    std::optional<int> colour;
    LineForm form = LineForm::Line;
    // Solid when empty; only lines take a style.
    std::optional<std::uint16_t> style;
};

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
    explicit Runtime(Platform& platform) : platform_(platform) {}

    // Picture, palette and window.
    void open_screen();
    void set_resize_smoothing();
    void centre_window();
    void set_window_title(std::string_view title);
    // Refused, changing nothing, unless 0 <= foreground <= 15 and 0 <= background <= 63.
    void set_colour(int foreground, int background);
    void clear_screen();
    void draw_line(PointF from, PointF to, LineOptions options = {});
    void draw_circle(double x, double y, double radius, int colour);

    // Text and keyboard.
    // Refused, leaving the cursor where it is, outside rows 1..27 and columns 1..80.
    void locate(int row, int column);
    void print_text(std::string_view text, LineEnd line_end);
    EntryValue input_value(EntryKind kind);
    std::string read_key();
    void wait_key();
    [[noreturn]] void end_program();

    int foreground() const { return foreground_; }
    const TextGrid& text_grid() const { return grid_; }
    Screen& screen() { return screen_; }
    KeyboardBuffer& keyboard() { return keyboard_; }
    Platform& platform() { return platform_; }

private:
    Platform& platform_;
    Screen screen_;
    KeyboardBuffer keyboard_;
    TextGrid grid_;
    int foreground_ = 15;
};

}  // namespace display
