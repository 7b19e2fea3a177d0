#pragma once

#include "host/Messages.h"
#include "host/Types.h"

#include <thread>

// How long a test waits for something another thread or process brings about: far above what a
// machine busy with other builds needs, since it is spent only when the thing never comes.
inline constexpr u32 CONDITION_WAIT_MS = 30000;

// Polls a condition that another thread brings about without telling anyone, until it holds
// or the time-out has passed.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition condition, u32 nTimeoutMs = CONDITION_WAIT_MS)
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
[[nodiscard]] bool PumpUntil(Condition condition, u32 nTimeoutMs = CONDITION_WAIT_MS)
{
    return WaitUntil(
        [&]
        {
            (void)host::PumpMessages();
            return condition();
        },
        nTimeoutMs);
}

// Runs what was posted to this thread's windows so far, and what that posts in its turn.
inline void RunPosted()
{
    for (int i = 0; i < 3; ++i)
        (void)host::PumpMessages();
}
