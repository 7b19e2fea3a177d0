#pragma once

#include "host/Types.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// How many records a socket has posted that their last receiver has not yet freed. The socket's
// worker stops reading while too many are on their way, so that a receiver that falls behind
// holds the server back through TCP instead of a queue without end. Every record counts in and
// out, so the count is an atomic word: the lock and the wake-up are taken only while the worker
// waits.
class CDeliveryCount
{
public:
    void Add();
    void Remove();
    [[nodiscard]] u32 GetCount() const;
    // Waits up to nWaitMs for the count to fall below nBound; answers whether it has.
    [[nodiscard]] bool WaitBelow(u32 nBound, u32 nWaitMs);

private:
    std::atomic<u32> m_nCount{0};
    // Waiters announce themselves before they look at the count, and a removal looks for them
    // after it counts down, so that one of the two always sees the other.
    std::atomic<u32> m_nWaiters{0};
    std::mutex m_lock;
    std::condition_variable m_changed;
};

// Held by a delivered record: counts it in when it is made and out when the record goes,
// wherever that is (its receiver, a relay that drops it, a queue that ends).
class CDeliveryTicket
{
public:
    CDeliveryTicket() = default;
    explicit CDeliveryTicket(std::shared_ptr<CDeliveryCount> pCount);
    ~CDeliveryTicket();
    CDeliveryTicket(CDeliveryTicket&& other) noexcept = default;
    CDeliveryTicket& operator=(CDeliveryTicket&& other) noexcept;
    CDeliveryTicket(const CDeliveryTicket&) = delete;
    CDeliveryTicket& operator=(const CDeliveryTicket&) = delete;

private:
    std::shared_ptr<CDeliveryCount> m_pCount;
};
