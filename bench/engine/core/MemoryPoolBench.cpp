// Per-frame engine records: a pool's first-fit blocks against a heap call per record.
#include "engine/core/MemoryPool.h"

#include <array>
#include <benchmark/benchmark.h>

namespace
{

constexpr int RECORDS_PER_FRAME = 64;
constexpr int RECORD_SIZE = 56;

void BM_PoolFrameOfRecords(benchmark::State& state)
{
    engine::MemoryPool pool(RECORD_SIZE, RECORDS_PER_FRAME);
    std::array<void*, RECORDS_PER_FRAME> blocks{};
    for (auto _ : state)
    {
        for (void*& pBlock : blocks)
            pBlock = pool.Alloc(RECORD_SIZE);
        benchmark::DoNotOptimize(blocks.data());
        for (void* pBlock : blocks)
            pool.Free(pBlock);
    }
}
BENCHMARK(BM_PoolFrameOfRecords);

void BM_HeapFrameOfRecords(benchmark::State& state)
{
    std::array<char*, RECORDS_PER_FRAME> blocks{};
    for (auto _ : state)
    {
        for (char*& pBlock : blocks)
            pBlock = new char[RECORD_SIZE];
        benchmark::DoNotOptimize(blocks.data());
        for (char* pBlock : blocks)
            delete[] pBlock;
    }
}
BENCHMARK(BM_HeapFrameOfRecords);

} // namespace
