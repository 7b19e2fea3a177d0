#include "platform/comm/Crc32.h"

#include "platform/comm/CommMessages.h"
#include "platform/comm/MessageTarget.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>
#include <zlib.h>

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

u32 ZlibCrc32(u32 nCrc, const u8* pData, std::size_t nBytes)
{
    while (nBytes > 0)
    {
        const uInt nPiece = static_cast<uInt>(std::min<std::size_t>(nBytes, 1u << 30));
        nCrc = static_cast<u32>(crc32(nCrc, pData, nPiece));
        pData += nPiece;
        nBytes -= nPiece;
    }
    return nCrc;
}

#if defined(__x86_64__)

// Carry-less multiplication folds the bytes 64 at a time into four 128-bit lanes, then into one,
// and a Barrett step reduces that to the 32-bit remainder: the same sum as the table, several
// times faster, which is most of what a frame's send and receive cost. The constants are
// x^n mod P for the folding distances, bit-reflected, and P and floor(x^64 / P) for the final
// reduction.
constexpr u64 FOLD_64_LOW = 0x154442BD4;
constexpr u64 FOLD_64_HIGH = 0x1C6E41596;
constexpr u64 FOLD_16_LOW = 0x1751997D0;
constexpr u64 FOLD_16_HIGH = 0x0CCAA009E;
constexpr u64 FOLD_8 = 0x163CD6124;
constexpr u64 POLY_REFLECTED = 0x1DB710641;
constexpr u64 BARRETT_QUOTIENT = 0x1F7011641;
constexpr std::size_t CLMUL_MIN_BYTES = 64;

[[gnu::target("pclmul,sse4.1")]] __m128i Fold(__m128i lane, __m128i constants, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

[[gnu::target("pclmul,sse4.1")]] __m128i Load(const u8* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The register of the reflected sum after whole 16-byte blocks (nBytes >= 64, a multiple of
// 16); nCrc is the register before them, not inverted.
[[gnu::target("pclmul,sse4.1")]] u32 ClmulCrc32Blocks(u32 nCrc, const u8* p, std::size_t nBytes)
{
    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(nCrc)));
    __m128i x2 = Load(p + 16);
    __m128i x3 = Load(p + 32);
    __m128i x4 = Load(p + 48);
    p += 64;
    nBytes -= 64;
    const __m128i fold64 = _mm_set_epi64x(static_cast<i64>(FOLD_64_HIGH), static_cast<i64>(FOLD_64_LOW));
    for (; nBytes >= 64; p += 64, nBytes -= 64)
    {
        x1 = Fold(x1, fold64, Load(p));
        x2 = Fold(x2, fold64, Load(p + 16));
        x3 = Fold(x3, fold64, Load(p + 32));
        x4 = Fold(x4, fold64, Load(p + 48));
    }
    const __m128i fold16 = _mm_set_epi64x(static_cast<i64>(FOLD_16_HIGH), static_cast<i64>(FOLD_16_LOW));
    x1 = Fold(x1, fold16, x2);
    x1 = Fold(x1, fold16, x3);
    x1 = Fold(x1, fold16, x4);
    for (; nBytes >= 16; p += 16, nBytes -= 16)
        x1 = Fold(x1, fold16, Load(p));

    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, fold16, 0x10));
    const __m128i fold8 = _mm_set_epi64x(0, static_cast<i64>(FOLD_8));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), fold8, 0x00));

    const __m128i barrett =
        _mm_set_epi64x(static_cast<i64>(BARRETT_QUOTIENT), static_cast<i64>(POLY_REFLECTED));
    __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, low32), barrett, 0x00);
    return static_cast<u32>(_mm_extract_epi32(_mm_xor_si128(x1, quotient), 1));
}

u32 ClmulCrc32(const u8* pData, std::size_t nBytes)
{
    if (nBytes < CLMUL_MIN_BYTES)
        return ZlibCrc32(0, pData, nBytes);
    const std::size_t nBlocks = nBytes & ~std::size_t{15};
    const u32 nCrc = ~ClmulCrc32Blocks(0xFFFFFFFF, pData, nBlocks);
    return ZlibCrc32(nCrc, pData + nBlocks, nBytes - nBlocks);
}

#endif

using Crc32Function = u32 (*)(const u8*, std::size_t);

Crc32Function PickCrc32()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1"))
        return &ClmulCrc32;
#endif
    return [](const u8* pData, std::size_t nBytes) { return ZlibCrc32(0, pData, nBytes); };
}

} // namespace

u32 ComputeCrc32(const u8* pData, std::size_t nBytes)
{
    static const Crc32Function pCompute = PickCrc32();
    return pCompute(pData, nBytes);
}
