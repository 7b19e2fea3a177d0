/*
 * Hands out blocks from a list of chunks, each with its own free list threaded through the block
 * headers. Alloc tries the chunks in order through TakeFrom and adds a chunk when none has room;
 * Free finds the chunk by address. Headers count as free bytes, so total minus free is the payload
 * in use.
 */
#include "engine/core/MemoryPool.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace engine
{

namespace
{

u32 g_nBytesReserved = 0;
u32 g_nBytesInUse = 0;

constexpr u32 MAX_BLOCK_SIZE = 0x7FFF0000;

u32 RoundUp8(u32 n)
{
    // Adding 7 and clearing the low three bits turns 20 into 24 and leaves 24 as it is.
    return (n + 7u) & ~7u;
}

struct BlockHeader
{
    u32 nSize;
    u32 nNextFree;
};
static_assert(sizeof(BlockHeader) == MemoryPool::BLOCK_HEADER_SIZE);

BlockHeader ReadHeader(const u8* pBytes, u32 nOffset)
{
    BlockHeader header{};
    std::memcpy(&header, pBytes + nOffset, sizeof header);
    return header;
}

void WriteHeader(u8* pBytes, u32 nOffset, BlockHeader header)
{
    std::memcpy(pBytes + nOffset, &header, sizeof header);
}

} // namespace

MemoryPool::MemoryPool(u32 nBlockSize, u32 nCount)
{
    // Four blocks of 20 bytes need (24 + 8) × 4 = 128 bytes.
    const u64 nChunk =
        static_cast<u64>(RoundUp8(std::min(nBlockSize, MAX_BLOCK_SIZE)) + BLOCK_HEADER_SIZE) * nCount;
    m_nNextChunkSize = static_cast<u32>(std::min<u64>(nChunk, MAX_BLOCK_SIZE));
    if (m_nNextChunkSize >= BLOCK_HEADER_SIZE)
        static_cast<void>(AddChunk(m_nNextChunkSize));
}

MemoryPool::~MemoryPool()
{
    g_nBytesInUse -= m_nTotalBytes - m_nFreeBytes;
    g_nBytesReserved -= m_nTotalBytes;
}

void* MemoryPool::Alloc(u32 n)
{
    if (n > MAX_BLOCK_SIZE)
        return nullptr;
    const u32 nSize = RoundUp8(n);
    for (Chunk& chunk : m_chunks)
    {
        if (void* pBlock = TakeFrom(chunk, nSize))
            return pBlock;
    }
    // A request larger than the planned chunk gets a chunk of its own size plus a header, so the
    // TakeFrom below finds room.
    const u32 nChunkSize = std::max(nSize + BLOCK_HEADER_SIZE, m_nNextChunkSize);
    if (!AddChunk(nChunkSize))
        return nullptr;
    m_nNextChunkSize =
        static_cast<u32>(std::min<u64>(static_cast<u64>(m_nNextChunkSize) * 2, MAX_BLOCK_SIZE));
    return TakeFrom(m_chunks.back(), nSize);
}

void* MemoryPool::TakeFrom(Chunk& chunk, u32 n)
{
    u8* pBytes = chunk.GetBytes();
    u32 nPrevious = 0; // offset + 1 of the free block before this one; 0 = the chunk's head
    for (u32 nLink = chunk.nFirstFree; nLink != 0;)
    {
        const u32 nOffset = nLink - 1;
        const BlockHeader header = ReadHeader(pBytes, nOffset);
        if (header.nSize < n)
        {
            nPrevious = nLink;
            nLink = header.nNextFree;
            continue;
        }
        u32 nReplacement = header.nNextFree;
        // The rest takes the block's place in the list if its header fits, even with no payload.
        // Taking 24 bytes from a fresh 128-byte chunk leaves a block at offset 32 with 120 - 24 -
        // 8 = 88 bytes. Otherwise the sizes are equal, both being multiples of 8.
        if (header.nSize >= n + BLOCK_HEADER_SIZE)
        {
            const u32 nRest = nOffset + BLOCK_HEADER_SIZE + n;
            WriteHeader(pBytes, nRest, {header.nSize - n - BLOCK_HEADER_SIZE, header.nNextFree});
            nReplacement = nRest + 1;
        }
        if (nPrevious == 0)
            chunk.nFirstFree = nReplacement;
        else
            WriteHeader(pBytes, nPrevious - 1, {ReadHeader(pBytes, nPrevious - 1).nSize, nReplacement});
        WriteHeader(pBytes, nOffset, {n, 0});
        g_nBytesInUse += n;
        m_nFreeBytes -= n;
        return pBytes + nOffset + BLOCK_HEADER_SIZE;
    }
    return nullptr;
}

void MemoryPool::Free(void* pBlock)
{
    const u8* pAddress = static_cast<const u8*>(pBlock);
    for (Chunk& chunk : m_chunks)
    {
        u8* pBytes = chunk.GetBytes();
        if (pAddress < pBytes + BLOCK_HEADER_SIZE || pAddress >= pBytes + chunk.nSize)
            continue;
        const u32 nOffset = static_cast<u32>(pAddress - pBytes) - BLOCK_HEADER_SIZE;
        // Blocks start at multiples of 8, so no other address can be one.
        if (nOffset % 8 != 0)
            return;
        BlockHeader header = ReadHeader(pBytes, nOffset);
        // The block goes to the front of the list, where the next search of this chunk begins.
        WriteHeader(pBytes, nOffset, {header.nSize, chunk.nFirstFree});
        chunk.nFirstFree = nOffset + 1;
        g_nBytesInUse -= header.nSize;
        m_nFreeBytes += header.nSize;
        return;
    }
}

void MemoryPool::Reset()
{
    // The shared count gives up this pool's payload before m_nFreeBytes is restored; blocks handed
    // out earlier are void from here.
    g_nBytesInUse -= m_nTotalBytes - m_nFreeBytes;
    for (Chunk& chunk : m_chunks)
        MakeSingleFreeBlock(chunk);
    m_nFreeBytes = m_nTotalBytes;
}

bool MemoryPool::AddChunk(u32 nSize)
{
    Chunk chunk;
    chunk.pStorage.reset(new (std::nothrow) u64[nSize / 8]);
    if (!chunk.pStorage)
        return false;
    chunk.nSize = nSize;
    MakeSingleFreeBlock(chunk);
    m_chunks.push_back(std::move(chunk));
    g_nBytesReserved += nSize;
    m_nTotalBytes += nSize;
    m_nFreeBytes += nSize;
    return true;
}

void MemoryPool::MakeSingleFreeBlock(Chunk& chunk)
{
    WriteHeader(chunk.GetBytes(), 0, {chunk.nSize - BLOCK_HEADER_SIZE, 0});
    chunk.nFirstFree = 1;
}

u32 MemoryPool::GetBytesReserved()
{
    return g_nBytesReserved;
}

u32 MemoryPool::GetBytesInUse()
{
    return g_nBytesInUse;
}

} // namespace engine
