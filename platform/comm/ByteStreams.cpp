/*
 * Offers a memory block for reading and a byte vector for appending through one stream interface,
 * neither of them owned, so both must outlive their stream.
 */
#include "platform/comm/ByteStreams.h"

#include <algorithm>
#include <cstring>

StreamResult CMemoryReadStream::Read(u8* pBuffer, u32 nWanted, u32* pRead)
{
    // At the end of the data the count is 0 and the result still Ok.
    const std::size_t nCount = std::min<std::size_t>(nWanted, m_data.size() - m_nPosition);
    if (nCount > 0)
        std::memcpy(pBuffer, m_data.data() + m_nPosition, nCount);
    m_nPosition += nCount;
    if (pRead == nullptr)
        return StreamResult::NoCount;
    *pRead = static_cast<u32>(nCount);
    return StreamResult::Ok;
}

StreamResult CMemoryReadStream::Write(const u8*, u32, u32* pWritten)
{
    if (pWritten != nullptr)
        *pWritten = 0;
    return StreamResult::AccessDenied;
}

StreamResult CByteArrayWriteStream::Read(u8*, u32, u32* pRead)
{
    if (pRead != nullptr)
        *pRead = 0;
    return StreamResult::AccessDenied;
}

StreamResult CByteArrayWriteStream::Write(const u8* pBuffer, u32 nBytes, u32* pWritten)
{
    if (pWritten != nullptr)
        *pWritten = 0;
    // The inner min stops the subtraction from wrapping when the array is already over the limit.
    // With limit 100 and 90 bytes held, 10 fit and 11 are refused whole.
    if (nBytes > m_nLimit - std::min(m_nLimit, m_array.size()))
        return StreamResult::Full;
    m_array.insert(m_array.end(), pBuffer, pBuffer + nBytes);
    if (pWritten != nullptr)
        *pWritten = nBytes;
    return StreamResult::Ok;
}
