#pragma once

#include "host/BlockedWait.h"
#include "host/Types.h"

#include <condition_variable>
#include <mutex>

namespace host
{

enum class EventReset
{
    Manual,
    Automatic
};

// A signal one thread sets and others wait for, with or without automatic reset: what the
// platform's event objects did for sockets and requests. All events share one lock, so a
// thread can wait for whichever of two events comes first. A waiting thread does its blocked-wait
// work meanwhile.
class SyncEvent
{
public:
    explicit SyncEvent(EventReset reset) : m_reset(reset) {}
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;

    void Set();
    void Reset();
    [[nodiscard]] bool IsSet() const;

    // True when the event was set within nTimeoutMs (an automatic event is then reset).
    [[nodiscard]] bool Wait(u32 nTimeoutMs);

    // 0 or 1 for the event that was set first (tested in that order), -1 after nTimeoutMs.
    [[nodiscard]] static int WaitEither(SyncEvent& first, SyncEvent& second, u32 nTimeoutMs);

private:
    [[nodiscard]] bool TakeLocked();

    EventReset m_reset;
    bool m_bSet = false;
};

} // namespace host
