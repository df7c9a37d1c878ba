#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/picture/palette.hpp"
#include "session.hpp"

namespace e2e {

// The screens' colours, by the core's names for the palette indices.
namespace colour = core::colour;

// A pixel of the picture, and an inclusive rectangle of them.
struct Probe {
    int x;
    int y;
};
struct Area {
    int left;
    int top;
    int right;
    int bottom;
};

inline int index_at(const Shot& shot, Probe p) { return index_at(shot, p.x, p.y); }
inline int count_index(const Shot& shot, int index, Area a) {
    return count_index(shot, index, a.left, a.top, a.right, a.bottom);
}

// Pixels that show what the front panel's lamps say: each jack's outer ring, lit in its
// channel's colour once the channel is entered, and the mode switch, lit in time mode.
namespace probe {
inline constexpr Probe x_jack{75, 255};
inline constexpr Probe y_jack{185, 255};
inline constexpr Probe mode_switch{290, 250};
}  // namespace probe

namespace area {
// The CRT area inside its frame, where the trace is drawn.
inline constexpr Area crt{25, 15, 335, 245};
// The two signal plots right of the scope.
inline constexpr Area x_plot{396, 20, 604, 178};
inline constexpr Area y_plot{396, 182, 604, 338};
}  // namespace area

// A prompt of the parameter dialogue: where it is printed and in which colour. The typed
// text, and the cursor block before it, follow the prompt on the same row.
struct Prompt {
    const char* text;
    int row;
    int column;
    int colour;
    int entry_column() const { return column + static_cast<int>(std::string_view(text).size()); }
};

namespace prompt {
inline constexpr Prompt ux_j{"Ux(j)= ", 20, 5, colour::light_red};
inline constexpr Prompt ux_n{"Ux(n)= ", 20, 15, colour::light_red};
inline constexpr Prompt tetax{"tetax= ", 20, 25, colour::light_red};
inline constexpr Prompt fx{"fx= ", 20, 35, colour::light_red};
inline constexpr Prompt uy_j{"Uy(j)= ", 21, 5, colour::light_magenta};
inline constexpr Prompt uy_n{"Uy(n)= ", 21, 15, colour::light_magenta};
inline constexpr Prompt tetay{"tetay= ", 21, 25, colour::light_magenta};
inline constexpr Prompt fy{"fy= ", 21, 35, colour::light_magenta};
inline constexpr Prompt delay{"Brzina animacije (0-1000): ", 22, 9, colour::light_blue};
inline constexpr Prompt points{"Broj tacaka za jedan ciklus: ", 23, 7, colour::light_blue};
}  // namespace prompt

// The mode question's entry: after "- grafik sa signala x-y odg(g)? " on row 22, in cyan.
inline constexpr int mode_answer_row = 22;
inline constexpr int mode_answer_column = 39;

// The prompt is on the screen and its entry waits, with the cursor block where typing goes.
bool asks(const Shot& shot, const Prompt& p);
bool asks_mode(const Shot& shot);

// The animation has drawn: trace dots on the CRT area.
int trace_dots(const Shot& shot);

// Waits until `p` asks, then types `value` and Enter. False when the prompt did not appear
// within `bound`.
bool answer(Session& session, const Prompt& p, std::string_view value,
            std::chrono::milliseconds bound);

// The end message in the bottom text row.
bool shows_end_message(const Shot& shot);

}  // namespace e2e
