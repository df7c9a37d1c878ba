#pragma once

// Drives the simulator's real stages headless, with a scripted keyboard, and lets a test look
// at the picture and the state at every animation step, pause and wait.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/picture/font.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/flow.hpp"
#include "simulator/marks.hpp"
#include "simulator/state.hpp"
#include "tests/entered_state.hpp"

namespace simulator_testing {

using simulator::SimulatorState;
using simulator::Stage;

// A headless platform that calls back at every key read, every sleep and every wait for a key.
class ObservedPlatform : public headless::HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;

    // After the scripted keys due at this poll have arrived, before the read takes one.
    std::function<void()> on_key_read;
    std::function<void(int)> on_sleep;
    // As a wait for a key begins, before any key has come.
    std::function<void()> on_wait;

    void yield() override {
        HeadlessPlatform::yield();
        if (on_key_read) {
            on_key_read();
        }
    }
    void sleep_ms(int duration_ms) override {
        HeadlessPlatform::sleep_ms(duration_ms);
        if (on_sleep) {
            on_sleep(duration_ms);
        }
    }
    void wait_for_press(const core::KeyboardBuffer& keys, std::uint64_t seen) override {
        if (on_wait) {
            on_wait();
        }
        HeadlessPlatform::wait_for_press(keys, seen);
    }
};

// Thrown from a test's callback to halt the run where it is.
struct Stop {};

enum class Outcome {
    Ended,    // the program ended
    Waiting,  // it waits for a key the script does not give
    Stopped,  // a callback stopped it
};

// A pixel that must hold a colour.
struct PixelCase {
    const char* name;
    int x, y;
    int colour;
};

inline core::Key up_arrow() { return {0, 72}; }
inline core::Key function_key_1() { return {0, 59}; }

// One run of the simulator: a table of cases makes one per case.
class Simulation {
  public:
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    ObservedPlatform platform;
    core::Runtime runtime{platform};
    SimulatorState state;

    Stage stage = Stage::RestartPoint;  // the stage that runs now
    std::vector<Stage> stages;          // every stage entered, in order
    int steps = 0;                      // animation steps that have reached their key read
    int pauses = 0;                     // pauses begun
    std::vector<int> pause_steps;       // the step each pause holds

    // The run stops when this stage is about to begin, unless it is the one the run starts with.
    std::optional<Stage> stop_before;

    // Called at every step's key read (with `steps` already counting the step), and at the
    // beginning of every pause.
    std::function<void()> at_step;
    std::function<void()> at_pause;

    Simulation() {
        platform.idle_sleep_limit = 200;
        platform.on_key_read = [this] {
            if (stage == Stage::Animation) {
                ++steps;
                if (at_step) {
                    at_step();
                }
            }
        };
        // The animation waits for a key only in the pause.
        platform.on_wait = [this] {
            if (stage == Stage::Animation) {
                ++pauses;
                pause_steps.push_back(steps);
                if (at_pause) {
                    at_pause();
                }
            }
        };
    }

    // The program from its start.
    Outcome run() {
        simulator::start_up(state, runtime);
        return run_from(Stage::RestartPoint);
    }

    // Start-up only, so that a test can set the state up before `run_from`.
    void start() { simulator::start_up(state, runtime); }

    // The state as an entry leaves it, right before the restart point.
    void entered(const Signals& s, float points_per_cycle, float time_mode_on = 0) {
        start();
        set_as_entered(state, s, points_per_cycle, time_mode_on);
    }

    // From the restart point into the animation, with the state as `entered` left it.
    Outcome animate() { return run_from(Stage::RestartPoint); }

    // The stages from `first` on, with the state as it stands, through the program's driver
    // loop; the run keeps track of the stage it is in.
    Outcome run_from(Stage first) {
        try {
            simulator::run_stages(first, state, runtime, [this](Stage next) {
                stage = next;
                if (stop_before && next == *stop_before && !stages.empty()) {
                    return false;
                }
                stages.push_back(next);
                return true;
            });
            return Outcome::Stopped;
        } catch (const headless::ProgramEnded&) {
            return Outcome::Ended;
        } catch (const headless::ScriptExhausted&) {
            return Outcome::Waiting;
        } catch (const Stop&) {
            return Outcome::Stopped;
        }
    }

    // Stops the run at the first step of its `nth` animation.
    void stop_at_animation(int nth) {
        at_step = [this, nth] {
            if (std::count(stages.begin(), stages.end(), Stage::Animation) == nth) {
                throw Stop{};
            }
        };
    }

    // Stops the run when `steps` reaches `step`.
    void stop_at_step(int step) {
        at_step = [this, step] {
            if (steps == step) {
                throw Stop{};
            }
        };
    }

    // Each character two polls after the previous one, as fast as a line entry takes them
    // (it looks at the keyboard and then sleeps); '\r' ends an entry.
    void type(std::string_view text) {
        for (const char c : text) {
            platform.press(headless::key_for_character(c), 1);
        }
    }
    // Every value followed by Enter.
    void type_values(const std::vector<std::string>& values) {
        for (const auto& value : values) {
            type(value);
            type("\r");
        }
    }
    // A key that arrives at the `nth` key read or sleep from now on (counting from 1).
    void press_at_poll(core::Key key, std::uint64_t nth) { platform.press(key, nth - 1); }
    void press(char character, std::uint64_t after_polls = 0) {
        platform.press(headless::key_for_character(character), after_polls);
    }

    core::Picture picture() {
        return runtime.screen().read([](const core::Picture& p) { return p; });
    }

    void expect_pixels(const std::vector<PixelCase>& cases) {
        const core::Picture p = picture();
        for (const PixelCase& c : cases) {
            EXPECT_EQ(p.at(c.x, c.y), c.colour) << c.name << " at (" << c.x << ", " << c.y << ")";
        }
    }

    // The characters shown from (row, column) on, read back from the glyphs; '?' where a cell
    // holds no printable character.
    std::string text_at(int row, int column, int length) {
        const core::Picture p = picture();
        std::string text;
        for (int c = column; c < column + length; ++c) {
            text.push_back(character_in_cell(p, row, c));
        }
        return text;
    }

    // The colour of the glyph pixels in a cell; 0 for a blank cell, -1 when they differ.
    int text_colour_at(int row, int column) {
        const core::Picture p = picture();
        int colour = 0;
        for (int y = first_pixel_row(row); y < core::cell_height; ++y) {
            for (int x = 0; x < core::cell_width; ++x) {
                const int index = p.at(cell_x(column) + x, cell_y(row) + y);
                if (index != 0) {
                    if (colour != 0 && colour != index) {
                        return -1;
                    }
                    colour = index;
                }
            }
        }
        return colour;
    }

    // The 37 cells of a row of the parameter area.
    std::string area_row(int row) { return text_at(row, 5, 37); }

    // The time-axis position of the latest sample on the signal plots.
    double plot_position() const { return simulator::marks::plot_position(state); }

    bool crt_area_holds(int colour) {
        const core::Picture p = picture();
        for (int y = 15; y <= 245; ++y) {
            for (int x = 25; x <= 335; ++x) {
                if (p.at(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

  private:
    static int cell_x(int column) { return (column - 1) * core::cell_width; }
    static int cell_y(int row) { return (row - 1) * core::cell_height; }

    // The picture frame's top line covers the top pixel row of text row 1.
    static int first_pixel_row(int row) { return row == 1 ? 1 : 0; }

    static char character_in_cell(const core::Picture& p, int row, int column) {
        const core::Glyph shown = core::cell_glyph(
            [&](int x, int y) { return p.at(cell_x(column) + x, cell_y(row) + y) != 0; });
        const auto code = core::character_shown(shown, core::printable_ascii, first_pixel_row(row));
        return code ? static_cast<char>(*code) : '?';
    }
};

class SimulatorRun : public ::testing::Test, public Simulation {};

}  // namespace simulator_testing
