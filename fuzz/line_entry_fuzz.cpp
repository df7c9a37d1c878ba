// Arbitrary key sequences typed into a number or a text entry, then Enter: the entry ends, a
// number is finite, a text holds at most 255 characters, and the picture outside the rows the
// entry can reach is untouched.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "display/headless_platform.hpp"
#include "display/runtime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 600) {
        return 0;
    }
    display::KeyboardBuffer keys;
    display::HeadlessPlatform platform(keys);
    display::Runtime runtime(platform);
    runtime.open_screen();
    // Something to spoil above the entry's row, so that a stray write shows.
    runtime.draw_line({0, 0}, {639, 13}, {.colour = 5, .form = display::LineForm::FilledBox});
    runtime.locate(2, 1 + data[0] % 80);
    runtime.print_text("? ", display::LineEnd::No);
    const auto kind = data[0] & 0x80 ? display::EntryKind::Text : display::EntryKind::Number;
    for (std::size_t i = 1; i < size; i += 2) {
        const std::uint8_t character = data[i] == 13 ? 0 : data[i];
        const std::uint8_t scan = i + 1 < size ? data[i + 1] : 0;
        // Spaced so that the ring never overflows: every key reaches the entry.
        platform.press({character, scan}, 2);
    }
    platform.press({13, 28}, 2);
    const display::EntryValue value = runtime.input_value(kind);
    if (kind == display::EntryKind::Number && !std::isfinite(value.number)) {
        std::fprintf(stderr, "number entry ended with a value that is not finite\n");
        std::abort();
    }
    if (value.text.size() > 255) {
        std::fprintf(stderr, "text entry holds %zu characters\n", value.text.size());
        std::abort();
    }
    const bool top_intact = runtime.screen().read([](const display::Picture& p) {
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < display::picture_width; ++x) {
                if (p.at(x, y) != 5) {
                    return false;
                }
            }
        }
        return true;
    });
    // A text of up to 255 characters from row 2 reaches at most row 6: row 1 must stay as drawn.
    if (!top_intact) {
        std::fprintf(stderr, "the entry wrote outside its rows\n");
        std::abort();
    }
    return 0;
}
