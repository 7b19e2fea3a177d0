/*
 * Keeps its bytes at the front of one heap block, with the used size counted apart from the
 * capacity. Append and Prepend get their room through MakeRoomFor, and growth ends in Reallocate,
 * which swaps in a larger block. Read copies and leaves the removal to Consume, which slides the
 * remaining bytes back to the front.
 */
#include "platform/comm/ByteBuffer.h"

#include <cstring>
#include <limits>
#include <new>

namespace
{

u64 RoundUpToStep(u64 nBytes)
{
    // 1 and 1024 both give 1024, 1025 gives 2048. The 64-bit sum keeps values near the 32-bit
    // limit from wrapping.
    return (nBytes + CByteBuffer::GROWTH_STEP - 1) / CByteBuffer::GROWTH_STEP * CByteBuffer::GROWTH_STEP;
}

} // namespace

u8* CByteBuffer::GetData(u32 nOffset)
{
    // The bound is the capacity, not the used size. An offset equal to the capacity gives the end
    // pointer, which must not be dereferenced.
    if (!m_pData || nOffset > m_nCapacity)
        return nullptr;
    return m_pData.get() + nOffset;
}

const u8* CByteBuffer::GetData(u32 nOffset) const
{
    if (!m_pData || nOffset > m_nCapacity)
        return nullptr;
    return m_pData.get() + nOffset;
}

bool CByteBuffer::Reallocate(u64 nWanted)
{
    const u64 nCapacity = RoundUpToStep(nWanted);
    if (nCapacity > std::numeric_limits<u32>::max())
        return false;
    // A failed allocation returns null instead of throwing, and the old block and its content stay
    // as they were.
    std::unique_ptr<u8[]> pBlock(new (std::nothrow) u8[nCapacity]);
    if (!pBlock)
        return false;
    if (m_nSize > 0)
        std::memcpy(pBlock.get(), m_pData.get(), m_nSize);
    m_pData = std::move(pBlock);
    m_nCapacity = static_cast<u32>(nCapacity);
    return true;
}

u32 CByteBuffer::Reserve(u32 nBytes)
{
    if (nBytes <= m_nCapacity || !Reallocate(nBytes))
        return 0;
    return m_nCapacity;
}

void CByteBuffer::EnsureRoom(u32 nBytes)
{
    if (nBytes > m_nSize && RoundUpToStep(nBytes) > m_nCapacity)
        (void)Reallocate(nBytes);
}

void CByteBuffer::Clear()
{
    // Zeroed first, so a reallocation has no old bytes to copy.
    m_nSize = 0;
    EnsureRoom(GROWTH_STEP);
}

// Grows the block to take nBytes more from pSource; false when there is nothing to add, no
// source, or the block cannot grow that far. The content is kept either way.
bool CByteBuffer::MakeRoomFor(const void* pSource, u32 nBytes)
{
    if (nBytes == 0)
        return false;
    const u64 nWanted = u64{m_nSize} + nBytes;
    if (pSource == nullptr || nWanted > std::numeric_limits<u32>::max())
        return false;
    (void)Reserve(static_cast<u32>(nWanted));
    // Reserve returns 0 both when the room was already there and when growing failed, so the
    // capacity itself is compared.
    return nWanted <= m_nCapacity;
}

u32 CByteBuffer::Append(const void* pSource, u32 nBytes)
{
    // pSource must lie outside this buffer, because growing frees the old block before the copy.
    if (!MakeRoomFor(pSource, nBytes))
        return 0;
    std::memcpy(m_pData.get() + m_nSize, pSource, nBytes);
    m_nSize += nBytes;
    return nBytes;
}

u32 CByteBuffer::Prepend(const void* pSource, u32 nBytes)
{
    if (!MakeRoomFor(pSource, nBytes))
        return 0;
    // The ranges may overlap, hence memmove, and the old bytes must move before the new ones
    // overwrite the front.
    std::memmove(m_pData.get() + nBytes, m_pData.get(), m_nSize);
    std::memcpy(m_pData.get(), pSource, nBytes);
    m_nSize += nBytes;
    return nBytes;
}

u32 CByteBuffer::Read(void* pDest, u32 nBytes)
{
    if (nBytes > m_nCapacity || pDest == nullptr)
        return 0;
    const u32 nTaken = nBytes < m_nSize ? nBytes : m_nSize;
    if (nTaken > 0)
        std::memcpy(pDest, m_pData.get(), nTaken);
    return Consume(nTaken);
}

u32 CByteBuffer::Consume(u32 nBytes)
{
    // With 100 bytes used and a capacity of 1024, asking for 500 takes 100, but asking for 2000
    // takes nothing.
    if (nBytes > m_nCapacity)
        return 0;
    const u32 nTaken = nBytes < m_nSize ? nBytes : m_nSize;
    if (nTaken == 0)
        return 0;
    std::memmove(m_pData.get(), m_pData.get() + nTaken, m_nSize - nTaken);
    m_nSize -= nTaken;
    return nTaken;
}
