#include "platform/comm/DeliveryCount.h"

#include <utility>

CDeliveryCount::Holder CDeliveryCount::Create()
{
    return Holder(new CDeliveryCount());
}

void CDeliveryCount::Add()
{
    m_nState.fetch_add(1);
}

void CDeliveryCount::Drop()
{
    u64 nState = m_nState.load();
    // Without a waiter one step counts the hold out; a waiter that comes after it sees the
    // count as it is now.
    while ((nState & ~HOLDS) == 0)
    {
        if (m_nState.compare_exchange_weak(nState, nState - 1))
        {
            if ((nState & HOLDS) == 1)
                delete this;
            return;
        }
    }
    // A waiter: counted out and woken under the lock it waits with, so that it is asleep or
    // looks at the count after this; the hold kept the count until then.
    u64 nBefore = 0;
    {
        const std::lock_guard guard(m_lock);
        nBefore = m_nState.fetch_sub(1);
        m_changed.notify_all();
    }
    if ((nBefore & HOLDS) == 1)
        delete this;
}

u32 CDeliveryCount::GetCount() const
{
    return static_cast<u32>((m_nState.load() & HOLDS) - 1);
}

bool CDeliveryCount::WaitBelow(u32 nBound, u32 nWaitMs)
{
    if (GetCount() < nBound)
        return true;
    m_nState.fetch_add(ONE_WAITER);
    std::unique_lock lock(m_lock);
    const bool bBelow =
        m_changed.wait_for(lock, std::chrono::milliseconds(nWaitMs), [&] { return GetCount() < nBound; });
    lock.unlock();
    m_nState.fetch_sub(ONE_WAITER);
    return bBelow;
}

CDeliveryTicket::CDeliveryTicket(CDeliveryCount& count) : m_pCount(&count)
{
    m_pCount->Add();
}

CDeliveryTicket::~CDeliveryTicket()
{
    if (m_pCount != nullptr)
        m_pCount->Drop();
}

CDeliveryTicket::CDeliveryTicket(CDeliveryTicket&& other) noexcept
    : m_pCount(std::exchange(other.m_pCount, nullptr))
{
}

CDeliveryTicket& CDeliveryTicket::operator=(CDeliveryTicket&& other) noexcept
{
    if (this != &other)
    {
        if (m_pCount != nullptr)
            m_pCount->Drop();
        m_pCount = std::exchange(other.m_pCount, nullptr);
    }
    return *this;
}
