/*
 * Gives modules their timed update and their event traffic. Posted events move from the core's
 * list into the module's queue in CollectEvents, and from there to OnEvent in DispatchEvents.
 * Outgoing calls go through the attached core; before Attach, lookups give null and sends fail.
 */
#include "engine/core/EngineModule.h"

#include "engine/core/GameCore.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"

namespace engine
{

int EngineModule::OnEvent(u32, std::uintptr_t, std::uintptr_t)
{
    return 0;
}

int EngineModule::Tick(u32 nNow)
{
    if (!IsActive())
        return 0;
    // Unsigned subtraction survives the wrap of the clock: from 0xFFFFFFF8 to 4 is 12, more than
    // the default interval of 10. A difference of exactly 10 does not run yet.
    if (nNow - m_nLastTickTime > m_nTickInterval)
    {
        m_nLastTickTime = nNow;
        Update();
    }
    return 1;
}

void EngineModule::SetGuarded(ModuleGuard guard)
{
    if (guard == ModuleGuard::Guarded)
        m_nFlags |= MODULE_FLAG_GUARDED;
    else
        m_nFlags &= ~MODULE_FLAG_GUARDED;
}

void EngineModule::CollectEvents(std::list<PendingEvent>& posted)
{
    const u32 nId = GetModuleID();
    // Counted before new events move in, so one batch may pass the limit; it is discarded only if
    // still queued at the next call.
    if (m_queue.GetCount() > GetEventQueueLimit())
    {
        SendEvent(MODULE_ID_ERROR, MC_ERR_EVENT_QUEUE_OVERFLOW, nId, 0);
        m_queue.Clear();
    }
    for (auto it = posted.begin(); it != posted.end();)
    {
        if (it->event.nTarget != nId)
        {
            ++it;
            continue;
        }
        m_queue.Push(*it);
        it = posted.erase(it);
    }
}

void EngineModule::DispatchEvents()
{
    PendingEvent pending;
    while (m_queue.Pop(pending))
        OnEvent(pending.event.nCode, pending.event.p1, pending.event.p2);
    m_queue.Clear();
}

EngineModule* EngineModule::FindModule(u32 nId) const
{
    return m_pCore != nullptr ? m_pCore->FindModule(nId) : nullptr;
}

bool EngineModule::SendEvent(u32 nTarget, u32 nCode, std::uintptr_t p1, std::uintptr_t p2) const
{
    return m_pCore != nullptr && m_pCore->SendEvent(nTarget, nCode, p1, p2);
}

int EngineModule::PostEvent(u32 nTarget, u32 nCode, std::uintptr_t p1, std::uintptr_t p2,
                            EventRelease release) const
{
    if (m_pCore == nullptr)
    {
        // No receiver will ever free this payload, so the event is dropped together with its
        // release.
        PendingEvent{{nTarget, nCode, p1, p2}, release}.Drop();
        return 0;
    }
    return m_pCore->PostEvent(nTarget, nCode, p1, p2, release);
}

} // namespace engine
