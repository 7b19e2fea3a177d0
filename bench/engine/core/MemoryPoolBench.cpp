// Per-frame engine records: a pool's first-fit blocks against a heap call per record.
#include "engine/core/MemoryPool.h"
#include "host/Clock.h"

#include <array>
#include <benchmark/benchmark.h>

namespace
{

constexpr int RECORDS_PER_FRAME = 64;
constexpr int RECORD_SIZE = 56;
// Frames timed together: one frame's records take well under a microsecond.
constexpr int FRAMES_PER_BATCH = 256;

template <typename TFrame>
double SecondsOfBatch(TFrame frame)
{
    const i64 nStart = host::GetPerformanceCounter();
    for (int i = 0; i < FRAMES_PER_BATCH; ++i)
        frame();
    return static_cast<double>(host::GetPerformanceCounter() - nStart) /
           static_cast<double>(host::GetPerformanceFrequency());
}

// The pool's frames, the heap's beside them in alternating batches: the benchmark's time is the
// pool's, and x_heap the heap's time over it.
void BM_PoolFrameOfRecords(benchmark::State& state)
{
    engine::MemoryPool pool(RECORD_SIZE, RECORDS_PER_FRAME);
    std::array<void*, RECORDS_PER_FRAME> blocks{};
    std::array<char*, RECORDS_PER_FRAME> heapBlocks{};
    const auto poolFrame = [&]
    {
        for (void*& pBlock : blocks)
            pBlock = pool.Alloc(RECORD_SIZE);
        benchmark::DoNotOptimize(blocks.data());
        for (void* pBlock : blocks)
            pool.Free(pBlock);
    };
    const auto heapFrame = [&]
    {
        for (char*& pBlock : heapBlocks)
            pBlock = new char[RECORD_SIZE];
        benchmark::DoNotOptimize(heapBlocks.data());
        for (char* pBlock : heapBlocks)
            delete[] pBlock;
    };
    double fPoolSeconds = 0;
    double fHeapSeconds = 0;
    for (auto _ : state)
    {
        const double fPool = SecondsOfBatch(poolFrame);
        fHeapSeconds += SecondsOfBatch(heapFrame);
        fPoolSeconds += fPool;
        state.SetIterationTime(fPool);
    }
    const double fFrames = static_cast<double>(state.iterations()) * FRAMES_PER_BATCH;
    state.SetItemsProcessed(static_cast<i64>(fFrames));
    state.counters["pool_ns"] = fPoolSeconds * 1e9 / fFrames;
    state.counters["heap_ns"] = fHeapSeconds * 1e9 / fFrames;
    state.counters["x_heap"] = fPoolSeconds > 0 ? fHeapSeconds / fPoolSeconds : 0;
}
BENCHMARK(BM_PoolFrameOfRecords)->UseManualTime();

} // namespace
