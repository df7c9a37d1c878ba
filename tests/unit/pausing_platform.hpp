#pragma once

// A headless platform that lets a test look at the program each time it lets time pass: before
// a sleep, a yield or a wait for a key, while the picture is as the program leaves it for the
// window to show.

#include <cstdint>

#include "platform/headless/headless_platform.hpp"

namespace unit_testing {

class PausingPlatform : public headless::HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;

    void sleep_ms(int duration_ms) override {
        before_pause();
        HeadlessPlatform::sleep_ms(duration_ms);
    }
    void yield() override {
        before_pause();
        HeadlessPlatform::yield();
    }
    void wait_for_press(const core::KeyboardBuffer& keys, std::uint64_t seen) override {
        before_pause();
        HeadlessPlatform::wait_for_press(keys, seen);
    }

  protected:
    virtual void before_pause() = 0;
};

}  // namespace unit_testing
