#pragma once

#include "host/Clock.h"
#include "host/Types.h"

#include <algorithm>

// What a thread does while it blocks in one of host's waits: sync events, sent messages, socket
// waits and Sleep. The window layer gives the UI thread the presenting of the windows that other
// threads paint, so that they stay painted while the UI thread waits; other threads have none.
namespace host
{

constexpr u32 WAIT_FOREVER = 0xFFFFFFFF;

// How often the work runs while a wait lasts.
constexpr u32 BLOCKED_WAIT_SLICE_MS = 15;

using BlockedWaitWork = void (*)();

// Sets the calling thread's work; null removes it.
void SetBlockedWaitWork(BlockedWaitWork work);
[[nodiscard]] bool HasBlockedWaitWork();
// Runs the calling thread's work; a wait inside the work does not run it again.
void RunBlockedWaitWork();

// Waits through waitSlice(nSliceMs), which answers true as soon as the wait is over, for at most
// nTimeoutMs (WAIT_FOREVER: no limit). With work for the calling thread the wait goes in slices
// with the work between them; without, in one piece.
template <typename WaitSlice>
[[nodiscard]] bool WaitDoingWork(u32 nTimeoutMs, WaitSlice waitSlice)
{
    if (!HasBlockedWaitWork())
        return waitSlice(nTimeoutMs);
    const u32 nStart = GetSteadyTickCount32();
    for (;;)
    {
        u32 nLeft = WAIT_FOREVER;
        if (nTimeoutMs != WAIT_FOREVER)
        {
            const u32 nElapsed = GetSteadyTickCount32() - nStart;
            nLeft = nElapsed >= nTimeoutMs ? 0 : nTimeoutMs - nElapsed;
        }
        const u32 nSlice = std::min(nLeft, BLOCKED_WAIT_SLICE_MS);
        if (waitSlice(nSlice))
            return true;
        if (nLeft <= nSlice)
            return false;
        RunBlockedWaitWork();
    }
}

// Sleeps, doing the thread's work meanwhile.
void Sleep(u32 nMs);

} // namespace host
