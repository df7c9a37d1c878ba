// Says whether a window on the X display in DISPLAY shows the program's first screen: the
// front panel drawn and the mode question waiting for its answer. It looks at every mapped
// top-level window, so it needs no process id; the program may run in another process
// namespace or in another root, as long as it draws on this display.
//
// usage: first_screen_check [PNG]
// Exit status 0 when the first screen is shown; otherwise 1 with one line saying what the
// display holds, and the picture of the last window seen saved as PNG when a path is given.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "dialogue.hpp"
#include "first_screen.hpp"
#include "png.hpp"
#include "x_connection.hpp"

namespace {

using namespace e2e;

// The whole first screen, as the end-to-end tests check it: the panel's colours in their
// places, the texts and the question's cursor block.
bool shows_first_screen(const Shot& shot, std::string& why) {
    if (shot.width != 640 || shot.height != 380) {
        why = std::string{"a window of "}
                  .append(std::to_string(shot.width))
                  .append("x")
                  .append(std::to_string(shot.height))
                  .append(", not 640x380");
        return false;
    }
    for (const auto& p : first_screen::panel) {
        if (index_at(shot, p.at) != p.colour) {
            why = std::string{"a 640x380 window that differs at the "}.append(p.name);
            return false;
        }
    }
    for (const auto& t : first_screen::texts) {
        if (!shows_text(shot, t.row, t.column, t.text, t.colour)) {
            why = std::string{"the front panel without \""}
                      .append(t.text)
                      .append("\"; row ")
                      .append(std::to_string(t.row))
                      .append(" reads \"")
                      .append(read_row(shot, t.row))
                      .append("\"");
            return false;
        }
    }
    if (!asks_mode(shot)) {
        why = "the first screen without the mode question's cursor";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        std::fprintf(stderr, "first_screen_check: DISPLAY is not set\n");
        return 2;
    }
    std::string error;
    auto x = XConnection::open(name, error);
    if (!x) {
        std::fprintf(stderr, "first_screen_check: %s\n", error.c_str());
        return 2;
    }
    std::string why = "no window is mapped";
    std::optional<Shot> last;
    for (const WindowId window : x->top_level_windows()) {
        auto shot = x->grab(window);
        if (!shot) {
            why = "a window that could not be read";
            continue;
        }
        if (shows_first_screen(*shot, why)) {
            std::printf("first_screen_check: window 0x%lx shows the first screen\n", window);
            return 0;
        }
        last = std::move(shot);
    }
    std::printf("first_screen_check: %s\n", why.c_str());
    if (argc > 1 && last && !write_png(argv[1], *last)) {
        std::fprintf(stderr, "first_screen_check: could not write %s\n", argv[1]);
    }
    return 1;
}
