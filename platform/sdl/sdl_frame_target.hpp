#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/present/frame_conversion.hpp"
#include "core/present/presenter.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace sdl {

class X11SharedImage;

// The presenter's frames in an SDL window: a streaming texture of the picture's size in a
// 32-bit format of the window's, and SDL's software renderer that scales it into the window.
// On X11 the renderer draws into an image that the server shares with the program, put into
// the window without waiting for the server (X11SharedImage); elsewhere, or when the server
// cannot share memory or SDL_RENDER_DRIVER asks for another renderer, SDL presents. Main thread
// only.
class SdlFrameTarget final : public core::FrameTarget {
  public:
    SdlFrameTarget();
    ~SdlFrameTarget() override;
    SdlFrameTarget(const SdlFrameTarget&) = delete;
    SdlFrameTarget& operator=(const SdlFrameTarget&) = delete;

    // Makes the renderer and the texture for `window`, which outlives them; on failure, the
    // failed call and SDL's text.
    std::optional<std::string> create(SDL_Window* window);
    // Where the texture's channels sit, chosen once when it is made.
    const core::PixelLayout& layout() const { return layout_; }
    // Makes the shared image anew where the window has grown past it, so that the whole window
    // shows the picture; true when it did, and the texture, new too, holds no frame yet.
    bool hold(core::Size window_size);

    std::optional<core::PixelRows> begin_upload() override;
    void end_upload() override;
    core::Size drawing_area() override;
    void show(const core::Rect& area, core::Scaling scaling) override;

  private:
    // The shared image of at least `at_least`, its surface, a software renderer on it and the
    // texture; false, with nothing made, where any of them fails.
    bool share(core::Size at_least);
    void release();

    SDL_Window* window_ = nullptr;
    std::uint32_t format_ = 0;
    std::unique_ptr<X11SharedImage> shared_;
    // The shared image as SDL's software renderer draws into it.
    SDL_Surface* shared_surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    core::PixelLayout layout_;
    // What the texture was last told; the filter is set again only when it changes.
    std::optional<core::Scaling> scaling_;
};

}  // namespace sdl
