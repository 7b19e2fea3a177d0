#include "platform/comm/AesHelper.h"

#include <algorithm>
#include <cstring>
#include <openssl/evp.h>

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

// Whole blocks through a keyed context.
bool Update(EVP_CIPHER_CTX* pContext, const u8* pIn, u8* pOut, std::size_t nBytes)
{
    int nDone = 0;
    return EVP_CipherUpdate(pContext, pOut, &nDone, pIn, static_cast<int>(nBytes)) == 1;
}

} // namespace

struct CAesHelper::Cipher
{
    struct ContextFree
    {
        void operator()(EVP_CIPHER_CTX* pContext) const { EVP_CIPHER_CTX_free(pContext); }
    };

    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> pContext;
    std::array<u8, AES_KEY_BYTES> key{};

    // The context keyed with pKey: expanding a key costs about as much as enciphering a few
    // hundred bytes, so it is done again only for another key.
    [[nodiscard]] EVP_CIPHER_CTX* Get(const u8* pKey, bool bEncode)
    {
        if (!pContext)
        {
            pContext.reset(EVP_CIPHER_CTX_new());
            if (!pContext || EVP_CipherInit_ex(pContext.get(), EVP_aes_128_ecb(), nullptr, pKey, nullptr,
                                               bEncode ? 1 : 0) != 1)
            {
                pContext.reset();
                return nullptr;
            }
            EVP_CIPHER_CTX_set_padding(pContext.get(), 0);
        }
        else if (!IsSameKey(key.data(), pKey) &&
                 EVP_CipherInit_ex(pContext.get(), nullptr, nullptr, pKey, nullptr, bEncode ? 1 : 0) != 1)
        {
            pContext.reset();
            return nullptr;
        }
        std::memcpy(key.data(), pKey, key.size());
        return pContext.get();
    }
};

CAesHelper::CAesHelper() = default;

CAesHelper::~CAesHelper() = default;

EVP_CIPHER_CTX* CAesHelper::KeyedContext(const u8* pKey, u32 nFlags) const
{
    const bool bEncode = GetDirection(nFlags) == Direction::Encode;
    std::unique_ptr<Cipher>& pCipher = m_ciphers[bEncode ? 0 : 1];
    // Every call but the first of a key finds its context ready.
    if (pCipher && pCipher->pContext && IsSameKey(pCipher->key.data(), pKey))
        return pCipher->pContext.get();
    if (!pCipher)
        pCipher = std::make_unique<Cipher>();
    return pCipher->Get(pKey, bEncode);
}

bool CAesHelper::RunBlocks(const u8* pKey, u32 nKeyBits, const u8* pIn, u8* pOut, std::size_t nBytes,
                           u32 nFlags) const
{
    if (!IsRunnable(pKey, nKeyBits, nFlags) || nBytes % AES_BLOCK_SIZE != 0 ||
        nBytes > static_cast<std::size_t>(INT32_MAX))
        return false;
    if (nBytes == 0)
        return true;
    EVP_CIPHER_CTX* pContext = KeyedContext(pKey, nFlags);
    return pContext != nullptr && Update(pContext, pIn, pOut, nBytes);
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
    EVP_CIPHER_CTX* pContext = KeyedContext(pKey, nFlags);
    if (pContext == nullptr)
        return false;
    u8 staged[AES_BLOCK_SIZE] = {};
    std::size_t nStaged = 0;
    for (std::span<const u8> piece : pieces)
    {
        if (piece.empty())
            continue;
        if (nStaged > 0)
        {
            const std::size_t nTake = std::min(AES_BLOCK_SIZE - nStaged, piece.size());
            std::memcpy(staged + nStaged, piece.data(), nTake);
            nStaged += nTake;
            piece = piece.subspan(nTake);
            if (nStaged < AES_BLOCK_SIZE)
                continue;
            if (!Update(pContext, staged, pOut, AES_BLOCK_SIZE))
                return false;
            pOut += AES_BLOCK_SIZE;
            nStaged = 0;
        }
        const std::size_t nWhole = piece.size() - piece.size() % AES_BLOCK_SIZE;
        if (nWhole > 0 && !Update(pContext, piece.data(), pOut, nWhole))
            return false;
        pOut += nWhole;
        nStaged = piece.size() - nWhole;
        if (nStaged > 0)
            std::memcpy(staged, piece.data() + nWhole, nStaged);
    }
    if (nStaged == 0)
        return true;
    std::memset(staged + nStaged, 0, AES_BLOCK_SIZE - nStaged);
    return Update(pContext, staged, pOut, AES_BLOCK_SIZE);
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
