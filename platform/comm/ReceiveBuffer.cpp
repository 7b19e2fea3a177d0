/*
 * Keeps the received bytes as one contiguous run between a start and an end offset in a block that
 * grows on demand. Bytes come in through Reserve and then Commit, which Append wraps around a
 * copy, and Consume takes them off the front. Reserve and Consume may move the run, so a span
 * obtained earlier must not be used after them.
 */
#include "platform/comm/ReceiveBuffer.h"

#include <algorithm>
#include <cstring>

void CReceiveBuffer::Append(std::span<const u8> bytes)
{
    const std::span<u8> room = Reserve(bytes.size());
    if (!bytes.empty())
        std::memcpy(room.data(), bytes.data(), bytes.size());
    Commit(bytes.size());
}

std::span<u8> CReceiveBuffer::Reserve(std::size_t nBytes)
{
    if (m_nCapacity - m_nEnd < nBytes)
    {
        // The held bytes move to the front, of this block when the room taken in front makes
        // enough, else of a larger one.
        const std::size_t nHeld = GetSize();
        if (nHeld + nBytes <= m_nCapacity)
        {
            MoveDown();
        }
        else
        {
            // At least doubling keeps regrowth rare: with capacity 100 and 30 bytes held, a
            // reserve of 80 needs 110 and gets 200.
            const std::size_t nCapacity = std::max(2 * m_nCapacity, nHeld + nBytes);
            auto pBytes = std::make_unique_for_overwrite<u8[]>(nCapacity);
            if (nHeld > 0)
                std::memcpy(pBytes.get(), m_pBytes.get() + m_nStart, nHeld);
            m_pBytes = std::move(pBytes);
            m_nCapacity = nCapacity;
            m_nStart = 0;
            m_nEnd = nHeld;
        }
    }
    m_nReserved = nBytes;
    return {m_pBytes.get() + m_nEnd, nBytes};
}

void CReceiveBuffer::Commit(std::size_t nUsed)
{
    // Clamped to the reserved room so the end cannot pass the block; a second Commit without a new
    // Reserve adds nothing.
    m_nEnd += std::min(nUsed, m_nReserved);
    m_nReserved = 0;
}

void CReceiveBuffer::Consume(std::size_t nBytes)
{
    m_nStart += std::min(nBytes, GetSize());
    if (m_nStart == m_nEnd)
    {
        Clear();
        return;
    }
    if (m_nStart >= COMPACT_AFTER)
        MoveDown();
}

void CReceiveBuffer::MoveDown()
{
    const std::size_t nHeld = GetSize();
    // The two ranges overlap when more bytes are held than were taken in front, hence memmove.
    if (nHeld > 0)
        std::memmove(m_pBytes.get(), m_pBytes.get() + m_nStart, nHeld);
    m_nStart = 0;
    m_nEnd = nHeld;
}

void CReceiveBuffer::Clear()
{
    m_nStart = 0;
    m_nEnd = 0;
    m_nReserved = 0;
}
