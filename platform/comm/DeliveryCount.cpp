#include "platform/comm/DeliveryCount.h"

#include <utility>

void CDeliveryCount::Add()
{
    const std::lock_guard guard(m_lock);
    ++m_nCount;
}

void CDeliveryCount::Remove()
{
    {
        const std::lock_guard guard(m_lock);
        --m_nCount;
    }
    m_changed.notify_all();
}

u32 CDeliveryCount::GetCount()
{
    const std::lock_guard guard(m_lock);
    return m_nCount;
}

bool CDeliveryCount::WaitBelow(u32 nBound, u32 nWaitMs)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(nWaitMs), [&] { return m_nCount < nBound; });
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
