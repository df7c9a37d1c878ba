// The whole simulator, headless, fed arbitrary keys: answers, values far out of any sensible
// range (no lower bounds, huge exponents, negative counts), the commands in any order, pauses
// and corrections. Whatever is typed, the flow must neither crash nor hang, every conversion
// must be defined (the undefined-behaviour sanitizer watches the animation's arithmetic on such
// values), and the text cursor must stay on the grid. A run ends when the program ends, when
// it waits for keys that will not come, or when it has animated a while after the last key.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"

namespace {

struct Enough {};

// Looks at the run at every key read and sleep.
class BoundedPlatform final : public headless::HeadlessPlatform {
  public:
    explicit BoundedPlatform(const simulator::SimulatorState& state) : state_(state) {}

    void yield() override {
        HeadlessPlatform::yield();
        look();
    }
    void sleep_ms(int duration_ms) override {
        HeadlessPlatform::sleep_ms(duration_ms);
        look();
    }

  private:
    void look() {
        // A delay of millions of passes per step is what the user asked for, but it makes a
        // run too slow to fuzz; the delay's own bound is tested elsewhere.
        constexpr float largest_delay = 50;
        constexpr std::uint64_t polls_after_script = 400;
        if (state_.animation_delay > largest_delay) {
            throw Enough{};
        }
        if (keys_pending()) {
            polls_at_end_ = polls();
        } else if (polls() - polls_at_end_ > polls_after_script) {
            throw Enough{};
        }
    }

    const simulator::SimulatorState& state_;
    std::uint64_t polls_at_end_ = 0;
};

// Mostly what the prompts and commands take, so that runs get far; now and then any byte.
core::Key key_of(std::uint8_t byte) {
    static constexpr std::string_view common = "0123456789.-E\r\r\r\b gtpqx";
    if (byte >= 0xF0) {
        return headless::key_for_character(static_cast<char>(byte & 0x7F));
    }
    if (byte >= 0xE0) {
        return {0, static_cast<std::uint8_t>(byte - 0xE0 + 59)};  // F1 and its neighbours
    }
    return headless::key_for_character(common[byte % common.size()]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 400) {
        return 0;
    }
    simulator::SimulatorState state;
    BoundedPlatform platform(state);
    core::Runtime runtime(platform);
    platform.idle_sleep_limit = 50;
    for (std::size_t i = 0; i < size; ++i) {
        platform.press(key_of(data[i]), 1);
    }
    try {
        simulator::run_simulator(state, runtime);
    } catch (const headless::ProgramEnded&) {
    } catch (const headless::ScriptExhausted&) {
    } catch (const Enough&) {
    }
    const auto& grid = runtime.text_grid();
    if (grid.row() < 1 || grid.row() > core::text_rows || grid.column() < 1 ||
        grid.column() > core::text_columns) {
        std::fprintf(stderr, "cursor left the grid: row %d column %d\n", grid.row(), grid.column());
        std::abort();
    }
    return 0;
}
