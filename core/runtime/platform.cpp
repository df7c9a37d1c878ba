/*
 * Lets time pass by suspending the calling thread alone; other threads keep running.
 */
#include "core/runtime/platform.hpp"

#include <chrono>
#include <thread>

namespace core {

void Platform::sleep_ms(int duration_ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(duration_ms));
}

void Platform::yield() { std::this_thread::yield(); }

}  // namespace core
