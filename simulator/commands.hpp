#pragma once

#include <optional>

#include "core/runtime/runtime.hpp"
#include "simulator/canvas.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"

namespace simulator {

// The last action of an animation step: takes one key, if any waits, and names the stage to
// leave the animation for; nothing when the animation goes on. Only the exact lower-case
// command keys count.
std::optional<Stage> check_key(SimulatorState& state, core::Runtime& runtime, Canvas& canvas);

// Holds the current sample highlighted until the next key press; that key stays queued. The
// marks are drawn on `canvas`.
void pause_animation(SimulatorState& state, core::Runtime& runtime, Canvas& canvas);

}  // namespace simulator
