#include "simulator/front_panel.hpp"

namespace simulator {

void draw_front_panel(SimulatorState&, display::Runtime& runtime) { runtime.clear_screen(); }  // TODO

}  // namespace simulator
