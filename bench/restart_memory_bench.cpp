// A thousand passes through the restart point on the simulator's real stage flow, headless:
// each pass redraws the front panel, shows the parameters, animates for a few dozen steps and
// takes g or t into a fresh entry of new values. The counters give the resident size and the
// heap in use at passes 1, 10, 100 and 1000; nothing may pile up between them.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"

namespace {

using simulator::Stage;

constexpr int passes = 1000;
// Steps of each animation before its key arrives.
constexpr std::uint64_t steps_per_animation = 30;

double resident_kib() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

double heap_in_use_kib() { return static_cast<double>(mallinfo2().uordblks) / 1024; }

struct Simulator {
    headless::HeadlessPlatform platform;
    core::Runtime runtime{platform};
    core::KeyboardBuffer& keys = runtime.keyboard();
    simulator::SimulatorState state;

    // Each key two polls after the previous one, as fast as a line entry takes them.
    void type_values(std::string_view values) {
        for (const char c : values) {
            platform.press(headless::key_for_character(c == ' ' ? '\r' : c), 1);
        }
    }
};

void BM_RestartPasses(benchmark::State& bench) {
    for (auto _ : bench) {
        Simulator sim;
        simulator::start_up(sim.state, sim.runtime);
        // The mode question, then the x-y entry.
        sim.type_values("g 0.2 0.7 30 2 -0.1 0.8 90 1 0 50 ");
        int pass = 0;
        int entries = 0;
        int animations = 0;
        simulator::run_stages(Stage::RestartPoint, sim.state, sim.runtime, [&](Stage next) {
            if (next == Stage::RestartPoint) {
                if (++pass > passes) {
                    return false;
                }
                if (pass == 1 || pass == 10 || pass == 100 || pass == passes) {
                    const std::string at = "_pass_" + std::to_string(pass);
                    bench.counters["rss_kib" + at] = resident_kib();
                    bench.counters["heap_kib" + at] = heap_in_use_kib();
                }
                if (pass > 1) {
                    // Into the other entry every second pass.
                    const bool xy = pass % 2 == 0;
                    sim.platform.press(headless::key_for_character(xy ? 'g' : 't'),
                                       steps_per_animation);
                    sim.type_values(xy ? "0.3 0.5 0 1 0 1 45 3 0 100 " : "0.1 0.9 60 2 0 77 ");
                }
            }
            entries += next == Stage::XyEntry || next == Stage::TimeEntry;
            animations += next == Stage::Animation;
            return true;
        });
        // Every pass but the first animates and leaves into an entry.
        if (sim.platform.keys_pending() || entries != passes || animations != passes - 1) {
            bench.SkipWithError("the flow did not take the keys it was given");
        }
    }
    bench.counters["rss_growth_kib"] =
        bench.counters["rss_kib_pass_1000"] - bench.counters["rss_kib_pass_10"];
    bench.counters["heap_growth_kib"] =
        bench.counters["heap_kib_pass_1000"] - bench.counters["heap_kib_pass_10"];
}

BENCHMARK(BM_RestartPasses)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
