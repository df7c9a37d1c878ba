#include "simulator/animation.hpp"

namespace simulator {

// TODO: the beam and the signal plots.
Stage run_animation(SimulatorState&, display::Runtime& runtime) {
    runtime.wait_key();
    return Stage::End;
}

}  // namespace simulator
