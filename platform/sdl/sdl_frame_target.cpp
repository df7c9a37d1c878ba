#include "platform/sdl/sdl_frame_target.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/picture/picture.hpp"
#include "platform/sdl/sdl_error.hpp"
#include "platform/sdl/x11_shared_image.hpp"

namespace sdl {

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

core::PixelLayout layout_of(std::uint32_t format) {
    int bits = 0;
    core::PixelLayout layout;
    if (SDL_PixelFormatEnumToMasks(format, &bits, &layout.red_mask, &layout.green_mask,
                                   &layout.blue_mask, &layout.alpha_mask) == SDL_FALSE) {
        return core::PixelLayout{};
    }
    return layout;
}

// Whether the renderer SDL would pick for the window is its software one, which the shared
// image takes the place of.
bool software_rendering() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver == nullptr || SDL_strcasecmp(driver, "software") == 0;
}

// A window larger than this on a side shows the picture within it: a larger image would take
// more memory than any screen's.
constexpr int largest_shared_side = 8192;

// The image grows in steps, so that a drag beyond the screen does not make it anew at each one.
constexpr int shared_step = 256;

}  // namespace

SdlFrameTarget::SdlFrameTarget() = default;

SdlFrameTarget::~SdlFrameTarget() { release(); }

void SdlFrameTarget::release() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (shared_surface_ != nullptr) {
        SDL_FreeSurface(shared_surface_);
        shared_surface_ = nullptr;
    }
    // The server may still read the image; its destructor waits until it is done.
    shared_.reset();
    scaling_.reset();
}

bool SdlFrameTarget::share(core::Size at_least) {
    std::unique_ptr<X11SharedImage> shared = X11SharedImage::create(window_, at_least);
    if (!shared) {
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(shared->pixels(), shared->size().width,
                                           shared->size().height, 32, shared->pitch(), format_);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    // The texture takes its filtering from this hint when it is made; `show` sets it from then
    // on.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture* texture = renderer != nullptr
                               ? SDL_CreateTexture(renderer, format_, SDL_TEXTUREACCESS_STREAMING,
                                                   core::picture_width, core::picture_height)
                               : nullptr;
    if (texture == nullptr) {
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
        return false;
    }
    release();
    shared_ = std::move(shared);
    shared_surface_ = surface;
    renderer_ = renderer;
    texture_ = texture;
    return true;
}

std::optional<std::string> SdlFrameTarget::create(SDL_Window* window) {
    window_ = window;
    format_ = texture_format(window);
    if (!software_rendering() || SDL_GetWindowPixelFormat(window) != format_ || !share({})) {
        renderer_ = SDL_CreateRenderer(window, -1, 0);
        if (renderer_ == nullptr) {
            return sdl_failure("SDL_CreateRenderer");
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING,
                                     core::picture_width, core::picture_height);
    }
    if (texture_ == nullptr) {
        return sdl_failure("SDL_CreateTexture");
    }
    layout_ = layout_of(format_);
    return std::nullopt;
}

bool SdlFrameTarget::hold(core::Size window_size) {
    if (!shared_) {
        return false;
    }
    const core::Size now = shared_->size();
    const auto wanted = [](int side, int has) {
        if (side <= has || has >= largest_shared_side) {
            return has;
        }
        const int stepped = (side + shared_step - 1) / shared_step * shared_step;
        return std::min(stepped, largest_shared_side);
    };
    const core::Size larger{wanted(window_size.width, now.width),
                            wanted(window_size.height, now.height)};
    if (larger == now) {
        return false;
    }
    // Where no larger image can be had, the old one stays and shows the window's top left.
    return share(larger);
}

std::optional<core::PixelRows> SdlFrameTarget::begin_upload() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
        log_sdl_failure_once("SDL_LockTexture");
        return std::nullopt;
    }
    return core::PixelRows{static_cast<std::uint32_t*>(pixels), pitch / 4};
}

void SdlFrameTarget::end_upload() { SDL_UnlockTexture(texture_); }

core::Size SdlFrameTarget::drawing_area() {
    core::Size size;
    if (shared_) {
        // A window larger than the largest image shows the picture within the image's size.
        SDL_GetWindowSize(window_, &size.width, &size.height);
        return {std::min(size.width, shared_->size().width),
                std::min(size.height, shared_->size().height)};
    }
    SDL_GetRendererOutputSize(renderer_, &size.width, &size.height);
    return size;
}

void SdlFrameTarget::show(const core::Rect& area, core::Scaling scaling) {
    if (scaling != scaling_) {
        const SDL_ScaleMode mode =
            scaling == core::Scaling::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        if (SDL_SetTextureScaleMode(texture_, mode) != 0) {
            log_sdl_failure_once("SDL_SetTextureScaleMode");
        }
        scaling_ = scaling;
    }
    const SDL_Rect target{area.x, area.y, area.width, area.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (!shared_) {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
        return;
    }
    // Black around the picture, as the clear gives a window of this size; the image beyond it
    // is never shown.
    const core::Size drawn = drawing_area();
    const SDL_Rect whole{0, 0, drawn.width, drawn.height};
    shared_->finish_put();
    SDL_RenderFillRect(renderer_, &whole);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderFlush(renderer_);
    shared_->put(drawn);
}

}  // namespace sdl
