#include "platform/comm/DeliveryCount.h"

#include <utility>

void CDeliveryCount::Add()
{
    m_nCount.fetch_add(1);
}

void CDeliveryCount::Remove()
{
    m_nCount.fetch_sub(1);
    if (m_nWaiters.load() == 0)
        return;
    // Taken and left, so that a waiter between its look at the count and its sleep is asleep
    // before the wake-up goes out.
    {
        const std::lock_guard guard(m_lock);
    }
    m_changed.notify_all();
}

u32 CDeliveryCount::GetCount() const
{
    return m_nCount.load();
}

bool CDeliveryCount::WaitBelow(u32 nBound, u32 nWaitMs)
{
    if (m_nCount.load() < nBound)
        return true;
    m_nWaiters.fetch_add(1);
    std::unique_lock lock(m_lock);
    const bool bBelow = m_changed.wait_for(lock, std::chrono::milliseconds(nWaitMs),
                                           [&] { return m_nCount.load() < nBound; });
    lock.unlock();
    m_nWaiters.fetch_sub(1);
    return bBelow;
}

CDeliveryTicket::CDeliveryTicket(std::shared_ptr<CDeliveryCount> pCount) : m_pCount(std::move(pCount))
{
    if (m_pCount)
        m_pCount->Add();
}

CDeliveryTicket::~CDeliveryTicket()
{
    if (m_pCount)
        m_pCount->Remove();
}

CDeliveryTicket& CDeliveryTicket::operator=(CDeliveryTicket&& other) noexcept
{
    if (this != &other)
    {
        if (m_pCount)
            m_pCount->Remove();
        m_pCount = std::move(other.m_pCount);
    }
    return *this;
}
