#pragma once

#include <string>

namespace display {

// The printed form of a single-precision value: at most seven significant digits, a leading
// blank for values of 0 and above.
std::string number_text(float value);

}  // namespace display
