#pragma once

#include "host/Types.h"

// Filter flags of the two steps; the low bits 1 (encode) and 2 (decode) are added to the word
// handed to a primitive.
constexpr u32 FILTER_AES = 0x100;
constexpr u32 FILTER_ZLIB = 0x400;
constexpr u32 FILTER_ENCODE = 0x1;
constexpr u32 FILTER_DECODE = 0x2;

constexpr u32 AES_BLOCK_SIZE = 16;
constexpr u32 AES_KEY_BYTES = 16;

// AES-128 (FIPS-197) in ECB mode, one block at a time, over a zero-padded last block.
class CAesHelper
{
public:
    virtual ~CAesHelper() = default;

    // 1 when the operation ran, 0 when flags lack FILTER_AES or name neither direction, or
    // the cipher could not run. The output size, n - n % 16 + 16, is written to nOutLength in
    // every case where flags hold FILTER_AES; a null pOut only reports it. A whole last block
    // is followed by one block of 16 zero bytes that is not enciphered.
    [[nodiscard]] int Process(const u8* pKey, u32 nKeyBits, const u8* pIn, u32 nBytes, u8* pOut,
                              u32& nOutLength, u32 nFlags) const;
};
