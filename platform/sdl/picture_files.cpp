/*
 * Encodes shown frames as picture files: a single frame as a PNG in memory, or a run of frames as
 * an animated GIF written straight to a descriptor. A GifRecording is made by start(), fed by
 * add() and completed by finish(). It holds the latest frame back as pending_, because a GIF frame
 * carries its own duration, which is known only when a different frame or the end arrives. canvas_
 * mirrors what a viewer has on screen by then, so that only the rectangle that changed is written.
 * The first error is kept in error_ and stops all further writing.
 */
#include "platform/sdl/picture_files.hpp"

#include <gif_lib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/picture/picture.hpp"

namespace sdl {

namespace {

constexpr int width = core::picture_width;
constexpr int height = core::picture_height;
// Two hundredths of a second at least: most viewers show a frame of 0 or 1 for a tenth.
constexpr int shortest_delay_cs = 2;

std::uint32_t packed(const core::Rgb& c) {
    return (std::uint32_t{c.red} << 16U) | (std::uint32_t{c.green} << 8U) | c.blue;
}

// The frame's colour of every pixel, packed.
std::vector<std::uint32_t> packed_pixels(const core::ShownFrame& frame) {
    std::array<std::uint32_t, core::palette_size> colours{};
    for (std::size_t i = 0; i < frame.colours.size() && i < colours.size(); ++i) {
        colours[i] = packed(frame.colours[i]);
    }
    std::vector<std::uint32_t> pixels(frame.indices.size());
    std::transform(frame.indices.begin(), frame.indices.end(), pixels.begin(),
                   [&](std::uint8_t index) { return colours[index & 15U]; });
    return pixels;
}

// Edges are inclusive. The starting values are inside out, so the first changed pixel sets all
// four edges through min and max, and a box that met none stays empty.
struct Box {
    int left = width;
    int top = height;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < left; }
};

Box changed_box(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after) {
    Box box;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (before[row + x] != after[row + x]) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// A colour map of GIF's, which holds a power of two of colours: 16, the unused ones black.
ColorMapObject* colour_map(const std::vector<core::Rgb>& colours) {
    // Colours beyond the palette size are dropped. The caller owns the map returned, which is null
    // when giflib cannot allocate it.
    std::array<GifColorType, core::palette_size> entries{};
    for (std::size_t i = 0; i < colours.size() && i < entries.size(); ++i) {
        entries[i] = {colours[i].red, colours[i].green, colours[i].blue};
    }
    return GifMakeMapObject(core::palette_size, entries.data());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> png_of(const core::ShownFrame& frame) {
    // libpng reads width * height indices and as many colours as colormap_entries says, so the
    // sizes must agree before it gets the pointers.
    if (frame.indices.size() != std::size_t{width} * height || frame.colours.empty() ||
        frame.colours.size() > core::palette_size) {
        return std::nullopt;
    }
    std::array<png_color, core::palette_size> colours{};
    for (std::size_t i = 0; i < frame.colours.size(); ++i) {
        colours[i] = {frame.colours[i].red, frame.colours[i].green, frame.colours[i].blue};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(frame.colours.size());
    png_alloc_size_t size = 0;
    // With no buffer this call only works out the size; the second one encodes into a buffer of
    // that size.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, frame.indices.data(), width,
                                  colours.data()) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, frame.indices.data(), width,
                                  colours.data()) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

std::optional<std::string> write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write() may take only part of the bytes, so the loop goes on from where it stopped. An
        // interrupted call is simply repeated.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as an I/O error.
            return std::string(std::strerror(n < 0 ? errno : EIO));
        }
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

// The callback through which giflib writes. Returning fewer bytes than `length` is how it reports
// failure; bytes_ grows only when the whole block went out.
int GifRecording::output(GifFileType* gif, const unsigned char* data, int length) {
    auto* self = static_cast<GifRecording*>(gif->UserData);
    std::size_t done = 0;
    const auto wanted = static_cast<std::size_t>(std::max(length, 0));
    while (done < wanted) {
        const ssize_t n = write(self->fd_, data + done, wanted - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return static_cast<int>(done);
        }
        done += static_cast<std::size_t>(n);
    }
    self->bytes_ += done;
    return length;
}

std::unique_ptr<GifRecording> GifRecording::start(int fd, const core::ShownFrame& first,
                                                  std::string& error) {
    std::unique_ptr<GifRecording> recording(new GifRecording);
    // The recording owns the descriptor from here on, so each failure below closes it through the
    // destructor.
    recording->fd_ = fd;
    int code = 0;
    recording->gif_ = EGifOpen(recording.get(), &GifRecording::output, &code);
    if (recording->gif_ == nullptr) {
        error = GifErrorString(code);
        return nullptr;
    }
    recording->colours_ = first.colours;
    ColorMapObject* map = colour_map(recording->colours_);
    // Selects GIF89a, which the loop and delay extensions need. It has to precede the screen
    // description, since that writes the header.
    EGifSetGifVersion(recording->gif_, true);
    const bool described =
        map != nullptr && EGifPutScreenDesc(recording->gif_, width, height, 8, 0, map) == GIF_OK;
    // giflib keeps a copy of the map of its own, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    // Played again and again, as a picture in slides is.
    const std::array<GifByteType, 3> loop_for_ever{1, 0, 0};
    if (!described ||
        EGifPutExtensionLeader(recording->gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(recording->gif_, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(recording->gif_, 3, loop_for_ever.data()) != GIF_OK ||
        EGifPutExtensionTrailer(recording->gif_) != GIF_OK) {
        error = GifErrorString(recording->gif_->Error);
        return nullptr;
    }
    // Before the first frame a viewer shows nothing it could keep: every pixel is written.
    recording->canvas_.assign(std::size_t{width} * height, 0xFFFFFFFFU);
    recording->pending_ = first;
    recording->started_at_ = first.shown_at;
    return recording;
}

GifRecording::~GifRecording() {
    if (gif_ != nullptr) {
        // Closing the GIF can still write through fd_, so it comes before the descriptor is
        // closed. After finish() both are already given up and nothing is left to do here.
        int code = 0;
        EGifCloseFile(gif_, &code);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}

// Keeps the first error, as later ones tend to follow from it, and returns false so that callers
// can return its result directly.
bool GifRecording::failed(const std::string& what) {
    if (error_.empty()) {
        error_ = what;
    }
    return false;
}

bool GifRecording::add(const core::ShownFrame& frame) {
    if (!error_.empty()) {
        return false;
    }
    // A repeated frame writes nothing: the pending one just lasts longer, until a different
    // frame's shown_at ends it.
    if (frame.indices == pending_.indices && frame.colours == pending_.colours) {
        return true;
    }
    if (!write_pending(frame.shown_at)) {
        return false;
    }
    pending_ = frame;
    return true;
}

bool GifRecording::write_pending(std::chrono::steady_clock::time_point end) {
    using std::chrono::milliseconds;
    const auto elapsed_ms = std::chrono::duration_cast<milliseconds>(end - started_at_).count();
    // Times are rounded from the start of the recording, not frame by frame, so rounding errors do
    // not add up. Frames ending at 25, 50 and 75 ms end at 3, 5 and 8 hundredths, giving delays of
    // 3, 2 and 3.
    const std::int64_t end_cs = (elapsed_ms + 5) / 10;
    const std::int64_t delay_cs =
        std::clamp<std::int64_t>(end_cs - written_cs_, shortest_delay_cs, 65535);
    written_cs_ += delay_cs;

    const std::vector<std::uint32_t> pixels = packed_pixels(pending_);
    Box box = changed_box(canvas_, pixels);
    if (box.empty()) {
        // Nothing to draw, but the time to keep: one pixel as it is.
        box = {0, 0, 0, 0};
    }
    const int box_width = box.right - box.left + 1;
    const int box_height = box.bottom - box.top + 1;
    // The rectangle's colours in the GIF's own map where it has them all, else in a map of the
    // rectangle's own.
    std::vector<core::Rgb> map_colours = colours_;
    const auto index_in = [](const std::vector<core::Rgb>& colours, std::uint32_t colour) {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            if (packed(colours[i]) == colour) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    bool own_map = false;
    for (int y = box.top; y <= box.bottom && !own_map; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            // One colour missing from the shared map is enough to need a map of the rectangle's
            // own, so the search stops there.
            if (index_in(colours_, pixels[static_cast<std::size_t>(y) * width + x]) < 0) {
                own_map = true;
                break;
            }
        }
    }
    if (own_map) {
        map_colours = pending_.colours;
    }

    GraphicsControlBlock control{};
    // The viewer must leave each frame standing, as the next one repaints only its own rectangle;
    // canvas_ relies on this.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(delay_cs);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()),
                         extension.data()) != GIF_OK) {
        return failed(GifErrorString(gif_->Error));
    }
    // A null map tells giflib that the image uses the GIF's shared map.
    ColorMapObject* map = own_map ? colour_map(map_colours) : nullptr;
    const bool described =
        (!own_map || map != nullptr) &&
        EGifPutImageDesc(gif_, box.left, box.top, box_width, box_height, false, map) == GIF_OK;
    if (map != nullptr) {
        GifFreeMapObject(map);
    }
    if (!described) {
        return failed(GifErrorString(gif_->Error));
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(box_width));
    for (int y = box.top; y <= box.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        for (int x = box.left; x <= box.right; ++x) {
            // The first matching entry is taken, so colours that occur twice in a map share the
            // lower index.
            const int index = index_in(map_colours, pixels[row + x]);
            line[static_cast<std::size_t>(x - box.left)] =
                static_cast<GifPixelType>(std::max(index, 0));
            // Records the pixel as shown, for the comparison with the next frame.
            canvas_[row + x] = pixels[row + x];
        }
        if (EGifPutLine(gif_, line.data(), box_width) != GIF_OK) {
            return failed(GifErrorString(gif_->Error));
        }
    }
    return true;
}

bool GifRecording::finish(std::chrono::steady_clock::time_point end) {
    if (!error_.empty()) {
        return false;
    }
    // The last frame is still pending, and `end` gives it its duration.
    if (!write_pending(end)) {
        return false;
    }
    int code = 0;
    // Both handles are taken out of the object before they are closed, so that the destructor does
    // not close them again, even after a failure.
    GifFileType* gif = std::exchange(gif_, nullptr);
    if (EGifCloseFile(gif, &code) != GIF_OK) {
        return failed(GifErrorString(code));
    }
    // EGifCloseFile leaves the descriptor to its owner, which is this.
    const int fd = std::exchange(fd_, -1);
    // Some file systems report a failed write only at close, so its result decides whether the
    // recording succeeded.
    if (close(fd) != 0) {
        return failed(std::strerror(errno));
    }
    return true;
}

}  // namespace sdl
