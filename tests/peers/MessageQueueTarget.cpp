/*
 * Turns posted messages into a queue that a test thread can wait on. A post stores or counts the
 * message under the lock and then wakes the waiters, and WaitDelivery moves the oldest delivery
 * out. The refusing switch is read under the same lock, so once SetRefusing has returned, later
 * posts see the new value.
 */
#include "tests/peers/MessageQueueTarget.h"

#include "platform/comm/CommMessages.h"

bool MessageQueueTarget::PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam, host::MessageRelease)
{
    {
        const std::lock_guard lock(m_lock);
        if (m_bRefusing)
        {
            ++m_nRefused;
            return false;
        }
        if (nMessage == WM_COMM_DATA)
        {
            // From here the queue owns both records; a refused post has returned before this point
            // and taken nothing.
            auto [pContext, pRecord] = TakeCommData(wParam, lParam);
            m_deliveries.push_back({std::move(pContext), std::move(pRecord)});
        }
        else
        {
            ++m_nOtherMessages;
        }
    }
    m_changed.notify_all();
    return true;
}

void MessageQueueTarget::SetRefusing(bool bRefusing)
{
    const std::lock_guard lock(m_lock);
    m_bRefusing = bRefusing;
}

bool MessageQueueTarget::WaitDelivery(Delivery& out, u32 nTimeoutMs)
{
    std::unique_lock lock(m_lock);
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                            [this] { return !m_deliveries.empty(); }))
        return false;
    out = std::move(m_deliveries.front());
    m_deliveries.pop_front();
    return true;
}

std::size_t MessageQueueTarget::GetPendingCount()
{
    const std::lock_guard lock(m_lock);
    return m_deliveries.size();
}

u32 MessageQueueTarget::GetOtherMessageCount()
{
    const std::lock_guard lock(m_lock);
    return m_nOtherMessages;
}

u32 MessageQueueTarget::GetRefusedCount()
{
    const std::lock_guard lock(m_lock);
    return m_nRefused;
}
