#pragma once

#include "host/Types.h"

#include <array>
#include <cstdint>

class IMessageTarget;

// The reflected CRC-32 of ISO-HDLC / IEEE 802.3 (polynomial 0x04C11DB7, initial and final
// value 0xFFFFFFFF) that protects a wire frame.
class CCrc32
{
public:
    static constexpr u32 POLYNOMIAL = 0x04C11DB7;
    static constexpr u32 WORKER_PIECE = 102400;

    CCrc32();

    // The CRC of the bytes. With a notify target, a worker computes it and reports progress
    // to pWindow and the result to pParent (WM_CRC_DONE, wParam the job handle, lParam the
    // CRC); the handle is returned, 0 when no worker started. Null data or n = 0 gives 0.
    [[nodiscard]] u32 Compute(const u8* pData, u32 nBytes, IMessageTarget* pWindow = nullptr,
                              IMessageTarget* pParent = nullptr) const;

    // Runs crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8) over the bytes.
    [[nodiscard]] u32 Update(const u8* pData, u32 nBytes, u32 nCrc) const;

    // The low nBits of nValue in reverse order.
    [[nodiscard]] static u32 Reflect(u32 nValue, int nBits);

    [[nodiscard]] const std::array<u32, 256>& GetTable() const { return m_table; }

private:
    std::array<u32, 256> m_table{};
};

// The CRC-32 at once, folded with the widest carry-less multiplication the processor has: by
// ISA-L, or below 256 bytes four blocks side by side where 512-bit VPCLMULQDQ is there; the same
// sum as the table's.
[[nodiscard]] u32 ComputeCrc32(const u8* pData, std::size_t nBytes);
