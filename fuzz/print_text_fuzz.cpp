// Arbitrary bytes printed at arbitrary places: every code paints inside its cell or steers the
// cursor, the cursor stays on the grid, and nothing is written outside the picture.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "display/headless_platform.hpp"
#include "display/runtime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    display::KeyboardBuffer keys;
    display::HeadlessPlatform platform(keys);
    display::Runtime runtime(platform);
    runtime.open_screen();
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
        runtime.print_text(text, op & 0x80 ? display::LineEnd::Yes : display::LineEnd::No);
        const auto& grid = runtime.text_grid();
        if (grid.row() < 1 || grid.row() > display::text_rows || grid.column() < 1 ||
            grid.column() > display::text_columns) {
            std::fprintf(stderr, "cursor left the grid: row %d column %d\n", grid.row(),
                         grid.column());
            std::abort();
        }
    }
    return 0;
}
