#pragma once

#include <type_traits>

namespace simulator {

// What a loop body asks for after its pass.
enum class Pass { Next, Leave };

// The one way the simulator counts. Start, limit and step are taken once, in double precision;
// the counter is a single-precision field; after each pass the double-precision sum of the
// counter and the step is stored, rounded, in the counter and compared with the limit. A step
// below 0 counts downwards. With a fractional step this may make one pass more than the exact
// count, which the animation relies on.
//
// `body` returns void or Pass; the loop returns false when the body left it early.
template <class Body>
bool counting_loop(float& counter, double start, double limit, double step, Body&& body) {
    const bool downward = step < 0;
    counter = static_cast<float>(start);
    if (downward ? start < limit : start > limit) {
        return true;
    }
    for (;;) {
        if constexpr (std::is_same_v<std::invoke_result_t<Body>, Pass>) {
            if (body() == Pass::Leave) {
                return false;
            }
        } else {
            body();
        }
        const double sum = static_cast<double>(counter) + step;
        counter = static_cast<float>(sum);
        if (downward ? sum < limit : sum > limit) {
            return true;
        }
    }
}

}  // namespace simulator
