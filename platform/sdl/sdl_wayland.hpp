#pragma once

struct SDL_Window;

namespace sdl {

// What the window needs of Wayland beyond what SDL does: typing that works whenever the seat's
// keyboard arrives. Off Wayland it does nothing. Main thread only.

// SDL takes a seat without a keyboard at start, where the compositor offers text input, for a
// device with an on-screen keyboard and leaves its text events off; a keyboard that arrives
// later would then type nothing but the keys that bring no text (Enter, Backspace). Text events
// are turned on for the program's window whatever the seat holds.
void take_text_from_every_keyboard(SDL_Window* window);

}  // namespace sdl
