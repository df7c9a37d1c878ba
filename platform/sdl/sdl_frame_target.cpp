#include "platform/sdl/sdl_frame_target.hpp"

#include <SDL.h>

#include <cstdint>

#include "display/picture.hpp"
#include "platform/sdl/sdl_error.hpp"

namespace display {

namespace {

// The window's own format when it has 32-bit pixels, so that presenting needs no second
// conversion; else a 32-bit one that every renderer takes.
std::uint32_t texture_format(SDL_Window* window) {
    const std::uint32_t format = SDL_GetWindowPixelFormat(window);
    if (SDL_BITSPERPIXEL(format) != 32) {
        return SDL_PIXELFORMAT_RGB888;
    }
    return format;
}

PixelLayout layout_of(std::uint32_t format) {
    int bits = 0;
    PixelLayout layout;
    if (SDL_PixelFormatEnumToMasks(format, &bits, &layout.red_mask, &layout.green_mask,
                                   &layout.blue_mask, &layout.alpha_mask) == SDL_FALSE) {
        return PixelLayout{};
    }
    return layout;
}

}  // namespace

SdlFrameTarget::~SdlFrameTarget() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
}

std::optional<std::string> SdlFrameTarget::create(SDL_Window* window) {
    renderer_ = SDL_CreateRenderer(window, -1, 0);
    if (renderer_ == nullptr) {
        return sdl_failure("SDL_CreateRenderer");
    }
    // The texture takes its filtering from this hint when it is made; `show` sets it from then
    // on.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const std::uint32_t format = texture_format(window);
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, picture_width,
                                 picture_height);
    if (texture_ == nullptr) {
        return sdl_failure("SDL_CreateTexture");
    }
    layout_ = layout_of(format);
    return std::nullopt;
}

std::optional<PixelRows> SdlFrameTarget::begin_upload() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
        log_sdl_failure_once("SDL_LockTexture");
        return std::nullopt;
    }
    return PixelRows{static_cast<std::uint32_t*>(pixels), pitch / 4};
}

void SdlFrameTarget::end_upload() { SDL_UnlockTexture(texture_); }

Size SdlFrameTarget::drawing_area() {
    Size size;
    SDL_GetRendererOutputSize(renderer_, &size.width, &size.height);
    return size;
}

void SdlFrameTarget::show(const Rect& area, Scaling scaling) {
    if (scaling != scaling_) {
        const SDL_ScaleMode mode =
            scaling == Scaling::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        if (SDL_SetTextureScaleMode(texture_, mode) != 0) {
            log_sdl_failure_once("SDL_SetTextureScaleMode");
        }
        scaling_ = scaling;
    }
    const SDL_Rect target{area.x, area.y, area.width, area.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

}  // namespace display
