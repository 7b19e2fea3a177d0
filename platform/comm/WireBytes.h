/*
 * Converts 32-bit values to and from little-endian bytes independently of the host's byte order
 * and alignment, and appends to byte vectors; 0x12345678 becomes 78 56 34 12.
 */
#pragma once

#include "host/Types.h"

#include <span>
#include <vector>

// Little-endian words as the wire and the records hold them.
[[nodiscard]] inline u32 LoadU32(const u8* pBytes)
{
    // Each byte is widened to u32 before its shift, since a promoted int shifted by 24 could reach
    // the sign bit. Four readable bytes are required.
    return static_cast<u32>(pBytes[0]) | static_cast<u32>(pBytes[1]) << 8 |
           static_cast<u32>(pBytes[2]) << 16 | static_cast<u32>(pBytes[3]) << 24;
}

inline void StoreU32(u8* pBytes, u32 nValue)
{
    pBytes[0] = static_cast<u8>(nValue);
    pBytes[1] = static_cast<u8>(nValue >> 8);
    pBytes[2] = static_cast<u8>(nValue >> 16);
    pBytes[3] = static_cast<u8>(nValue >> 24);
}

inline void AppendU32(std::vector<u8>& out, u32 nValue)
{
    for (int nShift = 0; nShift < 32; nShift += 8)
        out.push_back(static_cast<u8>(nValue >> nShift));
}

inline void AppendBytes(std::vector<u8>& out, std::span<const u8> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}
