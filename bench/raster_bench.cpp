// Each raster primitive as the animation draws it, through the runtime's drawing calls (so with
// the picture's lock and change counter), and the fixed cost of a call that draws nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"

namespace {

using core::LineForm;
using core::PointF;

constexpr std::uint16_t dotted = 0x8888;

struct Drawing {
    headless::HeadlessPlatform platform;
    core::Runtime runtime{platform};
    Drawing() { runtime.open_screen(); }
};

void line(benchmark::State& bench, PointF from, PointF to, std::optional<std::uint16_t> style,
          LineForm form = LineForm::Line) {
    Drawing d;
    for (auto _ : bench) {
        d.runtime.draw_line(from, to, {.colour = 7, .form = form, .style = style});
    }
    benchmark::ClobberMemory();
}

// A column of the plot grid, x = 416.67 from y = 25 to 175.
void BM_DottedGridColumn(benchmark::State& bench) {
    line(bench, {416.66666f, 25}, {416.66666f, 175}, dotted);
}
// A row of the plot grid.
void BM_DottedGridRow(benchmark::State& bench) { line(bench, {401, 25}, {600, 25}, dotted); }
// A DC line across the plot.
void BM_DottedDcLine(benchmark::State& bench) { line(bench, {400, 77.44f}, {600, 77.44f}, dotted); }
void BM_SolidTimeAxis(benchmark::State& bench) { line(bench, {390, 100}, {610, 100}, {}); }
void BM_SolidVerticalAxis(benchmark::State& bench) { line(bench, {400, 25}, {400, 175}, {}); }
// A deflection bar, from a sample down to the time axis.
void BM_SolidBar(benchmark::State& bench) { line(bench, {452, 31.4f}, {452, 100}, {}); }
// Not drawn by the animation, which draws only rows and columns: the general walk.
void BM_SlopedLine(benchmark::State& bench) { line(bench, {25, 15}, {335, 245}, {}); }
// The CRT area of the front panel.
void BM_FilledBox(benchmark::State& bench) {
    line(bench, {25, 15}, {335, 245}, {}, LineForm::FilledBox);
}
// Entirely outside: option handling, the lock and clipping, and nothing to draw.
void BM_LineOutside(benchmark::State& bench) { line(bench, {-50, -5}, {-10, -5}, {}); }

void ring(benchmark::State& bench, double radius) {
    Drawing d;
    for (auto _ : bench) {
        d.runtime.draw_circle(213.7, 101.2, radius, 15);
    }
    benchmark::ClobberMemory();
}
void BM_Ring(benchmark::State& bench, double radius) { ring(bench, radius); }

BENCHMARK(BM_DottedGridColumn);
BENCHMARK(BM_DottedGridRow);
BENCHMARK(BM_DottedDcLine);
BENCHMARK(BM_SolidTimeAxis);
BENCHMARK(BM_SolidVerticalAxis);
BENCHMARK(BM_SolidBar);
BENCHMARK(BM_SlopedLine);
BENCHMARK(BM_FilledBox);
BENCHMARK(BM_LineOutside);
BENCHMARK_CAPTURE(BM_Ring, radius_5, 5.0);
BENCHMARK_CAPTURE(BM_Ring, radius_2, 2.0);
BENCHMARK_CAPTURE(BM_Ring, radius_1_2, 1.2);

}  // namespace
