#pragma once

// What an animation step draws, recorded through a canvas of its own: the step benchmarks
// replay it, with another drawing library (bench/animation_bench.cpp) or as its bare pixel
// writes (bench/step_floor_bench.cpp), so that what they compare cannot drift from the real
// animation.

#include <optional>
#include <vector>

#include "bench/step_animation.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/animation.hpp"
#include "simulator/canvas.hpp"
#include "simulator/state.hpp"

namespace benchmarks {

// A primitive as the animation drew it: a line, or a ring when `radius` is set.
struct Primitive {
    core::PointF from;
    core::PointF to;
    core::LineOptions options;
    double x = 0;
    double y = 0;
    std::optional<double> radius;
    int colour = 0;
};
using Step = std::vector<Primitive>;

// Keeps what the animation draws, one list per step; a step ends at its key read. A batch of
// lines is kept as its lines.
class Recording final : public simulator::Canvas {
  public:
    void draw_line(core::PointF from, core::PointF to, const core::LineOptions& options) override {
        steps_.back().push_back({.from = from, .to = to, .options = options});
    }
    void draw_circle(double x, double y, double radius, int colour) override {
        steps_.back().push_back({.x = x, .y = y, .radius = radius, .colour = colour});
    }
    void end_step() { steps_.emplace_back(); }

    // The steps that reached their key read.
    std::vector<Step> steps() const { return {steps_.begin(), steps_.end() - 1}; }

  private:
    std::vector<Step> steps_{1};
};

class RecordingPlatform final : public headless::HeadlessPlatform {
  public:
    explicit RecordingPlatform(Recording& recording) : recording_(recording) {}
    void yield() override {
        HeadlessPlatform::yield();
        recording_.end_step();
    }

  private:
    Recording& recording_;
};

// The steps of the first cycle of an animation with the benchmarks' parameters, over the
// front panel that gives the animation its constants.
inline std::vector<Step> record_cycle(float time_mode_on) {
    Recording recording;
    RecordingPlatform platform(recording);
    core::Runtime runtime(platform);
    simulator::SimulatorState s;
    prepare_step_animation(s, runtime, time_mode_on);
    platform.press(headless::key_for_character('q'), points_per_cycle - 1);
    simulator::run_animation(s, runtime, recording);
    return recording.steps();
}

}  // namespace benchmarks
