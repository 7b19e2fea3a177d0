#include "platform/comm/AesHelper.h"

#include "platform/comm/AesBlockCipher.h"

#include <algorithm>
#include <cstring>

namespace
{

enum class Direction
{
    None,
    Encode,
    Decode
};

// Encoding wins when the flags name both, as it always has.
Direction GetDirection(u32 nFlags)
{
    if ((nFlags & FILTER_AES) == 0)
        return Direction::None;
    if (nFlags & FILTER_ENCODE)
        return Direction::Encode;
    return (nFlags & FILTER_DECODE) ? Direction::Decode : Direction::None;
}

// Whether the flags name a direction and the key is one the cipher takes.
bool IsRunnable(const u8* pKey, u32 nKeyBits, u32 nFlags)
{
    return GetDirection(nFlags) != Direction::None && pKey != nullptr && nKeyBits == 128;
}

// Two keys compared as two words, which a byte compare of unknown result is not turned into.
bool IsSameKey(const u8* pA, const u8* pB)
{
    u64 a[2];
    u64 b[2];
    std::memcpy(a, pA, sizeof(a));
    std::memcpy(b, pB, sizeof(b));
    return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
}
static_assert(AES_KEY_BYTES == 2 * sizeof(u64));

// A call of the cipher costs about what copying a few hundred bytes does, so joined pieces below
// this are copied and enciphered together.
constexpr std::size_t SMALL_PIECE = 256;
static_assert(SMALL_PIECE >= 2 * AES_BLOCK_SIZE);

// Whole blocks through a keyed cipher.
bool Update(const CAesBlockCipher* pCipher, const u8* pIn, u8* pOut, std::size_t nBytes)
{
    return pCipher->Run(pIn, pOut, nBytes / AES_BLOCK_SIZE);
}

} // namespace

struct CAesHelper::Cipher
{
    explicit Cipher(AesDirection direction) : cipher(GetBestAesEngine(), direction) {}

    CAesBlockCipher cipher;
    std::array<u8, AES_KEY_BYTES> key{};
    bool bKeyed = false;

    // The cipher keyed with pKey: expanding a key costs about as much as enciphering a few
    // hundred bytes, so it is done again only for another key.
    [[nodiscard]] const CAesBlockCipher* Get(const u8* pKey)
    {
        if (bKeyed && IsSameKey(key.data(), pKey))
            return &cipher;
        bKeyed = cipher.SetKey(pKey);
        if (!bKeyed)
            return nullptr;
        std::memcpy(key.data(), pKey, key.size());
        return &cipher;
    }
};

CAesHelper::CAesHelper() = default;

CAesHelper::~CAesHelper() = default;

const CAesBlockCipher* CAesHelper::KeyedCipher(const u8* pKey, u32 nFlags) const
{
    const bool bEncode = GetDirection(nFlags) == Direction::Encode;
    std::unique_ptr<Cipher>& pCipher = m_ciphers[bEncode ? 0 : 1];
    if (!pCipher)
        pCipher = std::make_unique<Cipher>(bEncode ? AesDirection::Encipher : AesDirection::Decipher);
    return pCipher->Get(pKey);
}

bool CAesHelper::RunBlocks(const u8* pKey, u32 nKeyBits, const u8* pIn, u8* pOut, std::size_t nBytes,
                           u32 nFlags) const
{
    if (!IsRunnable(pKey, nKeyBits, nFlags) || nBytes % AES_BLOCK_SIZE != 0 ||
        nBytes > static_cast<std::size_t>(INT32_MAX))
        return false;
    if (nBytes == 0)
        return true;
    const CAesBlockCipher* pCipher = KeyedCipher(pKey, nFlags);
    return pCipher != nullptr && Update(pCipher, pIn, pOut, nBytes);
}

bool CAesHelper::ProcessBlocks(const u8* pKey, u32 nKeyBits, std::span<u8> blocks, u32 nFlags) const
{
    return RunBlocks(pKey, nKeyBits, blocks.data(), blocks.data(), blocks.size(), nFlags);
}

bool CAesHelper::ProcessBlocks(const u8* pKey, u32 nKeyBits, std::span<const u8> blocks, u8* pOut,
                               u32 nFlags) const
{
    return RunBlocks(pKey, nKeyBits, blocks.data(), pOut, blocks.size(), nFlags);
}

bool CAesHelper::ProcessJoined(const u8* pKey, u32 nKeyBits, std::span<const std::span<const u8>> pieces,
                               u8* pOut, u32 nFlags) const
{
    // Refuses what the cipher would refuse even when there are no bytes; the context is taken
    // once for all the pieces.
    if (!IsRunnable(pKey, nKeyBits, nFlags))
        return false;
    std::size_t nTotal = 0;
    for (const std::span<const u8> piece : pieces)
        nTotal += piece.size();
    if (nTotal == 0)
        return true;
    if (nTotal > static_cast<std::size_t>(INT32_MAX))
        return false;
    const CAesBlockCipher* pCipher = KeyedCipher(pKey, nFlags);
    if (pCipher == nullptr)
        return false;
    // Small pieces are copied into the output and enciphered there with their neighbours in one
    // call; a large one is read where it lies, with only its ragged ends copied.
    u8* pWaiting = pOut;
    u8* pEnd = pOut;
    for (std::span<const u8> piece : pieces)
    {
        if (piece.size() < SMALL_PIECE)
        {
            if (!piece.empty())
                std::memcpy(pEnd, piece.data(), piece.size());
            pEnd += piece.size();
            continue;
        }
        const std::size_t nOpen = static_cast<std::size_t>(pEnd - pOut) % AES_BLOCK_SIZE;
        const std::size_t nFill = nOpen == 0 ? 0 : AES_BLOCK_SIZE - nOpen;
        std::memcpy(pEnd, piece.data(), nFill);
        pEnd += nFill;
        piece = piece.subspan(nFill);
        const std::size_t nWhole = piece.size() - piece.size() % AES_BLOCK_SIZE;
        if (!Update(pCipher, pWaiting, pWaiting, static_cast<std::size_t>(pEnd - pWaiting)) ||
            !Update(pCipher, piece.data(), pEnd, nWhole))
            return false;
        pEnd += nWhole;
        pWaiting = pEnd;
        std::memcpy(pEnd, piece.data() + nWhole, piece.size() - nWhole);
        pEnd += piece.size() - nWhole;
    }
    const std::size_t nOpen = static_cast<std::size_t>(pEnd - pOut) % AES_BLOCK_SIZE;
    if (nOpen > 0)
    {
        std::memset(pEnd, 0, AES_BLOCK_SIZE - nOpen);
        pEnd += AES_BLOCK_SIZE - nOpen;
    }
    return Update(pCipher, pWaiting, pWaiting, static_cast<std::size_t>(pEnd - pWaiting));
}

int CAesHelper::Process(const u8* pKey, u32 nKeyBits, const u8* pIn, u32 nBytes, u8* pOut, u32& nOutLength,
                        u32 nFlags) const
{
    if (GetDirection(nFlags) == Direction::None)
        return 0;
    const u32 nWhole = nBytes - nBytes % AES_BLOCK_SIZE;
    nOutLength = nWhole + AES_BLOCK_SIZE;
    if (pOut == nullptr)
        return 1;
    if (nBytes > 0 && pIn == nullptr)
        return 0;

    // Taken before the whole blocks are written, in case pOut is pIn.
    u8 last[AES_BLOCK_SIZE] = {};
    const u32 nRest = nBytes - nWhole;
    if (nRest > 0)
        std::memcpy(last, pIn + nWhole, nRest);
    if (!RunBlocks(pKey, nKeyBits, pIn, pOut, nWhole, nFlags))
        return 0;
    if (nRest == 0)
    {
        std::memset(pOut + nWhole, 0, AES_BLOCK_SIZE);
        return 1;
    }
    return RunBlocks(pKey, nKeyBits, last, pOut + nWhole, AES_BLOCK_SIZE, nFlags) ? 1 : 0;
}
