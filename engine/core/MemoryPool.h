#pragma once

#include "host/Types.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine
{

// Serves the engine's small per-frame and per-event records from chained chunks, so that they
// cost no heap call each. Blocks are taken first-fit and never merged; Reset makes every chunk
// one free block again. Block sizes are rounded up to 8 bytes so that every block is aligned
// for any record the engine keeps in it.
class MemoryPool
{
public:
    static constexpr u32 BLOCK_HEADER_SIZE = 8;

    // The first chunk holds count blocks of blockSize bytes with their headers.
    MemoryPool(u32 nBlockSize, u32 nCount);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block of at least n bytes, or null when no memory is left.
    [[nodiscard]] void* Alloc(u32 n);
    // Returns a block of this pool; a pointer that no chunk holds is ignored.
    void Free(void* pBlock);
    void Reset();

    [[nodiscard]] u32 GetTotalBytes() const { return m_nTotalBytes; }
    [[nodiscard]] u32 GetFreeBytes() const { return m_nFreeBytes; }
    [[nodiscard]] u32 GetNextChunkSize() const { return m_nNextChunkSize; }
    [[nodiscard]] u32 GetChunkCount() const { return static_cast<u32>(m_chunks.size()); }
    [[nodiscard]] u32 GetChunkSize(u32 nIndex) const { return m_chunks.at(nIndex).nSize; }

    // Process-wide counters over all pools (the system details board shows them).
    [[nodiscard]] static u32 GetBytesReserved();
    [[nodiscard]] static u32 GetBytesInUse();

private:
    // Free-list links are chunk offsets of block headers plus one; 0 ends the list.
    struct Chunk
    {
        std::unique_ptr<u64[]> pStorage;
        u32 nSize = 0;
        u32 nFirstFree = 0;

        [[nodiscard]] u8* GetBytes() const { return reinterpret_cast<u8*>(pStorage.get()); }
    };

    [[nodiscard]] bool AddChunk(u32 nSize);
    [[nodiscard]] void* TakeFrom(Chunk& chunk, u32 n);
    static void MakeSingleFreeBlock(Chunk& chunk);

    u32 m_nTotalBytes = 0;
    u32 m_nFreeBytes = 0;
    u32 m_nNextChunkSize = 0;
    std::vector<Chunk> m_chunks;
};

} // namespace engine
