#pragma once

#include "host/Types.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

// What a test peer received, kept twice: everything in the order it came, and what a test has not
// taken yet; a long run keeps only the latest of both, while the count stays whole. Added to on the
// peer's threads, waited on by the test's.
template <typename T>
class ArrivalLog
{
public:
    void Add(T item)
    {
        {
            const std::lock_guard lock(m_lock);
            ++m_nCount;
            m_all.push_back(item);
            m_pending.push_back(std::move(item));
            Trim();
        }
        m_changed.notify_all();
    }

    // From now on only the last so many are kept, in the order and among those not taken alike.
    void KeepLast(std::size_t nLimit)
    {
        const std::lock_guard lock(m_lock);
        m_nLimit = nLimit;
        Trim();
    }

    // The next one not yet taken; false when none came within the time.
    [[nodiscard]] bool WaitNext(T& out, u32 nTimeoutMs)
    {
        return WaitFirst([](const T&) { return true; }, out, nTimeoutMs);
    }

    // The first one not yet taken that matches, skipping (and keeping) the others.
    template <typename Match>
    [[nodiscard]] bool WaitFirst(Match match, T& out, u32 nTimeoutMs)
    {
        std::unique_lock lock(m_lock);
        auto it = m_pending.end();
        const bool bFound =
            m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                               [&]
                               {
                                   it = std::find_if(m_pending.begin(), m_pending.end(), match);
                                   return it != m_pending.end();
                               });
        if (!bFound)
            return false;
        out = std::move(*it);
        m_pending.erase(it);
        return true;
    }

    [[nodiscard]] std::size_t GetCount() const
    {
        const std::lock_guard lock(m_lock);
        return m_nCount;
    }

    [[nodiscard]] std::vector<T> GetAll() const
    {
        const std::lock_guard lock(m_lock);
        return m_all;
    }

private:
    void Trim()
    {
        if (m_all.size() > m_nLimit)
            m_all.erase(m_all.begin(), m_all.end() - static_cast<std::ptrdiff_t>(m_nLimit));
        while (m_pending.size() > m_nLimit)
            m_pending.pop_front();
    }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<T> m_all;
    std::deque<T> m_pending;
    std::size_t m_nCount = 0;
    std::size_t m_nLimit = SIZE_MAX;
};
