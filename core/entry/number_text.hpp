#pragma once

#include <string>

namespace core {

// The printed form of a single-precision value: at most seven significant digits, correctly
// rounded; a leading blank for values of 0 and above (also for -0), "-" for negative ones.
// Fixed notation, without a 0 before the point, while the exponent is at most 6 and no digit
// lies further than 8 places after the point; otherwise "d.dddE+XX". Infinities and NaN, which
// no entry can produce, print as " Inf", "-Inf" and " NaN".
std::string number_text(float value);

}  // namespace core
