#pragma once

#include "host/Types.h"

#include <cstddef>
#include <vector>

namespace engine
{

// A growable byte stream that writers append to; the bytes past the length stay zero, so a
// record read a little beyond what was written sees zeros, never old data.
class MemoryStream
{
public:
    MemoryStream();

    // Appends n bytes at the cursor and returns the new length.
    i32 Write(const void* pData, u32 n);
    void Clear();
    void Seek(u32 nPosition);
    u32 Skip(u32 n);

    // The bytes from offset on, or null when the offset lies past the length.
    [[nodiscard]] u8* GetAt(u32 nOffset);
    [[nodiscard]] u8* GetBuffer() { return m_buffer.data(); }
    [[nodiscard]] const u8* GetBuffer() const { return m_buffer.data(); }
    [[nodiscard]] i32 GetLength() const { return m_nLength; }
    [[nodiscard]] u32 GetCapacity() const { return static_cast<u32>(m_buffer.size()); }
    [[nodiscard]] u32 GetCursor() const { return static_cast<u32>(m_nCursor); }

private:
    static constexpr u32 INITIAL_CAPACITY = 32;

    void Grow();

    i32 m_nLength = 0;
    std::vector<u8> m_buffer = std::vector<u8>(INITIAL_CAPACITY, 0);
    std::size_t m_nCursor = 0;
};

} // namespace engine
