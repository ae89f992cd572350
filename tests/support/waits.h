#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Waits for another thread, another process or the kernel while no event of ours runs;
// false when the condition has not come within ten seconds.
inline bool waitWithoutEvents(const std::function<bool()> &condition) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace testsupport
