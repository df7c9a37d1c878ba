// One animation step at delay 0, in each mode, drawn into the headless picture: the cost of the
// drawing alone, on top of which the delay loops set the pace. Beside it, for scale, the same
// primitives drawn with SDL2_gfx through SDL's software renderer on a surface of the picture's
// size; its `ratio` counter is its time per step over the program's, measured in this same
// run. The reference's primitives are recorded from the real animation, a cycle of steps
// drawn once through a recording canvas (bench/step_recording.hpp), so that the two cannot
// drift apart.

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "bench/step_animation.hpp"
#include "bench/step_recording.hpp"
#include "core/picture/palette.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/animation.hpp"
#include "simulator/canvas.hpp"
#include "simulator/state.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

// Nanoseconds per step of the program's own drawing, by mode, from the latest run of each.
double step_ns[2] = {0, 0};

struct Simulator {
    headless::HeadlessPlatform platform;
    core::Runtime runtime{platform};
    simulator::SimulatorState state;
};

void animation_step(benchmark::State& bench, float time_mode_on) {
    Simulator sim;
    auto& s = sim.state;
    benchmarks::prepare_step_animation(s, sim.runtime, time_mode_on);

    // Every step reads one key, one poll of the headless platform: the q due at the last
    // planned poll ends the animation after exactly that many steps.
    const auto steps = static_cast<std::uint64_t>(bench.max_iterations);
    sim.platform.press(headless::key_for_character('q'), steps - 1);
    const auto start = clock_type::now();
    while (bench.KeepRunningBatch(bench.max_iterations)) {
        const auto next = simulator::run_animation(s, sim.runtime);
        benchmark::DoNotOptimize(next);
    }
    const std::chrono::duration<double, std::nano> spent = clock_type::now() - start;
    step_ns[time_mode_on != 0] = spent.count() / static_cast<double>(steps);
    if (sim.platform.polls() != steps) {
        bench.SkipWithError("the animation did not make the planned steps");
    }
}

void BM_AnimationStepXy(benchmark::State& bench) { animation_step(bench, 0); }
void BM_AnimationStepTime(benchmark::State& bench) { animation_step(bench, 1); }

using benchmarks::Primitive;
using benchmarks::Step;

// The reference: a program drawing the step with SDL2_gfx. It has no styled lines, so the
// dotted ones are walked here and set pixel by pixel with its pixel call.
class GfxPicture {
  public:
    GfxPicture() {
        surface_ = SDL_CreateRGBSurface(0, core::picture_width, core::picture_height, 32,
                                        0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
        renderer_ = surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~GfxPicture() {
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (surface_ != nullptr) {
            SDL_FreeSurface(surface_);
        }
    }
    GfxPicture(const GfxPicture&) = delete;
    GfxPicture& operator=(const GfxPicture&) = delete;

    bool ready() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() { return renderer_; }
    // Makes the renderer carry out what it has queued.
    void finish() { SDL_RenderFlush(renderer_); }
    std::uint32_t pixel(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

Sint16 coordinate(double value) { return static_cast<Sint16>(std::lround(value)); }

struct Gfx {
    SDL_Renderer* renderer;
    core::Palette palette = core::default_palette();

    void line(core::PointF from, core::PointF to, int colour) {
        const core::Rgb c = palette[static_cast<std::size_t>(colour)];
        lineRGBA(renderer, coordinate(from.x), coordinate(from.y), coordinate(to.x),
                 coordinate(to.y), c.red, c.green, c.blue, 255);
    }
    void styled_line(core::PointF from, core::PointF to, int colour, std::uint16_t style) {
        const core::Rgb c = palette[static_cast<std::size_t>(colour)];
        const int x1 = coordinate(from.x);
        const int y1 = coordinate(from.y);
        const int dx = coordinate(to.x) - x1;
        const int dy = coordinate(to.y) - y1;
        const int count = std::max(std::abs(dx), std::abs(dy)) + 1;
        const double step_x = count > 1 ? static_cast<double>(dx) / (count - 1) : 0;
        const double step_y = count > 1 ? static_cast<double>(dy) / (count - 1) : 0;
        for (int i = 0; i < count; ++i) {
            if (((style >> (15 - i % 16)) & 1) != 0) {
                pixelRGBA(renderer, coordinate(x1 + step_x * i), coordinate(y1 + step_y * i), c.red,
                          c.green, c.blue, 255);
            }
        }
    }
    void circle(double x, double y, double radius, int colour) {
        const core::Rgb c = palette[static_cast<std::size_t>(colour)];
        ellipseRGBA(renderer, coordinate(x), coordinate(y), coordinate(radius),
                    coordinate(radius * 35 / 48), c.red, c.green, c.blue, 255);
    }

    void draw(const Primitive& p) {
        if (p.radius) {
            circle(p.x, p.y, *p.radius, p.colour);
        } else if (p.options.style) {
            styled_line(p.from, p.to, *p.options.colour, *p.options.style);
        } else {
            line(p.from, p.to, *p.options.colour);
        }
    }
};

// Whether the reference can draw every primitive: lines and rings in colours of their own.
bool drawable(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        for (const Primitive& p : step) {
            const bool own_colour = p.radius.has_value() ||
                                    (p.options.colour && p.options.form == core::LineForm::Line);
            if (!own_colour) {
                return false;
            }
        }
    }
    return true;
}

void gfx_reference(benchmark::State& bench, float time_mode_on) {
    GfxPicture picture;
    if (!picture.ready()) {
        bench.SkipWithError(SDL_GetError());
        return;
    }
    const std::vector<Step> cycle = benchmarks::record_cycle(time_mode_on);
    if (cycle.size() != benchmarks::points_per_cycle || !drawable(cycle)) {
        bench.SkipWithError("the recording is not a cycle of lines and rings");
        return;
    }
    Gfx gfx{picture.renderer()};
    std::uint64_t steps = 0;
    const auto start = clock_type::now();
    for (auto _ : bench) {
        for (const Primitive& p : cycle[steps % cycle.size()]) {
            gfx.draw(p);
        }
        picture.finish();
        ++steps;
    }
    const std::chrono::duration<double, std::nano> spent = clock_type::now() - start;
    benchmark::DoNotOptimize(picture.pixel(400, 100));
    const double own = step_ns[time_mode_on != 0];
    if (own > 0 && steps > 0) {
        bench.counters["ratio"] = spent.count() / static_cast<double>(steps) / own;
    }
}

void BM_GfxReferenceStepXy(benchmark::State& bench) { gfx_reference(bench, 0); }
void BM_GfxReferenceStepTime(benchmark::State& bench) { gfx_reference(bench, 1); }

// In this order: each reference takes its ratio from the step run before it.
BENCHMARK(BM_AnimationStepXy);
BENCHMARK(BM_AnimationStepTime);
BENCHMARK(BM_GfxReferenceStepXy);
BENCHMARK(BM_GfxReferenceStepTime);

}  // namespace
