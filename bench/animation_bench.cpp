// One animation step at delay 0, in each mode, drawn into the headless picture: the cost of the
// drawing alone, on top of which the delay loops set the pace. Beside it, for scale, the same
// primitives of one step drawn with SDL2_gfx through SDL's software renderer on a surface of
// the picture's size; its `ratio` counter is its time per step over the program's, measured in
// this same run.

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "display/headless_platform.hpp"
#include "display/palette.hpp"
#include "display/runtime.hpp"
#include "simulator/animation.hpp"
#include "simulator/colour.hpp"
#include "simulator/flow.hpp"
#include "simulator/front_panel.hpp"
#include "simulator/marks.hpp"
#include "simulator/state.hpp"

namespace {

using clock_type = std::chrono::steady_clock;
using namespace simulator;
using namespace simulator::marks;

constexpr double full_turn = 6.283185308;

// Nanoseconds per step of the program's own drawing, by mode, from the latest run of each.
double step_ns[2] = {0, 0};

struct Simulator {
    display::KeyboardBuffer keys;
    display::HeadlessPlatform platform{keys};
    display::Runtime runtime{platform};
    simulator::SimulatorState state;
};

// The parameters of both benchmarks: an ellipse across the CRT area, 100 points a cycle.
void set_up(simulator::SimulatorState& s, float time_mode_on) {
    s.ux_n = 1;
    s.fx = 1;
    s.uy_n = 1;
    s.fy = 1;
    s.tetay_rad = 1.5707964f;
    s.points_per_cycle = 100;
    s.animation_delay = 0;
    s.time_mode_on = time_mode_on;
    s.parameters_entered = 1;
}

void animation_step(benchmark::State& bench, float time_mode_on) {
    Simulator sim;
    simulator::start_up(sim.state, sim.runtime);
    auto& s = sim.state;
    set_up(s, time_mode_on);
    simulator::draw_front_panel(s, sim.runtime);

    // Every step reads one key, one poll of the headless platform: the q due at the last
    // planned poll ends the animation after exactly that many steps.
    const auto steps = static_cast<std::uint64_t>(bench.max_iterations);
    sim.platform.press(display::key_for_character('q'), steps - 1);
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

// The reference: a program drawing the step with SDL2_gfx. It has no styled lines, so the
// dotted ones are walked here and set pixel by pixel with its pixel call.
class GfxPicture {
  public:
    GfxPicture() {
        surface_ = SDL_CreateRGBSurface(0, display::picture_width, display::picture_height, 32,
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
    display::Palette palette = display::default_palette();

    void line(display::PointF from, display::PointF to, int colour) {
        const display::Rgb c = palette[static_cast<std::size_t>(colour)];
        lineRGBA(renderer, coordinate(from.x), coordinate(from.y), coordinate(to.x),
                 coordinate(to.y), c.red, c.green, c.blue, 255);
    }
    void dotted_line(display::PointF from, display::PointF to, int colour) {
        const display::Rgb c = palette[static_cast<std::size_t>(colour)];
        const int x1 = coordinate(from.x);
        const int y1 = coordinate(from.y);
        const int dx = coordinate(to.x) - x1;
        const int dy = coordinate(to.y) - y1;
        const int count = std::max(std::abs(dx), std::abs(dy)) + 1;
        const double step_x = count > 1 ? static_cast<double>(dx) / (count - 1) : 0;
        const double step_y = count > 1 ? static_cast<double>(dy) / (count - 1) : 0;
        for (int i = 0; i < count; ++i) {
            if (((dotted >> (15 - i % 16)) & 1) != 0) {
                pixelRGBA(renderer, coordinate(x1 + step_x * i), coordinate(y1 + step_y * i), c.red,
                          c.green, c.blue, 255);
            }
        }
    }
    void circle(double x, double y, double radius, int colour) {
        const display::Rgb c = palette[static_cast<std::size_t>(colour)];
        ellipseRGBA(renderer, coordinate(x), coordinate(y), coordinate(radius),
                    coordinate(radius * 35 / 48), c.red, c.green, c.blue, 255);
    }
};

// Tables E, A, B, C and D of one step, from the same state and geometry as the animation's.
void gfx_step(simulator::SimulatorState& s, Gfx& gfx) {
    s.plot_x = static_cast<float>(s.plot_x + plot_width / s.points_per_cycle);
    if (s.phase != 0) {
        gfx.line(y_dc_point(s), y_beam_foot(s), crt_blue);
        gfx.line(x_dc_point(s), x_beam_foot(s), crt_blue);
        gfx.circle(beam_spot_x(s), beam_spot_y(s), 5, crt_blue);
        gfx.circle(beam_spot_x(s), beam_spot_y(s), 2, trace_green);
    }
    simulator::compute_sample(s);
    const double px = plot_position(s);
    const int x_colour = simulator::colour_index(s.x_colour);
    const int y_colour = simulator::colour_index(s.y_colour);
    gfx.circle(px, x_sample_y(s), 2, white);
    gfx.circle(px, y_sample_y(s), 2, white);
    gfx.line(at(px, x_sample_y(s)), at(px, x_plot_centre), x_colour);
    gfx.line(at(px, y_sample_y(s)), at(px, y_plot_centre), y_colour);
    gfx.dotted_line(at(plot_start, x_plot_centre - s.x_dc_level),
                    at(plot_start + plot_width, x_plot_centre - s.x_dc_level), x_colour);
    gfx.dotted_line(at(plot_start, y_plot_centre - s.y_dc_level),
                    at(plot_start + plot_width, y_plot_centre - s.y_dc_level), y_colour);

    place_beam(s);
    gfx.line(x_dc_point(s), x_beam_foot(s), x_colour);
    gfx.line(y_dc_point(s), y_beam_foot(s), y_colour);
    gfx.dotted_line(x_centre_foot(s), x_dc_point(s), x_colour);
    gfx.dotted_line(y_dc_point(s), y_centre_foot(s), y_colour);
    gfx.circle(beam_spot_x(s), beam_spot_y(s), 5, white);

    const double h = s.plot_half_height;
    gfx.line({390, 100}, {610, 100}, 3);
    gfx.line({390, 260}, {610, 260}, 3);
    gfx.line(at(plot_start, x_plot_centre - h), at(plot_start, x_plot_centre + h), 3);
    gfx.line(at(plot_start, y_plot_centre - h), at(plot_start, y_plot_centre + h), 3);
    for (int column = 2; column <= 13; ++column) {
        const double x = ((column - 1.0) * plot_width) / 12 + plot_start;
        gfx.dotted_line(at(x, x_plot_centre - h), at(x, x_plot_centre + h), 7);
        gfx.dotted_line(at(x, y_plot_centre - h), at(x, y_plot_centre + h), 7);
    }
    for (int row = 1; row <= 11; ++row) {
        const double offset = (2 * (row - 1.0) * h) / 10;
        gfx.dotted_line(at(401, (x_plot_centre - h) + offset),
                        at(600, (x_plot_centre - h) + offset), 7);
        gfx.dotted_line(at(401, (y_plot_centre - h) + offset),
                        at(600, (y_plot_centre - h) + offset), 7);
    }

    gfx.circle(px, x_sample_y(s), 2, black);
    gfx.circle(px, y_sample_y(s), 2, black);
    gfx.line(at(px, x_sample_y(s)), at(px, x_plot_centre), black);
    gfx.line(at(px, y_sample_y(s)), at(px, y_plot_centre), black);
    gfx.circle(px, x_sample_y(s), 1.2, x_colour);
    gfx.circle(px, y_sample_y(s), 1.2, y_colour);

    // The next step's phase, as the step loop counts it; a new cycle starts at 0.
    const double next_phase = s.phase + full_turn / s.points_per_cycle;
    s.phase = next_phase > full_turn ? 0.0f : static_cast<float>(next_phase);
    if (s.phase == 0) {
        s.plot_x = 0;
    }
}

void gfx_reference(benchmark::State& bench, float time_mode_on) {
    GfxPicture picture;
    if (!picture.ready()) {
        bench.SkipWithError(SDL_GetError());
        return;
    }
    Simulator sim;
    simulator::start_up(sim.state, sim.runtime);
    auto& s = sim.state;
    set_up(s, time_mode_on);
    Gfx gfx{picture.renderer()};
    std::uint64_t steps = 0;
    const auto start = clock_type::now();
    for (auto _ : bench) {
        gfx_step(s, gfx);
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

BENCHMARK_MAIN();
