// The picture the headless core draws after the keys a browser test types, for the test to
// compare the page's canvas with. `reference_picture OUT ITEM...` types the keys of each ITEM
// that is text, one every second poll (about as fast as a line entry takes them; '\r' is
// Enter, '\b' Backspace); "+N" lets N polls pass before the next key, so that the program can
// go on meanwhile (animate, say), and "=N" stops the program N polls after the last key.
// Without "=N" it runs until it waits for a key that no ITEM holds. Writes the 640x380 picture
// to OUT as RGB, a row at a time, and prints how the program stopped ("waiting", "stopped" or
// "ended"), the window's title and then the text of the grid's 27 rows, a line each.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/picture/picture.hpp"
#include "core/picture/text_cells.hpp"
#include "core/present/frame_conversion.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"

namespace {

struct Stop {};

// Stops the program a number of polls after the script's last key.
class Platform final : public headless::HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;

    // No stop when it is the largest count.
    std::uint64_t polls_after_keys = static_cast<std::uint64_t>(-1);

    void yield() override {
        HeadlessPlatform::yield();
        if (polls_after_keys != static_cast<std::uint64_t>(-1) && !keys_pending() &&
            polls_after_keys-- == 0) {
            throw Stop{};
        }
    }
};

bool write_rgb(const char* path, const core::Picture& picture) {
    constexpr core::PixelLayout layout{
        .red_mask = 0x00FF0000, .green_mask = 0x0000FF00, .blue_mask = 0x000000FF, .alpha_mask = 0};
    std::vector<std::uint32_t> pixels(std::size_t{core::picture_width} * core::picture_height);
    core::convert_frame(picture, core::palette_lookup(picture.palette, layout), pixels.data(),
                        core::picture_width);
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.size() * 3);
    for (const std::uint32_t pixel : pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16U));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8U));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: reference_picture OUT [KEYS | +POLLS | =POLLS]...\n");
        return 2;
    }
    Platform platform;
    std::uint64_t gap = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string item = argv[i];
        if (!item.empty() && (item[0] == '+' || item[0] == '=')) {
            const long polls = std::strtol(item.c_str() + 1, nullptr, 10);
            if (polls < 0) {
                std::fprintf(stderr, "reference_picture: %s is no count of polls\n", argv[i]);
                return 2;
            }
            (item[0] == '+' ? gap : platform.polls_after_keys) = static_cast<std::uint64_t>(polls);
            continue;
        }
        for (const char c : item) {
            platform.press(headless::key_for_character(c), gap);
            gap = 1;
        }
    }
    core::Runtime runtime(platform);
    simulator::SimulatorState state;
    const char* outcome = "stopped";
    try {
        simulator::run_simulator(state, runtime);
    } catch (const headless::ScriptExhausted&) {
        outcome = "waiting";
    } catch (const headless::ProgramEnded&) {
        outcome = "ended";
    } catch (const Stop&) {
    }
    const bool written = runtime.screen().read(
        [&](const core::Picture& picture) { return write_rgb(argv[1], picture); });
    if (!written) {
        std::fprintf(stderr, "reference_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n%s\n", outcome, platform.window_title().c_str());
    const auto rows = runtime.screen().read([](const core::Picture& picture) {
        std::vector<std::string> text;
        for (int row = 1; row <= core::text_rows; ++row) {
            text.push_back(core::row_text(picture.text, row));
        }
        return text;
    });
    for (const std::string& row : rows) {
        std::printf("%s\n", row.c_str());
    }
    return 0;
}
