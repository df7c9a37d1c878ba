#include "display/sdl_keys.hpp"

#include <SDL.h>

namespace display {

// TODO: the full key table, Alt and Ctrl combinations, characters beyond ASCII.
void SdlKeys::on_key_down(const SDL_KeyboardEvent& event) {
    flush_pending();
    switch (event.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            keyboard_.push({13, 28});
            return;
        case SDLK_BACKSPACE:
            keyboard_.push({8, 14});
            return;
        case SDLK_TAB:
            keyboard_.push({9, 15});
            return;
        case SDLK_ESCAPE:
            keyboard_.push({27, 1});
            return;
        default:
            break;
    }
    pending_ = Key{0, 0};
}

void SdlKeys::on_text(const char* utf8) {
    const auto c = static_cast<unsigned char>(utf8[0]);
    const std::uint8_t scan = pending_ ? pending_->scan_code : 0;
    pending_.reset();
    if (c >= 32 && c < 127) {
        keyboard_.push({c, scan});
    }
}

void SdlKeys::on_focus_lost() { flush_pending(); }

void SdlKeys::flush_pending() { pending_.reset(); }

}  // namespace display
