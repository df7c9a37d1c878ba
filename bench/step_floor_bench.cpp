// The animation step at delay 0 against its floor, side by side in one process: the bare
// replay of the pixel writes the step makes (a list of offsets and colours stored into the
// picture, with no call, no lock and no key read), the step's primitives drawn straight into a
// picture (the raster without the runtime), the whole real step on the headless platform, and
// the whole real step with the processor yielded at its key read as the window backends do.
// Each is timed over the same steps in turn, round after round, and the fastest round of each
// counts, so that a busy machine slows all of them alike or none. The `ratio` counter is the
// headless step over the bare writes, `yielding_ratio` the yielding step over the bare writes,
// and `yielding_over_floor` the yielding step over the bare writes plus one yield.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "bench/step_animation.hpp"
#include "bench/step_recording.hpp"
#include "core/picture/picture.hpp"
#include "core/picture/raster.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/animation.hpp"
#include "simulator/state.hpp"

namespace {

using benchmarks::Primitive;
using benchmarks::Step;
using clock_type = std::chrono::steady_clock;

// 20 cycles of the benchmarks' animation a round.
constexpr std::uint64_t steps_per_round = std::uint64_t{20} * benchmarks::points_per_cycle;

// One pixel write: the pixel's offset in the picture times 16, plus its colour.
using Write = std::uint32_t;
constexpr unsigned colour_bits = 4;
constexpr std::uint8_t unwritten = 0xFF;

// Draws `p` with its own colour; false when it has none.
bool draw_primitive(core::Picture& picture, const Primitive& p) {
    if (p.radius) {
        core::draw_circle(picture, p.x, p.y, *p.radius, static_cast<std::uint8_t>(p.colour));
        return true;
    }
    if (!p.options.colour) {
        return false;
    }
    const auto colour = static_cast<std::uint8_t>(*p.options.colour);
    if (p.options.form == core::LineForm::FilledBox) {
        core::fill_box(picture, p.from, p.to, colour);
    } else {
        core::draw_line(picture, p.from, p.to, colour, p.options.style);
    }
    return true;
}

// The pixels each primitive writes, found by drawing it alone on a picture that holds no
// palette index: every pixel it wrote holds its colour afterwards. A pixel that a primitive
// writes twice is written once here, so the floor is if anything too low. Empty when a
// primitive has no colour of its own.
std::vector<std::vector<Write>> pixel_writes(const std::vector<Step>& cycle) {
    std::vector<std::vector<Write>> steps;
    auto probe = std::make_unique<core::Picture>();
    for (const Step& step : cycle) {
        std::vector<Write> writes;
        for (const Primitive& p : step) {
            probe->pixels.fill(unwritten);
            if (!draw_primitive(*probe, p)) {
                return {};
            }
            for (std::uint32_t i = 0; i < probe->pixels.size(); ++i) {
                if (probe->pixels[i] != unwritten) {
                    writes.push_back(i << colour_bits | probe->pixels[i]);
                }
            }
        }
        steps.push_back(std::move(writes));
    }
    return steps;
}

void replay(core::Picture& picture, const std::vector<Write>& writes) {
    std::uint8_t* const pixels = picture.pixels.data();
    for (const Write w : writes) {
        pixels[w >> colour_bits] = static_cast<std::uint8_t>(w & ((1U << colour_bits) - 1));
    }
}

// The window backends' key read: the processor is yielded for real, then the script polled.
class YieldingPlatform final : public headless::HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;
    void yield() override {
        std::this_thread::yield();
        HeadlessPlatform::yield();
    }
};

template <class Platform>
struct Simulator {
    Platform platform;
    core::Runtime runtime{platform};
    simulator::SimulatorState state;
};

double ns_per_step(clock_type::time_point start, std::uint64_t steps) {
    const std::chrono::duration<double, std::nano> spent = clock_type::now() - start;
    return spent.count() / static_cast<double>(steps);
}

// Nanoseconds a step of a fresh animation of `steps` steps; nothing when it made another
// number of steps.
template <class Platform>
std::optional<double> real_steps(float time_mode_on, std::uint64_t steps) {
    auto sim = std::make_unique<Simulator<Platform>>();
    benchmarks::prepare_step_animation(sim->state, sim->runtime, time_mode_on);
    // Every step reads one key, one poll: the q due at the last planned poll ends the
    // animation after exactly that many steps.
    sim->platform.press(headless::key_for_character('q'), steps - 1);
    const auto start = clock_type::now();
    const auto next = simulator::run_animation(sim->state, sim->runtime);
    const double ns = ns_per_step(start, steps);
    benchmark::DoNotOptimize(next);
    if (sim->platform.polls() != steps) {
        return std::nullopt;
    }
    return ns;
}

// The picture after the benchmarks' animation has made a cycle of steps, drawn by the real
// step, or by the front panel and the bare replay of `writes`.
bool replay_matches_real_step(float time_mode_on, const std::vector<std::vector<Write>>& writes) {
    auto real = std::make_unique<Simulator<headless::HeadlessPlatform>>();
    benchmarks::prepare_step_animation(real->state, real->runtime, time_mode_on);
    auto replayed = std::make_unique<core::Picture>();
    real->runtime.screen().read([&](const core::Picture& picture) {
        *replayed = picture;
        return true;
    });
    for (const auto& step : writes) {
        replay(*replayed, step);
    }
    real->platform.press(headless::key_for_character('q'), writes.size() - 1);
    simulator::run_animation(real->state, real->runtime);
    return real->runtime.screen().read(
        [&](const core::Picture& picture) { return picture.pixels == replayed->pixels; });
}

struct Best {
    double ns = 0;
    void take(double value) { ns = ns == 0 ? value : std::min(ns, value); }
};

void step_over_floor(benchmark::State& bench, float time_mode_on) {
    const std::vector<Step> cycle = benchmarks::record_cycle(time_mode_on);
    const auto writes = pixel_writes(cycle);
    if (cycle.size() != benchmarks::points_per_cycle || writes.size() != cycle.size()) {
        bench.SkipWithError("the recording is not a cycle of primitives with their own colours");
        return;
    }
    if (!replay_matches_real_step(time_mode_on, writes)) {
        bench.SkipWithError("the replayed writes do not make the real step's picture");
        return;
    }
    auto picture = std::make_unique<core::Picture>();
    Best bare;
    Best raster;
    Best step;
    Best yielding_step;
    Best yield;
    for (auto _ : bench) {
        auto start = clock_type::now();
        for (std::uint64_t i = 0; i < steps_per_round; ++i) {
            replay(*picture, writes[i % writes.size()]);
            benchmark::ClobberMemory();
        }
        bare.take(ns_per_step(start, steps_per_round));

        start = clock_type::now();
        for (std::uint64_t i = 0; i < steps_per_round; ++i) {
            for (const Primitive& p : cycle[i % cycle.size()]) {
                draw_primitive(*picture, p);
            }
            benchmark::ClobberMemory();
        }
        raster.take(ns_per_step(start, steps_per_round));

        const auto headless = real_steps<headless::HeadlessPlatform>(time_mode_on, steps_per_round);
        const auto yielding = real_steps<YieldingPlatform>(time_mode_on, steps_per_round);
        if (!headless || !yielding) {
            bench.SkipWithError("the animation did not make the planned steps");
            return;
        }
        step.take(*headless);
        yielding_step.take(*yielding);

        start = clock_type::now();
        for (std::uint64_t i = 0; i < steps_per_round; ++i) {
            std::this_thread::yield();
        }
        yield.take(ns_per_step(start, steps_per_round));
    }
    std::size_t total_writes = 0;
    std::size_t primitives = 0;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        total_writes += writes[i].size();
        primitives += cycle[i].size();
    }
    const auto per_step = [&](std::size_t count) {
        return static_cast<double>(count) / static_cast<double>(cycle.size());
    };
    bench.counters["writes"] = per_step(total_writes);
    bench.counters["primitives"] = per_step(primitives);
    bench.counters["bare_ns"] = bare.ns;
    bench.counters["raster_ns"] = raster.ns;
    bench.counters["step_ns"] = step.ns;
    bench.counters["yielding_step_ns"] = yielding_step.ns;
    bench.counters["yield_ns"] = yield.ns;
    bench.counters["ratio"] = step.ns / bare.ns;
    bench.counters["yielding_ratio"] = yielding_step.ns / bare.ns;
    bench.counters["yielding_over_floor"] = yielding_step.ns / (bare.ns + yield.ns);
}

void BM_StepOverFloorXy(benchmark::State& bench) { step_over_floor(bench, 0); }
void BM_StepOverFloorTime(benchmark::State& bench) { step_over_floor(bench, 1); }

// Rounds, not time: the fastest of a fixed number of rounds, however short the run is asked to
// be.
BENCHMARK(BM_StepOverFloorXy)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepOverFloorTime)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
