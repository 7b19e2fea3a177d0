/*
 * Keeps the bytes in a vector that doubles when needed, with the cursor never past the length.
 * Growing moves the buffer, so pointers from GetAt and GetBuffer must be fetched again after a
 * Write.
 */
#include "engine/core/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace engine
{

MemoryStream::MemoryStream() = default;

i32 MemoryStream::Write(const void* pData, u32 n)
{
    // The >= keeps at least one zero byte behind the data: 30 bytes plus 2 grow 32 to 64.
    while (static_cast<std::size_t>(m_nLength) + n >= m_buffer.size())
        Grow();
    if (n != 0)
        std::memcpy(m_buffer.data() + m_nCursor, pData, n);
    m_nCursor += n;
    m_nLength += static_cast<i32>(n);
    return m_nLength;
}

void MemoryStream::Grow()
{
    m_buffer.resize(m_buffer.size() * 2, 0);
    m_nCursor = static_cast<std::size_t>(m_nLength);
}

void MemoryStream::Clear()
{
    m_nLength = 0;
    m_nCursor = 0;
    std::fill(m_buffer.begin(), m_buffer.end(), u8{0});
}

void MemoryStream::Seek(u32 nPosition)
{
    m_nCursor = std::min<std::size_t>(nPosition, static_cast<std::size_t>(m_nLength));
}

u32 MemoryStream::Skip(u32 n)
{
    m_nCursor = std::min<std::size_t>(m_nCursor + n, static_cast<std::size_t>(m_nLength));
    // Answers n even when the cursor stopped earlier, at the length.
    return n;
}

u8* MemoryStream::GetAt(u32 nOffset)
{
    if (nOffset > static_cast<u32>(m_nLength))
        return nullptr;
    return m_buffer.data() + nOffset;
}

} // namespace engine
