/*
 * Builds settable events on one mutex and one condition variable common to all of them. Waits run
 * through WaitDoingWork, which hands the waiting code the time it may block. Setting an event
 * wakes all waiters, and each tests its own condition again under the lock.
 */
#include "host/SyncEvent.h"

namespace host
{

namespace
{

std::mutex& EventLock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::condition_variable& EventChanged()
{
    static std::condition_variable s_changed;
    return s_changed;
}

// The lock must be held on entry; it is released while waiting and held again on return.
template <typename Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, u32 nTimeoutMs, Ready ready)
{
    if (nTimeoutMs == WAIT_FOREVER)
    {
        EventChanged().wait(lock, ready);
        return true;
    }
    return EventChanged().wait_for(lock, std::chrono::milliseconds(nTimeoutMs), ready);
}

} // namespace

void SyncEvent::Set()
{
    {
        const std::lock_guard lock(EventLock());
        m_bSet = true;
    }
    // Waiters of different events share the variable, so waking just one might wake the wrong one.
    EventChanged().notify_all();
}

void SyncEvent::Reset()
{
    const std::lock_guard lock(EventLock());
    m_bSet = false;
}

bool SyncEvent::IsSet() const
{
    const std::lock_guard lock(EventLock());
    return m_bSet;
}

// The caller holds the lock, so only one waiter can take an automatic event.
bool SyncEvent::TakeLocked()
{
    if (!m_bSet)
        return false;
    if (m_reset == EventReset::Automatic)
        m_bSet = false;
    return true;
}

bool SyncEvent::Wait(u32 nTimeoutMs)
{
    return WaitDoingWork(nTimeoutMs,
                         [this](u32 nSliceMs)
                         {
                             std::unique_lock lock(EventLock());
                             return WaitUntil(lock, nSliceMs, [this] { return m_bSet; }) && TakeLocked();
                         });
}

int SyncEvent::WaitEither(SyncEvent& first, SyncEvent& second, u32 nTimeoutMs)
{
    int nFirstSet = -1;
    (void)WaitDoingWork(nTimeoutMs,
                        [&](u32 nSliceMs)
                        {
                            std::unique_lock lock(EventLock());
                            if (!WaitUntil(lock, nSliceMs, [&] { return first.m_bSet || second.m_bSet; }))
                                return false;
                            // If both are set, only the first is taken; the second stays set for a
                            // later wait.
                            if (first.TakeLocked())
                                nFirstSet = 0;
                            else if (second.TakeLocked())
                                nFirstSet = 1;
                            return true;
                        });
    return nFirstSet;
}

} // namespace host
