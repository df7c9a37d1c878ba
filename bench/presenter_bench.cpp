// What the presenter does with a frame that changed: copy the picture out of the shared screen,
// then turn its 640x380 indices into 32-bit pixels through the palette; and the two together
// as the presenter does them at a frame slot, into a texture in memory.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/picture/raster.hpp"
#include "core/present/frame_conversion.hpp"
#include "core/present/presenter.hpp"
#include "core/present/screen.hpp"

namespace {

using core::Picture;

// A picture with every index in use, like a front panel with an animation on it.
Picture busy_picture() {
    Picture picture;
    for (int y = 0; y < core::picture_height; ++y) {
        for (int x = 0; x < core::picture_width; ++x) {
            picture.at(x, y) = static_cast<std::uint8_t>((x / 7 + y / 5) % 16);
        }
    }
    return picture;
}

void show_busy_picture(core::Screen& screen) {
    const Picture source = busy_picture();
    screen.modify([&](Picture& p) {
        p = source;
        return true;
    });
}

// A change of the picture, as one drawing call between two frames makes it.
bool touch(Picture& picture) { return core::draw_line(picture, {0, 0}, {0, 0}, 3); }

void BM_CopyChangedFrame(benchmark::State& bench) {
    core::Screen screen;
    show_busy_picture(screen);
    Picture frame;
    std::uint64_t seen = 0;
    for (auto _ : bench) {
        screen.modify(touch);
        benchmark::DoNotOptimize(screen.copy_if_changed(seen, frame));
    }
    benchmark::ClobberMemory();
}

void BM_ConvertFrame(benchmark::State& bench) {
    const Picture picture = busy_picture();
    // A streaming texture's rows may be longer than the picture's.
    constexpr int pitch = 640;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch) * core::picture_height);
    for (auto _ : bench) {
        core::convert_frame(picture, core::palette_lookup(picture.palette, {}), out.data(), pitch);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// A streaming texture in memory; showing it costs nothing here, so the figure is the
// presenter's own work.
class MemoryTarget final : public core::FrameTarget {
  public:
    std::optional<core::PixelRows> begin_upload() override {
        return core::PixelRows{texture_.data(), core::picture_width};
    }
    void end_upload() override { benchmark::DoNotOptimize(texture_.data()); }
    core::Size drawing_area() override { return {core::picture_width, core::picture_height}; }
    void show(const core::Rect& area, core::Scaling scaling) override {
        benchmark::DoNotOptimize(area);
        benchmark::DoNotOptimize(scaling);
    }

  private:
    std::vector<std::uint32_t> texture_ =
        std::vector<std::uint32_t>(std::size_t{core::picture_width} * core::picture_height);
};

void BM_PresentChangedFrame(benchmark::State& bench) {
    core::Screen screen;
    show_busy_picture(screen);
    // Virtual time, a frame slot per turn, so that every turn presents.
    auto now = std::chrono::steady_clock::time_point{};
    core::Presenter presenter(screen, [&now] { return now; });
    MemoryTarget target;
    presenter.set_target(target, {});
    for (auto _ : bench) {
        screen.modify(touch);
        now += presenter.frame_interval();
        benchmark::DoNotOptimize(presenter.turn());
    }
    benchmark::ClobberMemory();
}

BENCHMARK(BM_CopyChangedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentChangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
