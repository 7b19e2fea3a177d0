/*
 * Shares numbered pieces of work among threads through one atomic counter, so a thread that
 * finishes early takes more pieces.
 */
#include "host/SharedWork.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace host
{

void ShareOutWork(u32 nCount, u32 nThreads, const std::function<void(u32)>& work)
{
    std::atomic<u32> nNext = 0;
    const auto run = [&]
    {
        for (u32 i = nNext++; i < nCount; i = nNext++)
            work(i);
    };
    // Declared after nNext and run, so its destructor joins the helpers before either is
    // destroyed.
    std::vector<std::jthread> helpers;
    try
    {
        for (u32 i = 1; i < std::min(nThreads, nCount); ++i)
            helpers.emplace_back(run);
    }
    catch (const std::system_error&)
    {
        // This thread and those that started do it.
    }
    run();
}

u32 GetScreenWorkThreads()
{
    return std::clamp<u32>(std::thread::hardware_concurrency(), 1, 4);
}

} // namespace host
