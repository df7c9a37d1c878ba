#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "display/palette.hpp"
#include "session.hpp"

namespace e2e {

// The screens' colours, by the core's names for the palette indices.
namespace colour = display::colour;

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
