#pragma once

#include "host/Types.h"

#include <array>
#include <cstddef>
#include <memory>

struct evp_cipher_ctx_st;

// Where the AES-128 rounds run: OpenSSL's EVP (the reference, and the fallback), the processor's
// AES-NI one block per instruction, or VAES four blocks per instruction on 512-bit registers.
enum class AesEngine : u8
{
    Evp,
    AesNi,
    Vaes
};

enum class AesDirection : u8
{
    Encipher,
    Decipher
};

// Whether this processor (and its system, for the 512-bit registers) runs the engine.
[[nodiscard]] bool HasAesEngine(AesEngine engine);
// The fastest engine the processor runs, found once.
[[nodiscard]] AesEngine GetBestAesEngine();

// AES-128-ECB over whole blocks in one direction under one key, whose schedule is made once by
// SetKey. The instruction engines have no table look-ups, so their time does not follow the data.
class CAesBlockCipher
{
public:
    // The engine must be one HasAesEngine accepts.
    CAesBlockCipher(AesEngine engine, AesDirection direction);
    ~CAesBlockCipher();
    CAesBlockCipher(const CAesBlockCipher&) = delete;
    CAesBlockCipher& operator=(const CAesBlockCipher&) = delete;

    // False when the cipher library fails; the cipher cannot run until a key is set.
    [[nodiscard]] bool SetKey(const u8* pKey);
    // nBlocks blocks of 16 bytes from pIn to pOut, which is pIn or lies apart from it; false
    // when no key is set or the cipher library fails.
    [[nodiscard]] bool Run(const u8* pIn, u8* pOut, std::size_t nBlocks) const;

    [[nodiscard]] AesEngine GetEngine() const { return m_engine; }

private:
    struct ContextFree
    {
        void operator()(evp_cipher_ctx_st* pContext) const;
    };

    static constexpr std::size_t ROUND_KEYS = 11;

    // The round keys in the order they are applied (the decipher's in the equivalent inverse
    // cipher's form), for the instruction engines.
    alignas(16) std::array<std::array<u8, 16>, ROUND_KEYS> m_roundKeys{};
    std::unique_ptr<evp_cipher_ctx_st, ContextFree> m_pContext;
    AesEngine m_engine;
    AesDirection m_direction;
    bool m_bKeyed = false;
};
