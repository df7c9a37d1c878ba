#pragma once

#include <cstdint>

namespace core {

// The character codes below 32 that mean something to the console: what the keys Enter,
// Backspace, Tab and Escape give, and what printing or typing such a code does. The console
// draws every other code as its glyph.
namespace control {

inline constexpr std::uint8_t bell = 7;
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t line_feed = 10;
// To column 1 of the scrolling region's top row.
inline constexpr std::uint8_t region_home = 11;
// Clears the scrolling region and goes to its home.
inline constexpr std::uint8_t clear_region = 12;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;
inline constexpr std::uint8_t cursor_right = 28;
inline constexpr std::uint8_t cursor_left = 29;
inline constexpr std::uint8_t cursor_up = 30;
inline constexpr std::uint8_t cursor_down = 31;

}  // namespace control

// Where code 9 goes: tab stops stand every 8 columns, for printing and for typing alike.
inline constexpr int tab_width = 8;

}  // namespace core
