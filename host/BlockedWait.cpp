/*
 * Keeps one work function per thread and lets a blocking wait run it between slices.
 */
#include "host/BlockedWait.h"

#include <thread>

namespace host
{

namespace
{

thread_local BlockedWaitWork t_work = nullptr;

} // namespace

void SetBlockedWaitWork(BlockedWaitWork work)
{
    t_work = work;
}

bool HasBlockedWaitWork()
{
    return t_work != nullptr;
}

void RunBlockedWaitWork()
{
    const BlockedWaitWork work = t_work;
    if (work == nullptr)
        return;
    // Cleared for the call, so a wait inside the work finds none and blocks in one piece.
    t_work = nullptr;
    work();
    // Puts back the saved work, overriding any set during the call.
    t_work = work;
}

void Sleep(u32 nMs)
{
    (void)WaitDoingWork(nMs,
                        [](u32 nSliceMs)
                        {
                            std::this_thread::sleep_for(std::chrono::milliseconds(nSliceMs));
                            return false;
                        });
}

} // namespace host
