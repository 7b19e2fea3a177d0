#pragma once

#include "host/Types.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// How many records a socket has posted that their last receiver has not yet freed. The socket's
// worker stops reading while too many are on their way, so that a receiver that falls behind
// holds the server back through TCP instead of a queue without end. The count is held by the
// socket and by every record's ticket, and goes with the last of them, so a record may outlive
// its socket. One word holds the holds and the waiters: a record counts in and out with one
// locked step, and the lock and the wake-up are taken only while the worker waits.
class CDeliveryCount
{
public:
    struct Release
    {
        void operator()(CDeliveryCount* pCount) const { pCount->Drop(); }
    };
    // The socket's hold on its count.
    using Holder = std::unique_ptr<CDeliveryCount, Release>;

    [[nodiscard]] static Holder Create();
    CDeliveryCount(const CDeliveryCount&) = delete;
    CDeliveryCount& operator=(const CDeliveryCount&) = delete;

    // The records whose tickets are out (the socket's hold aside).
    [[nodiscard]] u32 GetCount() const;
    // Waits up to nWaitMs for the count to fall below nBound; answers whether it has.
    [[nodiscard]] bool WaitBelow(u32 nBound, u32 nWaitMs);

private:
    friend class CDeliveryTicket;

    CDeliveryCount() = default;
    ~CDeliveryCount() = default;
    void Add();
    // One hold fewer; the last deletes the count.
    void Drop();

    // The holds in the low half of the word, the waiters in the high half.
    static constexpr u64 ONE_WAITER = u64{1} << 32;
    static constexpr u64 HOLDS = ONE_WAITER - 1;
    std::atomic<u64> m_nState{1};
    std::mutex m_lock;
    std::condition_variable m_changed;
};

// Held by a delivered record: counts it in when it is made and out when the record goes,
// wherever that is (its receiver, a relay that drops it, a queue that ends).
class CDeliveryTicket
{
public:
    CDeliveryTicket() = default;
    explicit CDeliveryTicket(CDeliveryCount& count);
    ~CDeliveryTicket();
    CDeliveryTicket(CDeliveryTicket&& other) noexcept;
    CDeliveryTicket& operator=(CDeliveryTicket&& other) noexcept;
    CDeliveryTicket(const CDeliveryTicket&) = delete;
    CDeliveryTicket& operator=(const CDeliveryTicket&) = delete;

private:
    CDeliveryCount* m_pCount = nullptr;
};
