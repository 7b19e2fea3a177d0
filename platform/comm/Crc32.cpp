#include "platform/comm/Crc32.h"

#include "platform/comm/CommMessages.h"
#include "platform/comm/MessageTarget.h"

#include <algorithm>
#include <atomic>
#include <isa-l/crc.h>
#include <memory>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{

std::atomic<u32> g_nNextCrcJob{1};

struct CrcJob
{
    std::vector<u8> data;
    IMessageTarget* pWindow = nullptr;
    IMessageTarget* pParent = nullptr;
    u32 nHandle = 0;
};

void RunCrcJob(std::unique_ptr<CrcJob> pJob, const CCrc32& crc)
{
    const u32 nSize = static_cast<u32>(pJob->data.size());
    bool bWindowAlive = pJob->pWindow->PostMessage(WM_CRC_PROGRESS, 0, 0, nullptr) &&
                        pJob->pWindow->PostMessage(WM_CRC_RANGE, 0, 100, nullptr);
    u32 nValue = 0xFFFFFFFF;
    for (u32 nOffset = 0; nOffset < nSize; nOffset += CCrc32::WORKER_PIECE)
    {
        const u32 nPiece = std::min(CCrc32::WORKER_PIECE, nSize - nOffset);
        nValue = crc.Update(pJob->data.data() + nOffset, nPiece, nValue);
        if (bWindowAlive)
            bWindowAlive = pJob->pWindow->PostMessage(
                WM_CRC_PROGRESS, static_cast<uintptr_t>(static_cast<u64>(nOffset) * 100 / nSize), 0, nullptr);
    }
    nValue ^= 0xFFFFFFFF;
    if (bWindowAlive && pJob->pParent != nullptr)
        (void)pJob->pParent->PostMessage(WM_CRC_DONE, pJob->nHandle, nValue, nullptr);
}

} // namespace

CCrc32::CCrc32()
{
    for (u32 i = 0; i < 256; ++i)
    {
        u32 nValue = Reflect(i, 8) << 24;
        for (int nStep = 0; nStep < 8; ++nStep)
            nValue = (nValue << 1) ^ ((nValue & 0x80000000u) ? POLYNOMIAL : 0);
        m_table[i] = Reflect(nValue, 32);
    }
}

u32 CCrc32::Reflect(u32 nValue, int nBits)
{
    u32 nResult = 0;
    for (int i = 0; i < nBits; ++i)
        if (nValue & (1u << i))
            nResult |= 1u << (nBits - 1 - i);
    return nResult;
}

u32 CCrc32::Update(const u8* pData, u32 nBytes, u32 nCrc) const
{
    for (u32 i = 0; i < nBytes; ++i)
        nCrc = m_table[(nCrc ^ pData[i]) & 0xFF] ^ (nCrc >> 8);
    return nCrc;
}

u32 CCrc32::Compute(const u8* pData, u32 nBytes, IMessageTarget* pWindow, IMessageTarget* pParent) const
{
    if (pData == nullptr || nBytes == 0)
        return 0;
    if (pWindow == nullptr)
        return ComputeCrc32(pData, nBytes);
    auto pJob = std::make_unique<CrcJob>();
    pJob->data.assign(pData, pData + nBytes);
    pJob->pWindow = pWindow;
    pJob->pParent = pParent;
    pJob->nHandle = g_nNextCrcJob.fetch_add(1);
    const u32 nHandle = pJob->nHandle;
    // The worker builds its own table and owns its copy of the data, so it may outlive this object.
    std::thread(
        [pJob = std::move(pJob)]() mutable
        {
            CCrc32 table;
            RunCrcJob(std::move(pJob), table);
        })
        .detach();
    return nHandle;
}

namespace
{

#if defined(__x86_64__)
[[gnu::target("avx")]] void ClearUpperHalves()
{
    _mm256_zeroupper();
}

// Below 256 bytes ISA-L folds one 16-byte block after the other, each waiting for the last, and
// takes three times as long per byte as above; a frame of a small message is that short. This
// fold runs such lengths as four blocks side by side on 512-bit carry-less multiplication.
constexpr std::size_t SHORT_FOLD_MIN = 16;
constexpr std::size_t SHORT_FOLD_END = 256;
constexpr std::size_t CHUNK = 64;

// x^n mod P for the CRC's polynomial, bit-reflected and shifted as the reflected fold wants it.
constexpr u64 FoldConstant(u32 nPower)
{
    constexpr u64 FULL_POLYNOMIAL = (u64{1} << 32) | CCrc32::POLYNOMIAL;
    u64 nRemainder = 1;
    for (u32 i = 0; i < nPower; ++i)
    {
        nRemainder <<= 1;
        if (nRemainder & (u64{1} << 32))
            nRemainder ^= FULL_POLYNOMIAL;
    }
    u64 nReflected = 0;
    for (int i = 0; i < 32; ++i)
        if (nRemainder & (u64{1} << i))
            nReflected |= u64{1} << (31 - i);
    return nReflected << 1;
}

// The pair that moves a 128-bit lane past nBits more bits of the message.
struct FoldPair
{
    u64 nLow;
    u64 nHigh;
};

constexpr FoldPair FoldBy(u32 nBits)
{
    return {FoldConstant(nBits + 32), FoldConstant(nBits - 32)};
}

constexpr FoldPair FOLD_512 = FoldBy(512);
constexpr FoldPair FOLD_384 = FoldBy(384);
constexpr FoldPair FOLD_256 = FoldBy(256);
constexpr FoldPair FOLD_128 = FoldBy(128);
constexpr u64 FOLD_64 = FoldConstant(64);
// The reflected polynomial and the Barrett quotient x^64 / P, both with their 33rd bit.
constexpr u64 POLYNOMIAL_REFLECTED = 0x1DB710641;
constexpr u64 BARRETT_QUOTIENT = 0x1F7011641;
// The published constants of the reflected CRC-32 fold.
static_assert(FOLD_512.nLow == 0x154442bd4 && FOLD_512.nHigh == 0x1c6e41596);
static_assert(FOLD_128.nLow == 0x1751997d0 && FOLD_128.nHigh == 0x0ccaa009e);
static_assert(FOLD_64 == 0x163cd6124);

// The initial value's 0xFFFFFFFF at [64, 68): read from 64 - pad it lands on the message's first
// four bytes behind pad bytes of zeros.
constexpr std::array<u8, 3 * CHUNK> MakeInitialWindow()
{
    std::array<u8, 3 * CHUNK> window{};
    for (std::size_t i = CHUNK; i < CHUNK + 4; ++i)
        window[i] = 0xFF;
    return window;
}
constexpr std::array<u8, 3 * CHUNK> INITIAL_WINDOW = MakeInitialWindow();

[[gnu::target("avx512f,avx512bw,vpclmulqdq,pclmul"), gnu::always_inline]] inline __m512i
Fold(__m512i lanes, __m512i constants)
{
    return _mm512_xor_si512(_mm512_clmulepi64_epi128(lanes, constants, 0x00),
                            _mm512_clmulepi64_epi128(lanes, constants, 0x11));
}

// The CRC of 16 to 255 bytes. Zeros in front of the message leave a CRC whose register is zero
// unchanged, so the message is read as zeros and bytes filling whole 64-byte chunks, the
// initial value xored into its first four bytes; the zeros come from the load's mask, which
// reads nothing in front of the message.
[[gnu::target("avx512f,avx512bw,vpclmulqdq,pclmul")]] u32 FoldShort(const u8* pData, std::size_t nBytes)
{
    const std::size_t nPad = (CHUNK - nBytes % CHUNK) % CHUNK;
    const std::size_t nChunks = (nBytes + nPad) / CHUNK;
    const uintptr_t nFirst = reinterpret_cast<uintptr_t>(pData) - nPad;
    const u8* pWindow = INITIAL_WINDOW.data() + CHUNK - nPad;
    __m512i lanes = _mm512_maskz_loadu_epi8(~u64{0} << nPad, reinterpret_cast<const void*>(nFirst));
    lanes = _mm512_xor_si512(lanes, _mm512_loadu_si512(pWindow));
    const __m512i fold512 = _mm512_set_epi64(FOLD_512.nHigh, FOLD_512.nLow, FOLD_512.nHigh, FOLD_512.nLow,
                                             FOLD_512.nHigh, FOLD_512.nLow, FOLD_512.nHigh, FOLD_512.nLow);
    for (std::size_t nChunk = 1; nChunk < nChunks; ++nChunk)
    {
        __m512i next = _mm512_loadu_si512(reinterpret_cast<const void*>(nFirst + nChunk * CHUNK));
        if (nChunk == 1)
            next = _mm512_xor_si512(next, _mm512_loadu_si512(pWindow + CHUNK));
        lanes = _mm512_xor_si512(Fold(lanes, fold512), next);
    }
    // The four lanes moved past the ones behind them, the last as it is, and added up.
    const __m512i tail = _mm512_set_epi64(0, 0, FOLD_128.nHigh, FOLD_128.nLow, FOLD_256.nHigh, FOLD_256.nLow,
                                          FOLD_384.nHigh, FOLD_384.nLow);
    constexpr __mmask8 LAST_LANE = 0xC0;
    const __m512i moved = _mm512_mask_mov_epi64(Fold(lanes, tail), LAST_LANE, lanes);
    // The zero-masking extracts: the plain ones leave GCC warning of their undefined merge source.
    constexpr __mmask8 HALF = 0xF;
    const __m256i halves = _mm256_xor_si256(_mm512_maskz_extracti64x4_epi64(HALF, moved, 0),
                                            _mm512_maskz_extracti64x4_epi64(HALF, moved, 1));
    __m128i x = _mm_xor_si128(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));

    // 128 bits to 64, to 32 with 32 zeros appended, and Barrett's reduction of the rest.
    const __m128i fold128To64 = _mm_set_epi64x(static_cast<long long>(FOLD_128.nHigh), 0);
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(fold128To64, x, 0x01));
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    x = _mm_xor_si128(_mm_srli_si128(x, 4),
                      _mm_clmulepi64_si128(_mm_and_si128(x, low32), _mm_set_epi64x(0, FOLD_64), 0x00));
    const __m128i barrett = _mm_set_epi64x(static_cast<long long>(BARRETT_QUOTIENT),
                                           static_cast<long long>(POLYNOMIAL_REFLECTED));
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10), low32);
    t = _mm_clmulepi64_si128(t, barrett, 0x00);
    x = _mm_xor_si128(x, t);
    const u32 nRegister = static_cast<u32>(_mm_extract_epi32(x, 1));
    _mm256_zeroupper();
    return ~nRegister;
}

bool HasShortFold()
{
    static const bool s_bHas = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("vpclmulqdq") &&
                               __builtin_cpu_supports("pclmul");
    return s_bHas;
}
#endif

} // namespace

u32 ComputeCrc32(const u8* pData, std::size_t nBytes)
{
#if defined(__x86_64__)
    if (nBytes >= SHORT_FOLD_MIN && nBytes < SHORT_FOLD_END && HasShortFold())
        return FoldShort(pData, nBytes);
#endif
    // Of ISA-L's CRC-32s the reflected gzip one is the frame's (crc32_ieee is the unreflected
    // variant): started from 0 it gives what zlib's crc32 gives.
    const u32 nCrc = crc32_gzip_refl(0, pData, nBytes);
#if defined(__x86_64__)
    // Its AVX-512 folding returns with the vector registers' upper halves in use, and the
    // cipher's legacy SSE code that follows runs a fifth slower until they are cleared.
    static const bool s_bHasAvx = __builtin_cpu_supports("avx");
    if (s_bHasAvx)
        ClearUpperHalves();
#endif
    return nCrc;
}
