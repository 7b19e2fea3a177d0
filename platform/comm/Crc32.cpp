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
#endif

} // namespace

u32 ComputeCrc32(const u8* pData, std::size_t nBytes)
{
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
