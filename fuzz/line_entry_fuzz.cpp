// Arbitrary key sequences typed into a number or a text entry anywhere on the grid, then Enter.
// The entry must end; a number must be finite and a text at most 255 characters; and the
// picture must be exactly what printing the kept text at the starting place gives: no refused
// character, removed character or cursor block may leave a mark.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/entry/line_entry.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"

namespace {

// What the entry's text is, without any drawing.
class NoDisplay final : public core::EntryDisplay {
  public:
    void print(char /*character*/) override {}
    void redraw(std::string_view /*text*/) override {}
    void pause() override {}
};

// The same picture and cursor for the entry and for the expected result.
void set_up(core::Runtime& runtime, const std::uint8_t* data) {
    runtime.open_screen();
    // Something under the entry, so that a removed character that takes the wrong pixels back
    // shows.
    runtime.draw_line({0, 0}, {639, 379}, {.colour = 5, .form = core::LineForm::FilledBox});
    runtime.draw_line({0, 0}, {639, 379}, {.colour = 14});
    runtime.set_colour(data[1] % 16, 0);
    runtime.locate(1 + data[0] % 27, 1 + data[1] / 16 * 5);
    runtime.print_text("? ", core::LineEnd::No);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 600) {
        return 0;
    }
    const auto kind = data[0] & 0x80 ? core::EntryKind::Text : core::EntryKind::Number;

    headless::HeadlessPlatform platform;
    core::Runtime runtime(platform);
    set_up(runtime, data);
    core::LineEntry expected(kind);
    NoDisplay nothing;
    for (std::size_t i = 2; i < size; i += 2) {
        // Enter only at the end; character 0 makes a two-character key, which the entry
        // ignores.
        const std::uint8_t character = data[i] == 13 ? 0 : data[i];
        const std::uint8_t scan = i + 1 < size ? data[i + 1] : 0;
        // Spaced so that the ring never overflows: every key reaches the entry.
        platform.press({character, scan}, 2);
        if (character != 0) {
            expected.handle(character, nothing);
        }
    }
    platform.press({13, 28}, 2);
    const core::EntryValue value = runtime.input_value(kind);

    if (kind == core::EntryKind::Number && !std::isfinite(value.number)) {
        std::fprintf(stderr, "number entry ended with a value that is not finite\n");
        std::abort();
    }
    if (value.text.size() > core::LineEntry::max_length) {
        std::fprintf(stderr, "text entry holds %zu characters\n", value.text.size());
        std::abort();
    }

    // The kept text printed a character at a time, as typing shows it, then the line end.
    headless::HeadlessPlatform other_platform;
    core::Runtime printed(other_platform);
    set_up(printed, data);
    for (const char c : expected.typed()) {
        printed.print_text(std::string_view(&c, 1), core::LineEnd::No);
    }
    printed.print_text({}, core::LineEnd::Yes);
    const auto shown = runtime.screen().read([](const core::Picture& p) { return p.pixels; });
    const auto wanted = printed.screen().read([](const core::Picture& p) { return p.pixels; });
    if (shown != wanted) {
        std::fprintf(stderr, "the entry left marks other than its text \"%s\"\n",
                     expected.typed().c_str());
        std::abort();
    }
    if (runtime.text_grid().row() != printed.text_grid().row() ||
        runtime.text_grid().column() != printed.text_grid().column()) {
        std::fprintf(stderr, "the entry left the cursor elsewhere than its text does\n");
        std::abort();
    }
    return 0;
}
