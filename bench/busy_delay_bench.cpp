// The delay loop at a few delays: its time must grow linearly with the delay, since it is the
// program's only speed control.

#include <benchmark/benchmark.h>

#include "simulator/animation.hpp"
#include "simulator/state.hpp"

namespace {

void BM_BusyDelay(benchmark::State& bench) {
    simulator::SimulatorState state;
    state.animation_delay = static_cast<float>(bench.range(0));
    for (auto _ : bench) {
        simulator::busy_delay(state);
        benchmark::DoNotOptimize(state.delay_index);
    }
    bench.SetComplexityN(bench.range(0));
}

BENCHMARK(BM_BusyDelay)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Complexity(benchmark::oN);

}  // namespace
