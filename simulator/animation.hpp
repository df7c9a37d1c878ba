#pragma once

#include "core/runtime/runtime.hpp"
#include "simulator/canvas.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"

namespace simulator {

// A fresh animation; names the stage that follows it: an entry, or the end.
Stage run_animation(SimulatorState& state, core::Runtime& runtime);
// The same with every mark drawn on `canvas`; keys, delays and the text colour still go
// through the runtime.
Stage run_animation(SimulatorState& state, core::Runtime& runtime, Canvas& canvas);

// The samples of both signals at the current phase, in pixels of the signal plots.
void compute_sample(SimulatorState& state);

// The program's only speed control: `animation_delay` empty passes, none below 1. Its time
// grows linearly with the delay; no clock is read.
void busy_delay(SimulatorState& state);

}  // namespace simulator
