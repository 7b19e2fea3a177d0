#pragma once

#include "host/Messages.h"
#include "host/Types.h"

#include <thread>

// Polls a condition that another thread brings about without telling anyone, until it holds
// or the time-out (far above what a loaded machine needs) has passed.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition condition, u32 nTimeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// As WaitUntil, on a thread with windows: its messages are pumped between the looks.
template <typename Condition>
[[nodiscard]] bool PumpUntil(Condition condition, u32 nTimeoutMs = 5000)
{
    return WaitUntil(
        [&]
        {
            (void)host::PumpMessages();
            return condition();
        },
        nTimeoutMs);
}
