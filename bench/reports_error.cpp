// A benchmark whose own check fails, next to one that succeeds: the test of the benchmarks'
// main, which must print the figures of both and end with status 1.

#include <benchmark/benchmark.h>

namespace {

void BM_Succeeds(benchmark::State& bench) {
    int sum = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(sum += 1);
    }
}

void BM_ReportsAnError(benchmark::State& bench) {
    for (auto _ : bench) {
        bench.SkipWithError("the benchmark's own check failed");
        break;
    }
}

BENCHMARK(BM_Succeeds);
BENCHMARK(BM_ReportsAnError);

}  // namespace
