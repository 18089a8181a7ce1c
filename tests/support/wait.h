// Bounded waits of the tests: a condition checked again and again until it holds or time is up,
// so that no test hangs on something that never comes.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Checks `done` until it holds, for at most `limit`, running `meanwhile` between two checks (by
// default a sleep of 2 ms, for what another thread brings); whether it held.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60),
                    const std::function<void()>& meanwhile = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        meanwhile();
    }
    return true;
}
