#include "platform/sdl/sdl_wayland.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdint>

// A compositor whose seat lost its active keyboard (a virtual one that came and went, a
// keyboard unplugged while another stays) sends the keyboard's modifiers to a new client
// before any keymap. SDL then hands libxkbcommon the keyboard state and keymap that it has not
// made yet, to update the modifiers and to map the layout anew, and libxkbcommon dereferences
// them: the program crashed before its first picture. SDL links libxkbcommon directly, so
// these definitions are the ones SDL's calls reach: without a state or a keymap there is
// nothing to update or map, and the keymap that the next key brings makes SDL both.
struct xkb_state;
struct xkb_keymap;

namespace {

template <class Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int xkb_state_update_mask(xkb_state* state, std::uint32_t depressed_mods,
                                     std::uint32_t latched_mods, std::uint32_t locked_mods,
                                     std::uint32_t depressed_layout, std::uint32_t latched_layout,
                                     std::uint32_t locked_layout) {
    using Update = int (*)(xkb_state*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t, std::uint32_t);
    static const auto update = next_definition<Update>("xkb_state_update_mask");
    if (state == nullptr || update == nullptr) {
        return 0;
    }
    return update(state, depressed_mods, latched_mods, locked_mods, depressed_layout,
                  latched_layout, locked_layout);
}

using KeyIterator = void (*)(xkb_keymap*, std::uint32_t, void*);

extern "C" void xkb_keymap_key_for_each(xkb_keymap* keymap, KeyIterator iterator, void* data) {
    using ForEach = void (*)(xkb_keymap*, KeyIterator, void*);
    static const auto for_each = next_definition<ForEach>("xkb_keymap_key_for_each");
    if (keymap == nullptr || for_each == nullptr) {
        return;
    }
    for_each(keymap, iterator, data);
}

namespace sdl {

void take_text_from_every_keyboard(SDL_Window* window) {
    if (window == nullptr || SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") != 0) {
        return;
    }
    if (SDL_IsTextInputActive() == SDL_FALSE) {
        SDL_StartTextInput();
    }
}

}  // namespace sdl
