// Arbitrary bytes printed at arbitrary places, also on row 27 and at column 80: the cursor
// stays on the grid, nothing is written outside the picture (the address sanitizer watches),
// and the two pixel rows below the grid, which belong to no text row, are never touched.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    headless::HeadlessPlatform platform;
    core::Runtime runtime(platform);
    runtime.open_screen();
    constexpr std::uint8_t below_grid = 6;
    runtime.draw_line({0, 378}, {639, 379},
                      {.colour = below_grid, .form = core::LineForm::FilledBox});
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t op = data[i++];
        if (op < 0x20 && i + 1 < size) {
            // A place to print at, possibly off the grid (then refused).
            runtime.locate(data[i] % 30, data[i + 1] % 84);
            i += 2;
            continue;
        }
        const std::size_t length = op % 100;
        const std::size_t n = length < size - i ? length : size - i;
        const std::string_view text(reinterpret_cast<const char*>(data + i), n);
        i += n;
        runtime.set_colour(op % 16, 0);
        runtime.print_text(text, op & 0x80 ? core::LineEnd::Yes : core::LineEnd::No);
        const auto& grid = runtime.text_grid();
        if (grid.row() < 1 || grid.row() > core::text_rows || grid.column() < 1 ||
            grid.column() > core::text_columns) {
            std::fprintf(stderr, "cursor left the grid: row %d column %d\n", grid.row(),
                         grid.column());
            std::abort();
        }
    }
    const bool untouched = runtime.screen().read([](const core::Picture& p) {
        for (int y = 378; y < core::picture_height; ++y) {
            for (int x = 0; x < core::picture_width; ++x) {
                if (p.at(x, y) != below_grid) {
                    return false;
                }
            }
        }
        return true;
    });
    if (!untouched) {
        std::fprintf(stderr, "text was drawn on the pixel rows below the grid\n");
        std::abort();
    }
    return 0;
}
