// One animation step at delay 0, in each mode, drawn into the headless picture: the cost of the
// drawing alone, on top of which the delay loops set the pace.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "display/headless_platform.hpp"
#include "display/runtime.hpp"
#include "simulator/animation.hpp"
#include "simulator/flow.hpp"
#include "simulator/front_panel.hpp"
#include "simulator/state.hpp"

namespace {

struct Simulator {
    display::KeyboardBuffer keys;
    display::HeadlessPlatform platform{keys};
    display::Runtime runtime{platform};
    simulator::SimulatorState state;
};

void animation_step(benchmark::State& bench, float time_mode_on) {
    Simulator sim;
    simulator::start_up(sim.state, sim.runtime);
    auto& s = sim.state;
    s.ux_n = 1;
    s.fx = 1;
    s.uy_n = 1;
    s.fy = 1;
    s.tetay_rad = 1.5707964f;
    s.points_per_cycle = 100;
    s.animation_delay = 0;
    s.time_mode_on = time_mode_on;
    s.parameters_entered = 1;
    simulator::draw_front_panel(s, sim.runtime);

    // Every step reads one key, one poll of the headless platform: the q due at the last
    // planned poll ends the animation after exactly that many steps.
    const auto steps = static_cast<std::uint64_t>(bench.max_iterations);
    sim.platform.press(display::key_for_character('q'), steps - 1);
    while (bench.KeepRunningBatch(bench.max_iterations)) {
        const auto next = simulator::run_animation(s, sim.runtime);
        benchmark::DoNotOptimize(next);
    }
    if (sim.platform.polls() != steps) {
        bench.SkipWithError("the animation did not make the planned steps");
    }
}

void BM_AnimationStepXy(benchmark::State& bench) { animation_step(bench, 0); }
void BM_AnimationStepTime(benchmark::State& bench) { animation_step(bench, 1); }

BENCHMARK(BM_AnimationStepXy);
BENCHMARK(BM_AnimationStepTime);

}  // namespace

BENCHMARK_MAIN();
