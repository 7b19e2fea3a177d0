/*
 * Holds each AES engine the machine offers to the results of OpenSSL's EVP. The helpers supply the
 * keys, the usable engines, a byte pattern and the reference output, and the tests loop over them.
 * The first test varies length, alignment and direction, both in place and between two buffers.
 * The second changes keys on living cipher objects and goes there and back, and the last covers
 * running without a key and the choice of the best engine. A key must be set before a cipher runs.
 */
#include "platform/comm/AesBlockCipher.h"

#include "platform/comm/CryptKeys.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <vector>

namespace
{

constexpr std::size_t CIPHER_BLOCK = 16;
// Past the widest pass (32 blocks) and through every tail of the next one.
constexpr std::size_t MAX_CIPHER_BLOCKS = 70;

// Deleter for the unique_ptr below, so the context is freed on every way out of the helper.
struct EvpContextFree
{
    void operator()(EVP_CIPHER_CTX* pContext) const { EVP_CIPHER_CTX_free(pContext); }
};

// EVP's own AES-128-ECB, the reference every engine is held to.
std::vector<u8> RunEvpReference(const u8* pKey, AesDirection direction, const std::vector<u8>& input)
{
    std::unique_ptr<EVP_CIPHER_CTX, EvpContextFree> pContext(EVP_CIPHER_CTX_new());
    std::vector<u8> output(input.size());
    int nDone = 0;
    // ECB uses no initialisation vector, hence the null. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_EQ(EVP_CipherInit_ex(pContext.get(), EVP_aes_128_ecb(), nullptr, pKey, nullptr,
                                direction == AesDirection::Encipher ? 1 : 0),
              1);
    // Must follow the init call. With padding on, deciphering would hold back the last block until
    // a final call, which is never made here. With it off, the update alone writes every whole
    // block.
    EVP_CIPHER_CTX_set_padding(pContext.get(), 0);
    // Zero blocks give an empty output without calling EVP, as an empty vector may have a null
    // data pointer.
    if (!input.empty())
    {
        EXPECT_EQ(EVP_CipherUpdate(pContext.get(), output.data(), &nDone, input.data(),
                                   static_cast<int>(input.size())),
                  1);
    }
    return output;
}

std::vector<std::array<u8, 16>> CipherKeys()
{
    std::vector<std::array<u8, 16>> keys = {
        {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c},
        {},
        {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
    };
    // The default keys join the three fixed ones, which makes six keys for every engine.
    for (const CryptKeyKind kind : {CryptKeyKind::Server, CryptKeyKind::Hall, CryptKeyKind::HostList})
        keys.push_back(GetDefaultCryptKey(kind));
    return keys;
}

std::vector<AesEngine> CipherEngines()
{
    std::vector<AesEngine> engines;
    // An engine the machine lacks is skipped, not failed, so the tests also pass on older
    // processors.
    for (const AesEngine engine : {AesEngine::Evp, AesEngine::AesNi, AesEngine::Vaes})
        if (HasAesEngine(engine))
            engines.push_back(engine);
    return engines;
}

// Each byte is 29 times its index plus the seed, cut to 8 bits: index 9 with seed 0 gives 261,
// stored as 5. As 29 is odd, a value comes back only after 256 bytes, so the 16 blocks within that
// stretch all differ and a swapped block shows.
std::vector<u8> CipherPattern(std::size_t nBytes, u8 nSeed)
{
    std::vector<u8> bytes(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
        bytes[i] = static_cast<u8>(i * 29 + nSeed);
    return bytes;
}

TEST(AesBlockCipherTest, EveryEngineGivesWhatEvpGivesAtEveryLengthAndAlignment)
{
    const std::vector<std::array<u8, 16>> keys = CipherKeys();
    for (const AesEngine engine : CipherEngines())
        for (std::size_t nKey = 0; nKey < keys.size(); ++nKey)
            for (const AesDirection direction : {AesDirection::Encipher, AesDirection::Decipher})
            {
                // One object serves all lengths and alignments, so the key schedule must also
                // survive repeated runs.
                CAesBlockCipher cipher(engine, direction);
                ASSERT_TRUE(cipher.SetKey(keys[nKey].data()));
                // Starts at zero blocks, where Run must succeed and leave every guard byte alone.
                for (std::size_t nBlocks = 0; nBlocks <= MAX_CIPHER_BLOCKS; ++nBlocks)
                {
                    const std::vector<u8> input =
                        CipherPattern(nBlocks * CIPHER_BLOCK, static_cast<u8>(nKey + nBlocks));
                    const std::vector<u8> expected = RunEvpReference(keys[nKey].data(), direction, input);
                    // Sixteen neighbouring offsets cover every position relative to a 16-byte
                    // boundary, wherever the vector itself begins.
                    for (std::size_t nAlign = 0; nAlign < CIPHER_BLOCK; ++nAlign)
                    {
                        SCOPED_TRACE(testing::Message()
                                     << "engine " << static_cast<int>(engine) << " key " << nKey
                                     << " direction " << static_cast<int>(direction) << " blocks " << nBlocks
                                     << " alignment " << nAlign);
                        // Guard bytes on both sides catch a write past the blocks.
                        std::vector<u8> inPlace(input.size() + 2 * CIPHER_BLOCK, 0xA5);
                        std::copy(input.begin(), input.end(), inPlace.begin() + nAlign);
                        ASSERT_TRUE(cipher.Run(inPlace.data() + nAlign, inPlace.data() + nAlign, nBlocks));
                        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), inPlace.begin() + nAlign));
                        EXPECT_TRUE(std::all_of(inPlace.begin(), inPlace.begin() + nAlign,
                                                [](u8 n) { return n == 0xA5; }));
                        EXPECT_TRUE(std::all_of(inPlace.begin() + nAlign + input.size(), inPlace.end(),
                                                [](u8 n) { return n == 0xA5; }));

                        // Out of place, the source at another alignment than the destination.
                        std::vector<u8> source(input.size() + CIPHER_BLOCK);
                        // Offset 0 gives 3 and offset 5 gives 38 % 16 = 6. The two offsets never
                        // match, because they differ by 6 * nAlign + 3, which is odd and so no
                        // multiple of 16.
                        const std::size_t nSourceAlign = (nAlign * 7 + 3) % CIPHER_BLOCK;
                        std::copy(input.begin(), input.end(), source.begin() + nSourceAlign);
                        std::vector<u8> apart(input.size() + 2 * CIPHER_BLOCK, 0x5A);
                        ASSERT_TRUE(cipher.Run(source.data() + nSourceAlign, apart.data() + nAlign, nBlocks));
                        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), apart.begin() + nAlign));
                        // A run between two buffers must not change its source.
                        EXPECT_TRUE(std::equal(input.begin(), input.end(), source.begin() + nSourceAlign));
                        EXPECT_TRUE(std::all_of(apart.begin() + nAlign + input.size(), apart.end(),
                                                [](u8 n) { return n == 0x5A; }));
                    }
                }
            }
}

TEST(AesBlockCipherTest, AnotherKeyReplacesTheScheduleAndBothDirectionsRoundTrip)
{
    const std::vector<std::array<u8, 16>> keys = CipherKeys();
    // 37 blocks are one full pass of 32 and a tail of 5.
    const std::vector<u8> plain = CipherPattern(37 * CIPHER_BLOCK, 3);
    for (const AesEngine engine : CipherEngines())
    {
        SCOPED_TRACE(static_cast<int>(engine));
        CAesBlockCipher encipher(engine, AesDirection::Encipher);
        CAesBlockCipher decipher(engine, AesDirection::Decipher);
        // The same two objects take every key in turn, so anything left of an earlier schedule
        // would spoil the next result.
        for (const std::array<u8, 16>& key : keys)
        {
            ASSERT_TRUE(encipher.SetKey(key.data()));
            ASSERT_TRUE(decipher.SetKey(key.data()));
            std::vector<u8> bytes = plain;
            ASSERT_TRUE(encipher.Run(bytes.data(), bytes.data(), bytes.size() / CIPHER_BLOCK));
            // Compared with the reference as well, since two directions wrong in the same way
            // could still give the plain bytes back.
            EXPECT_EQ(bytes, RunEvpReference(key.data(), AesDirection::Encipher, plain));
            ASSERT_TRUE(decipher.Run(bytes.data(), bytes.data(), bytes.size() / CIPHER_BLOCK));
            EXPECT_EQ(bytes, plain);
        }
    }
}

TEST(AesBlockCipherTest, RefusesToRunBeforeAKeyAndPrefersTheWidestEngine)
{
    for (const AesEngine engine : CipherEngines())
    {
        // SetKey is left out on purpose: Run must report failure instead of using an unset
        // schedule.
        const CAesBlockCipher cipher(engine, AesDirection::Encipher);
        u8 block[CIPHER_BLOCK] = {};
        EXPECT_FALSE(cipher.Run(block, block, 1));
    }
    const AesEngine best = GetBestAesEngine();
    EXPECT_TRUE(HasAesEngine(best));
    EXPECT_TRUE(HasAesEngine(AesEngine::Evp));
    // Asked widest first, because a machine with Vaes can have AesNi too, and then Vaes is the one
    // expected.
    if (HasAesEngine(AesEngine::Vaes))
    {
        EXPECT_EQ(best, AesEngine::Vaes);
    }
    else if (HasAesEngine(AesEngine::AesNi))
    {
        EXPECT_EQ(best, AesEngine::AesNi);
    }
}

} // namespace
