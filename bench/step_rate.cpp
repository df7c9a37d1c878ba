// One animation step at delay 0 in each mode, drawn into the headless picture: the cost of the
// drawing alone, as bench/animation_bench.cpp measures it, but in a plain program that builds
// natively and for a web page alike, so that scripts/web-bench.sh can set the page's rate
// beside the native one of the same run. In a page it runs on the page's one thread and gives
// the page's event loop its turns as the page's simulator does. `step_rate [STEPS [ROUNDS]]`
// prints, for each mode, the nanoseconds of a step in the fastest of ROUNDS runs of STEPS steps.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/step_animation.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/animation.hpp"
#include "simulator/state.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_turns.hpp"
#endif

namespace {

class StepPlatform final : public headless::HeadlessPlatform {
  public:
    void yield() override {
        HeadlessPlatform::yield();
#ifdef __EMSCRIPTEN__
        turns_.yield();
#endif
    }

  private:
#ifdef __EMSCRIPTEN__
    web::WebTurns turns_;
#endif
};

// Nanoseconds per step over `steps` steps.
double step_ns(float time_mode_on, std::uint64_t steps) {
    StepPlatform platform;
    core::Runtime runtime(platform);
    simulator::SimulatorState s;
    benchmarks::prepare_step_animation(s, runtime, time_mode_on);
    // Every step reads one key, one poll of the headless platform: the q due at the last
    // planned poll ends the animation after exactly that many steps.
    platform.press(headless::key_for_character('q'), steps - 1);
    const auto start = std::chrono::steady_clock::now();
    simulator::run_animation(s, runtime);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    if (platform.polls() != steps) {
        std::fprintf(stderr, "step_rate: %llu steps instead of %llu\n",
                     static_cast<unsigned long long>(platform.polls()),
                     static_cast<unsigned long long>(steps));
        std::exit(1);
    }
    return spent.count() / static_cast<double>(steps);
}

}  // namespace

int main(int argc, char** argv) {
    const long steps = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 50000;
    const long rounds = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 5;
    if (steps < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: step_rate [STEPS [ROUNDS]]\n");
        return 2;
    }
    const struct {
        const char* name;
        float time_mode_on;
    } modes[] = {{"x-y", 0}, {"time", 1}};
    for (const auto& mode : modes) {
        double best = 0;
        for (long round = 0; round < rounds; ++round) {
            const double ns = step_ns(mode.time_mode_on, static_cast<std::uint64_t>(steps));
            best = round == 0 ? ns : std::min(best, ns);
        }
        std::printf("step %s %.1f ns\n", mode.name, best);
    }
    // In a page, a main that has given the event loop turns returns to nobody; exit reports
    // the end to the page.
    std::exit(0);
}
