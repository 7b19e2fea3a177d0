/*
 * Checks a pool that hands out blocks from growing chunks: chunk sizes, alignment, reuse of freed
 * blocks and byte counters. The in-use and reserved counters are static and shared by the whole
 * process, so the tests note their values before creating a pool and compare differences instead
 * of absolute numbers.
 */
#include "engine/core/MemoryPool.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using engine::MemoryPool;

TEST(MemoryPoolTest, FirstChunkHoldsTheCountOfBlocksAndTheNextChunkDoubles)
{
    const u32 nReserved = MemoryPool::GetBytesReserved();
    MemoryPool pool(56, 64);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    // Each block costs 8 bytes beyond its size: 64 * (56 + 8) = 4096.
    EXPECT_EQ(pool.GetTotalBytes(), 4096u);
    EXPECT_EQ(MemoryPool::GetBytesReserved(), nReserved + 4096);
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(pool.Alloc(56));
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    // Block 65 no longer fits, so a second chunk of 4096 bytes is added and the size planned for
    // the one after it doubles to 8192.
    blocks.push_back(pool.Alloc(56));
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    EXPECT_EQ(pool.GetChunkSize(1), 4096u);
    EXPECT_EQ(pool.GetNextChunkSize(), 8192u);
    for (void* pBlock : blocks)
    {
        ASSERT_NE(pBlock, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pBlock) % 8, 0u);
        std::memset(pBlock, 0xAB, 56);
    }
}

TEST(MemoryPoolTest, OddSizesAreRoundedSoEveryBlockIsAligned)
{
    MemoryPool pool(52, 4);
    void* pA = pool.Alloc(52);
    void* pB = pool.Alloc(3);
    ASSERT_NE(pA, nullptr);
    ASSERT_NE(pB, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pB) % 8, 0u);
    // 52 is rounded up to 56, and 8 more bytes lie between the end of one block and the start of
    // the next.
    EXPECT_EQ(static_cast<u8*>(pB) - static_cast<u8*>(pA), 56 + 8);
}

TEST(MemoryPoolTest, FreedBlocksAreReusedFirstFitAndCountersFollow)
{
    const u32 nInUse = MemoryPool::GetBytesInUse();
    MemoryPool pool(64, 8);
    void* pA = pool.Alloc(64);
    void* pB = pool.Alloc(32);
    // The counter takes the 64 + 32 requested bytes without the 8 extra bytes per block.
    EXPECT_EQ(MemoryPool::GetBytesInUse(), nInUse + 96);
    EXPECT_EQ(pool.GetFreeBytes(), pool.GetTotalBytes() - 96);
    pool.Free(pA);
    EXPECT_EQ(MemoryPool::GetBytesInUse(), nInUse + 32);
    EXPECT_EQ(pool.Alloc(16), pA) << "a freed block is taken again before the rest of the chunk";
    pool.Free(pB);
    int nOutside = 0;
    pool.Free(&nOutside);
    // 96 - 64 + 16 - 32 = 16: a reused block counts with its new size, and freeing an address
    // outside the pool changes nothing.
    EXPECT_EQ(MemoryPool::GetBytesInUse(), nInUse + 16);
}

TEST(MemoryPoolTest, LargeRequestGetsAChunkOfItsOwnSize)
{
    MemoryPool pool(8, 2);
    void* pBig = pool.Alloc(1000);
    ASSERT_NE(pBig, nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    EXPECT_EQ(pool.GetChunkSize(1), 1008u);
    // The planned size doubles from the first chunk's 2 * (8 + 8) = 32, not from the 1008 bytes of
    // the oversized chunk.
    EXPECT_EQ(pool.GetNextChunkSize(), 64u);
    std::memset(pBig, 1, 1000);
}

TEST(MemoryPoolTest, ResetAndDestructionReturnTheProcessCounters)
{
    const u32 nInUse = MemoryPool::GetBytesInUse();
    const u32 nReserved = MemoryPool::GetBytesReserved();
    {
        MemoryPool pool(16, 4);
        for (int i = 0; i < 10; ++i)
            ASSERT_NE(pool.Alloc(16), nullptr);
        // Reset gives up the blocks but keeps the chunks, so pointers taken before it must no
        // longer be used.
        pool.Reset();
        EXPECT_EQ(MemoryPool::GetBytesInUse(), nInUse);
        EXPECT_EQ(pool.GetFreeBytes(), pool.GetTotalBytes());
        const u32 nChunks = pool.GetChunkCount();
        for (int i = 0; i < 10; ++i)
            ASSERT_NE(pool.Alloc(16), nullptr);
        EXPECT_EQ(pool.GetChunkCount(), nChunks) << "after Reset the chunks are reused";
    }
    EXPECT_EQ(MemoryPool::GetBytesInUse(), nInUse);
    EXPECT_EQ(MemoryPool::GetBytesReserved(), nReserved);
}

} // namespace
