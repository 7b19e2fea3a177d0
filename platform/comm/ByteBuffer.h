#pragma once

#include "host/Types.h"

#include <memory>

// A growable run of bytes read from its front. Capacity grows in whole steps of 1024 bytes and
// never shrinks while the buffer lives, so a buffer reused for every frame allocates only when
// a larger message arrives. Not locked: one owner at a time.
class CByteBuffer
{
public:
    static constexpr u32 GROWTH_STEP = 1024;

    CByteBuffer() = default;
    virtual ~CByteBuffer() = default;
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    [[nodiscard]] u32 GetSize() const { return m_nSize; }
    [[nodiscard]] u32 GetCapacity() const { return m_nCapacity; }

    // The byte at nOffset from the front; null without a block or past the capacity. The
    // pointer stays valid until the next call that may grow the buffer.
    [[nodiscard]] u8* GetData(u32 nOffset = 0);
    [[nodiscard]] const u8* GetData(u32 nOffset = 0) const;

    // Grows to ceil(n / 1024) * 1024 bytes when n exceeds the capacity, keeping the content.
    // Returns the new capacity, or 0 when nothing changed (or the block could not be had).
    u32 Reserve(u32 nBytes);

    // Grows as Reserve does, but only when n also exceeds the used size.
    void EnsureRoom(u32 nBytes);

    // Empties the buffer and keeps at least 1024 bytes allocated.
    void Clear();

    // Both return n, or 0 when the buffer cannot grow to hold the bytes.
    u32 Append(const void* pSource, u32 nBytes);
    u32 Prepend(const void* pSource, u32 nBytes);

    // Copies min(n, used) bytes from the front and removes them; 0 and nothing copied when n
    // exceeds the capacity.
    [[nodiscard]] u32 Read(void* pDest, u32 nBytes);

    // As Read, without copying.
    u32 Consume(u32 nBytes);

private:
    [[nodiscard]] bool Reallocate(u64 nWanted);
    [[nodiscard]] bool MakeRoomFor(const void* pSource, u32 nBytes);

    std::unique_ptr<u8[]> m_pData;
    u32 m_nSize = 0;
    u32 m_nCapacity = 0;
};
