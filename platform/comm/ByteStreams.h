#pragma once

#include "host/Types.h"

#include <span>
#include <vector>

enum class StreamResult
{
    Ok,
    NoCount,      // read without a place for the count
    AccessDenied, // the direction the stream does not support
    Full          // the writer's limit was reached
};

// A sequential byte stream that the zlib helpers read from or write to.
class ISequentialByteStream
{
public:
    virtual ~ISequentialByteStream() = default;
    [[nodiscard]] virtual StreamResult Read(u8* pBuffer, u32 nWanted, u32* pRead) = 0;
    [[nodiscard]] virtual StreamResult Write(const u8* pBuffer, u32 nBytes, u32* pWritten) = 0;
};

// Reads a block of memory from its start.
class CMemoryReadStream final : public ISequentialByteStream
{
public:
    explicit CMemoryReadStream(std::span<const u8> data) : m_data(data) {}
    [[nodiscard]] StreamResult Read(u8* pBuffer, u32 nWanted, u32* pRead) override;
    [[nodiscard]] StreamResult Write(const u8* pBuffer, u32 nBytes, u32* pWritten) override;

private:
    std::span<const u8> m_data;
    std::size_t m_nPosition = 0;
};

// Appends to a byte array, refusing to grow it beyond nLimit bytes.
class CByteArrayWriteStream final : public ISequentialByteStream
{
public:
    CByteArrayWriteStream(std::vector<u8>& array, std::size_t nLimit) : m_array(array), m_nLimit(nLimit) {}
    [[nodiscard]] StreamResult Read(u8* pBuffer, u32 nWanted, u32* pRead) override;
    [[nodiscard]] StreamResult Write(const u8* pBuffer, u32 nBytes, u32* pWritten) override;

private:
    std::vector<u8>& m_array;
    std::size_t m_nLimit;
};
