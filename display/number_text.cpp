#include "display/number_text.hpp"

namespace display {

std::string number_text(float value) { return std::to_string(value); }  // TODO

}  // namespace display
