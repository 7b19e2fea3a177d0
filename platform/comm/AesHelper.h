#pragma once

#include "host/Types.h"

#include <array>
#include <memory>
#include <span>

class CAesBlockCipher;

// Filter flags of the two steps; the low bits 1 (encode) and 2 (decode) are added to the word
// handed to a primitive.
constexpr u32 FILTER_AES = 0x100;
constexpr u32 FILTER_ZLIB = 0x400;
constexpr u32 FILTER_ENCODE = 0x1;
constexpr u32 FILTER_DECODE = 0x2;

constexpr u32 AES_BLOCK_SIZE = 16;
constexpr u32 AES_KEY_BYTES = 16;

// AES-128 (FIPS-197) in ECB mode, one block at a time, over a zero-padded last block, on the
// fastest AES engine the processor has. The cipher of each direction is made at the first use
// and kept, keyed again only when the key changes, so a helper serves one thread at a time.
class CAesHelper
{
public:
    CAesHelper();
    virtual ~CAesHelper();
    CAesHelper(const CAesHelper&) = delete;
    CAesHelper& operator=(const CAesHelper&) = delete;

    // 1 when the operation ran, 0 when flags lack FILTER_AES or name neither direction, or
    // the cipher could not run. The output size, n - n % 16 + 16, is written to nOutLength in
    // every case where flags hold FILTER_AES; a null pOut only reports it. A whole last block
    // is followed by one block of 16 zero bytes that is not enciphered. pOut may be pIn.
    [[nodiscard]] int Process(const u8* pKey, u32 nKeyBits, const u8* pIn, u32 nBytes, u8* pOut,
                              u32& nOutLength, u32 nFlags) const;

    // The same cipher over whole blocks where they lie, with no block added; false when
    // Process would refuse the flags or the key, or the bytes are not whole blocks.
    [[nodiscard]] bool ProcessBlocks(const u8* pKey, u32 nKeyBits, std::span<u8> blocks, u32 nFlags) const;
    // The same from blocks into pOut, which may be blocks.data() or lie apart from them.
    [[nodiscard]] bool ProcessBlocks(const u8* pKey, u32 nKeyBits, std::span<const u8> blocks, u8* pOut,
                                     u32 nFlags) const;
    // The cipher over the pieces' bytes as if they lay joined, the last block filled with zeros,
    // into pOut (the joined size rounded up to a block, apart from the pieces): the whole blocks of
    // a large piece are read where they lie, small pieces and the ragged ends of large ones are
    // put together in pOut first. No block is added after a whole last one.
    [[nodiscard]] bool ProcessJoined(const u8* pKey, u32 nKeyBits,
                                     std::span<const std::span<const u8>> pieces, u8* pOut, u32 nFlags) const;

private:
    struct Cipher;

    // The cipher of the flags' direction keyed with pKey, null when the cipher library fails.
    [[nodiscard]] const CAesBlockCipher* KeyedCipher(const u8* pKey, u32 nFlags) const;
    // Whole blocks from pIn to pOut (which may be the same) in the direction the flags name.
    [[nodiscard]] bool RunBlocks(const u8* pKey, u32 nKeyBits, const u8* pIn, u8* pOut, std::size_t nBytes,
                                 u32 nFlags) const;

    // Encoding and decoding contexts.
    mutable std::array<std::unique_ptr<Cipher>, 2> m_ciphers;
};
