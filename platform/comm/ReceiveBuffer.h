#pragma once

#include "host/Types.h"

#include <cstddef>
#include <memory>
#include <span>

// The bytes a connection has received and not yet framed. A read goes into room behind them
// that is not cleared first, and what the frame loop takes goes from the front by moving a
// start: the few bytes of a frame that a read cut off stay where they are, and are moved down
// only once a large part in front of them has been taken. Taking everything empties it.
class CReceiveBuffer
{
public:
    // Once so many bytes in front are taken, the held ones move down on the next take.
    static constexpr std::size_t COMPACT_AFTER = 64 * 1024;

    [[nodiscard]] std::span<u8> GetHeld() { return {m_pBytes.get() + m_nStart, GetSize()}; }
    [[nodiscard]] std::size_t GetSize() const { return m_nEnd - m_nStart; }
    [[nodiscard]] bool IsEmpty() const { return m_nEnd == m_nStart; }

    void Append(std::span<const u8> bytes);
    // Room for nBytes more behind the held bytes, its contents undefined; Commit keeps the first
    // nUsed of it and gives up the rest.
    [[nodiscard]] std::span<u8> Reserve(std::size_t nBytes);
    void Commit(std::size_t nUsed);
    // Takes nBytes (at most the held ones) from the front.
    void Consume(std::size_t nBytes);
    void Clear();

private:
    // The held bytes to the front of the block.
    void MoveDown();

    std::unique_ptr<u8[]> m_pBytes;
    std::size_t m_nCapacity = 0;
    std::size_t m_nStart = 0;
    std::size_t m_nEnd = 0;
    std::size_t m_nReserved = 0;
};
