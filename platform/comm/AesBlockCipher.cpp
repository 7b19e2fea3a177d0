#include "platform/comm/AesBlockCipher.h"

#include "host/SharedLibrary.h"

#include <climits>
#include <cstring>
#include <openssl/evp.h>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace
{

// The parts of OpenSSL the portable engine uses, reached through the library loaded when that
// engine is first asked for: a processor with AES instructions runs its own engine, and a start
// does not load the library for nothing.
struct CryptoLibrary
{
    decltype(&EVP_CIPHER_CTX_new) pfnCtxNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) pfnCtxFree = nullptr;
    decltype(&EVP_CIPHER_CTX_set_padding) pfnCtxSetPadding = nullptr;
    decltype(&EVP_aes_128_ecb) pfnAes128Ecb = nullptr;
    decltype(&EVP_CipherInit_ex) pfnCipherInit = nullptr;
    decltype(&EVP_CipherUpdate) pfnCipherUpdate = nullptr;
};

// The name the library's interface version goes by on the system.
constexpr const char* CRYPTO_SONAME = "libcrypto.so.3";

bool LoadCrypto(CryptoLibrary& crypto)
{
    void* pLibrary = host::OpenLibrary(CRYPTO_SONAME);
    return pLibrary != nullptr && host::ResolveFunction(pLibrary, "EVP_CIPHER_CTX_new", crypto.pfnCtxNew) &&
           host::ResolveFunction(pLibrary, "EVP_CIPHER_CTX_free", crypto.pfnCtxFree) &&
           host::ResolveFunction(pLibrary, "EVP_CIPHER_CTX_set_padding", crypto.pfnCtxSetPadding) &&
           host::ResolveFunction(pLibrary, "EVP_aes_128_ecb", crypto.pfnAes128Ecb) &&
           host::ResolveFunction(pLibrary, "EVP_CipherInit_ex", crypto.pfnCipherInit) &&
           host::ResolveFunction(pLibrary, "EVP_CipherUpdate", crypto.pfnCipherUpdate);
}

// Null when the library is not on the system: the portable engine is then not there.
const CryptoLibrary* GetCryptoLibrary()
{
    return host::LoadLibraryOnce<CryptoLibrary>(LoadCrypto);
}

#if defined(__x86_64__)

constexpr std::size_t BLOCK = 16;

struct CpuAes
{
    bool bAesNi = false;
    bool bVaes = false;
};

// CPUID's feature bits, and for the 512-bit registers the system's consent (XCR0) to keep them.
CpuAes ReadCpuAes()
{
    constexpr unsigned AES_BIT = 1u << 25;     // leaf 1, ecx
    constexpr unsigned OSXSAVE_BIT = 1u << 27; // leaf 1, ecx
    constexpr unsigned AVX512F_BIT = 1u << 16; // leaf 7, ebx
    constexpr unsigned VAES_BIT = 1u << 9;     // leaf 7, ecx
    // SSE, AVX, the mask registers and both halves of the upper ZMM state.
    constexpr unsigned long long ZMM_STATE = 0xE6;
    CpuAes cpu;
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0)
        return cpu;
    cpu.bAesNi = (c & AES_BIT) != 0;
    if (!cpu.bAesNi || (c & OSXSAVE_BIT) == 0)
        return cpu;
    unsigned nXcrLow = 0;
    unsigned nXcrHigh = 0;
    __asm__("xgetbv" : "=a"(nXcrLow), "=d"(nXcrHigh) : "c"(0));
    const unsigned long long nXcr = (static_cast<unsigned long long>(nXcrHigh) << 32) | nXcrLow;
    if ((nXcr & ZMM_STATE) != ZMM_STATE || __get_cpuid_count(7, 0, &a, &b, &c, &d) == 0)
        return cpu;
    cpu.bVaes = (b & AVX512F_BIT) != 0 && (c & VAES_BIT) != 0;
    return cpu;
}

const CpuAes& GetCpuAes()
{
    static const CpuAes s_cpu = ReadCpuAes();
    return s_cpu;
}

template <int RCON>
[[gnu::target("aes")]] __m128i NextRoundKey(__m128i key)
{
    const __m128i assist = _mm_shuffle_epi32(_mm_aeskeygenassist_si128(key, RCON), 0xFF);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

// FIPS-197's key expansion; the decipher's keys reversed and, between the ends, through
// InvMixColumns, as AESDEC's equivalent inverse cipher wants them.
[[gnu::target("aes")]] void ExpandKey(const u8* pKey, AesDirection direction, std::array<u8, 16>* pRounds)
{
    __m128i keys[11];
    keys[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pKey));
    keys[1] = NextRoundKey<0x01>(keys[0]);
    keys[2] = NextRoundKey<0x02>(keys[1]);
    keys[3] = NextRoundKey<0x04>(keys[2]);
    keys[4] = NextRoundKey<0x08>(keys[3]);
    keys[5] = NextRoundKey<0x10>(keys[4]);
    keys[6] = NextRoundKey<0x20>(keys[5]);
    keys[7] = NextRoundKey<0x40>(keys[6]);
    keys[8] = NextRoundKey<0x80>(keys[7]);
    keys[9] = NextRoundKey<0x1B>(keys[8]);
    keys[10] = NextRoundKey<0x36>(keys[9]);
    for (int i = 0; i <= 10; ++i)
    {
        __m128i round = keys[i];
        if (direction == AesDirection::Decipher)
            round = (i == 0 || i == 10) ? keys[10 - i] : _mm_aesimc_si128(keys[10 - i]);
        _mm_store_si128(reinterpret_cast<__m128i*>(pRounds[i].data()), round);
    }
}

template <AesDirection DIRECTION>
[[gnu::target("aes"), gnu::always_inline]] inline __m128i Round(__m128i state, __m128i key)
{
    if constexpr (DIRECTION == AesDirection::Encipher)
        return _mm_aesenc_si128(state, key);
    else
        return _mm_aesdec_si128(state, key);
}

template <AesDirection DIRECTION>
[[gnu::target("aes"), gnu::always_inline]] inline __m128i LastRound(__m128i state, __m128i key)
{
    if constexpr (DIRECTION == AesDirection::Encipher)
        return _mm_aesenclast_si128(state, key);
    else
        return _mm_aesdeclast_si128(state, key);
}

// COUNT blocks side by side, so that each round's instructions overlap their latency.
template <AesDirection DIRECTION, int COUNT>
[[gnu::target("aes"), gnu::always_inline]] inline void AesNiBlocks(const __m128i* pKeys, const u8* pIn,
                                                                   u8* pOut)
{
    __m128i state[COUNT];
    for (int i = 0; i < COUNT; ++i)
        state[i] =
            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pIn + BLOCK * i)), pKeys[0]);
    for (int nRound = 1; nRound < 10; ++nRound)
        for (int i = 0; i < COUNT; ++i)
            state[i] = Round<DIRECTION>(state[i], pKeys[nRound]);
    for (int i = 0; i < COUNT; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + BLOCK * i),
                         LastRound<DIRECTION>(state[i], pKeys[10]));
}

// The tail of COUNT blocks or fewer in one pass as wide as it is.
template <AesDirection DIRECTION, int COUNT>
[[gnu::target("aes"), gnu::always_inline]] inline void AesNiTail(const __m128i* pKeys, const u8* pIn,
                                                                 u8* pOut, std::size_t nBlocks)
{
    if constexpr (COUNT > 0)
    {
        if (nBlocks == COUNT)
            return AesNiBlocks<DIRECTION, COUNT>(pKeys, pIn, pOut);
        AesNiTail<DIRECTION, COUNT - 1>(pKeys, pIn, pOut, nBlocks);
    }
}

template <AesDirection DIRECTION>
[[gnu::target("aes")]] void RunAesNi(const std::array<u8, 16>* pRounds, const u8* pIn, u8* pOut,
                                     std::size_t nBlocks)
{
    constexpr std::size_t WIDE = 8;
    __m128i keys[11];
    for (int i = 0; i <= 10; ++i)
        keys[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(pRounds[i].data()));
    for (; nBlocks >= WIDE; nBlocks -= WIDE, pIn += WIDE * BLOCK, pOut += WIDE * BLOCK)
        AesNiBlocks<DIRECTION, WIDE>(keys, pIn, pOut);
    AesNiTail<DIRECTION, WIDE - 1>(keys, pIn, pOut, nBlocks);
}

template <AesDirection DIRECTION>
[[gnu::target("aes,vaes,avx512f"), gnu::always_inline]] inline __m512i Round(__m512i state, __m512i key)
{
    if constexpr (DIRECTION == AesDirection::Encipher)
        return _mm512_aesenc_epi128(state, key);
    else
        return _mm512_aesdec_epi128(state, key);
}

template <AesDirection DIRECTION>
[[gnu::target("aes,vaes,avx512f"), gnu::always_inline]] inline __m512i LastRound(__m512i state, __m512i key)
{
    if constexpr (DIRECTION == AesDirection::Encipher)
        return _mm512_aesenclast_epi128(state, key);
    else
        return _mm512_aesdeclast_epi128(state, key);
}

// COUNT registers of four blocks side by side; of the last register only the 64-bit lanes of
// nLastLanes are read and written, so a tail of one to three blocks stays within its bytes.
template <AesDirection DIRECTION, int COUNT>
[[gnu::target("aes,vaes,avx512f"), gnu::always_inline]] inline void
VaesBlocks(const __m512i* pKeys, const u8* pIn, u8* pOut, __mmask8 nLastLanes)
{
    constexpr std::size_t WIDTH = 64;
    __m512i state[COUNT];
    for (int i = 0; i < COUNT - 1; ++i)
        state[i] = _mm512_loadu_si512(pIn + WIDTH * i);
    state[COUNT - 1] = _mm512_maskz_loadu_epi64(nLastLanes, pIn + WIDTH * (COUNT - 1));
    for (int i = 0; i < COUNT; ++i)
        state[i] = _mm512_xor_si512(state[i], pKeys[0]);
    for (int nRound = 1; nRound < 10; ++nRound)
        for (int i = 0; i < COUNT; ++i)
            state[i] = Round<DIRECTION>(state[i], pKeys[nRound]);
    for (int i = 0; i < COUNT; ++i)
        state[i] = LastRound<DIRECTION>(state[i], pKeys[10]);
    for (int i = 0; i < COUNT - 1; ++i)
        _mm512_storeu_si512(pOut + WIDTH * i, state[i]);
    _mm512_mask_storeu_epi64(pOut + WIDTH * (COUNT - 1), nLastLanes, state[COUNT - 1]);
}

// The tail of COUNT registers or fewer in one pass as wide as it is.
template <AesDirection DIRECTION, int COUNT>
[[gnu::target("aes,vaes,avx512f"), gnu::always_inline]] inline void
VaesTail(const __m512i* pKeys, const u8* pIn, u8* pOut, std::size_t nRegisters, __mmask8 nLastLanes)
{
    if constexpr (COUNT > 0)
    {
        if (nRegisters == COUNT)
            return VaesBlocks<DIRECTION, COUNT>(pKeys, pIn, pOut, nLastLanes);
        VaesTail<DIRECTION, COUNT - 1>(pKeys, pIn, pOut, nRegisters, nLastLanes);
    }
}

template <AesDirection DIRECTION>
[[gnu::target("aes,vaes,avx512f")]] void RunVaes(const std::array<u8, 16>* pRounds, const u8* pIn, u8* pOut,
                                                 std::size_t nBlocks)
{
    constexpr std::size_t PER_REGISTER = 4;
    constexpr int REGISTERS = 8;
    constexpr std::size_t WIDE = PER_REGISTER * REGISTERS;
    constexpr __mmask8 ALL_LANES = 0xFF;
    constexpr __mmask16 ALL_WORDS = 0xFFFF;
    __m512i keys[11];
    // The zero-masking form: the plain one leaves GCC warning of its undefined merge source.
    for (int i = 0; i <= 10; ++i)
        keys[i] = _mm512_maskz_broadcast_i32x4(
            ALL_WORDS, _mm_load_si128(reinterpret_cast<const __m128i*>(pRounds[i].data())));
    for (; nBlocks >= WIDE; nBlocks -= WIDE, pIn += WIDE * BLOCK, pOut += WIDE * BLOCK)
        VaesBlocks<DIRECTION, REGISTERS>(keys, pIn, pOut, ALL_LANES);
    if (nBlocks > 0)
    {
        // The tail in one pass as wide as it needs, its last register masked to its blocks.
        const std::size_t nRegisters = (nBlocks + PER_REGISTER - 1) / PER_REGISTER;
        const std::size_t nLastBlocks = nBlocks - PER_REGISTER * (nRegisters - 1);
        const auto nLastLanes = static_cast<__mmask8>((1u << (2 * nLastBlocks)) - 1);
        VaesTail<DIRECTION, REGISTERS>(keys, pIn, pOut, nRegisters, nLastLanes);
    }
    // The caller's SSE code would run slower with the upper halves left in use.
    _mm256_zeroupper();
}

#endif

} // namespace

bool HasAesEngine(AesEngine engine)
{
#if defined(__x86_64__)
    switch (engine)
    {
    case AesEngine::Evp:
        return GetCryptoLibrary() != nullptr;
    case AesEngine::AesNi:
        return GetCpuAes().bAesNi;
    case AesEngine::Vaes:
        return GetCpuAes().bVaes;
    }
    return false;
#else
    return engine == AesEngine::Evp && GetCryptoLibrary() != nullptr;
#endif
}

AesEngine GetBestAesEngine()
{
    static const AesEngine s_engine = HasAesEngine(AesEngine::Vaes)    ? AesEngine::Vaes
                                      : HasAesEngine(AesEngine::AesNi) ? AesEngine::AesNi
                                                                       : AesEngine::Evp;
    return s_engine;
}

void CAesBlockCipher::ContextFree::operator()(evp_cipher_ctx_st* pContext) const
{
    // A context was made, so the library is in.
    GetCryptoLibrary()->pfnCtxFree(pContext);
}

CAesBlockCipher::CAesBlockCipher(AesEngine engine, AesDirection direction)
    : m_engine(engine), m_direction(direction)
{
}

CAesBlockCipher::~CAesBlockCipher() = default;

bool CAesBlockCipher::SetKey(const u8* pKey)
{
    m_bKeyed = false;
    const int nEncode = m_direction == AesDirection::Encipher ? 1 : 0;
    switch (m_engine)
    {
    case AesEngine::Evp:
    {
        const CryptoLibrary* pCrypto = GetCryptoLibrary();
        if (pCrypto == nullptr)
            return false;
        if (!m_pContext)
        {
            m_pContext.reset(pCrypto->pfnCtxNew());
            if (!m_pContext || pCrypto->pfnCipherInit(m_pContext.get(), pCrypto->pfnAes128Ecb(), nullptr,
                                                      pKey, nullptr, nEncode) != 1)
            {
                m_pContext.reset();
                return false;
            }
            pCrypto->pfnCtxSetPadding(m_pContext.get(), 0);
        }
        else if (pCrypto->pfnCipherInit(m_pContext.get(), nullptr, nullptr, pKey, nullptr, nEncode) != 1)
        {
            m_pContext.reset();
            return false;
        }
        break;
    }
#if defined(__x86_64__)
    case AesEngine::AesNi:
    case AesEngine::Vaes:
        ExpandKey(pKey, m_direction, m_roundKeys.data());
        break;
#else
    default:
        return false;
#endif
    }
    m_bKeyed = true;
    return true;
}

bool CAesBlockCipher::Run(const u8* pIn, u8* pOut, std::size_t nBlocks) const
{
    if (!m_bKeyed)
        return false;
    if (nBlocks == 0)
        return true;
    [[maybe_unused]] const bool bEncipher = m_direction == AesDirection::Encipher;
    switch (m_engine)
    {
    case AesEngine::Evp:
    {
        if (nBlocks > static_cast<std::size_t>(INT_MAX) / 16)
            return false;
        int nDone = 0;
        return GetCryptoLibrary()->pfnCipherUpdate(m_pContext.get(), pOut, &nDone, pIn,
                                                   static_cast<int>(nBlocks * 16)) == 1;
    }
#if defined(__x86_64__)
    case AesEngine::AesNi:
        (bEncipher ? RunAesNi<AesDirection::Encipher> : RunAesNi<AesDirection::Decipher>)(m_roundKeys.data(),
                                                                                          pIn, pOut, nBlocks);
        return true;
    case AesEngine::Vaes:
        (bEncipher ? RunVaes<AesDirection::Encipher> : RunVaes<AesDirection::Decipher>)(m_roundKeys.data(),
                                                                                        pIn, pOut, nBlocks);
        return true;
#endif
    }
    return false;
}
